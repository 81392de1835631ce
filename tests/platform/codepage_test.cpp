#include "platform/codepage.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rw {
namespace {

TEST(Codepage, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const auto back = utf8_to_cp1252(cp1252_to_utf8(one));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, one) << "byte " << b;
        all += one;
    }
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(Codepage, DecodesTheBytesThatDifferFromLatin1) {
    struct Case { const char* name; unsigned char byte; const char* utf8; };
    const Case cases[] = {
        {"ascii",             0x41, "A"},
        {"euro",              0x80, "\xE2\x82\xAC"},
        {"undefined_0x81",    0x81, "\xC2\x81"},  // the C1 control of the same number
        {"undefined_0x9D",    0x9D, "\xC2\x9D"},
        {"y_diaeresis_0x9F",  0x9F, "\xC5\xB8"},
        {"nbsp",              0xA0, "\xC2\xA0"},
        {"e_acute",           0xE9, "\xC3\xA9"},
        {"y_diaeresis_0xFF",  0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp1252_to_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(Codepage, RefusesInvalidUtf8) {
    struct Case { const char* name; const char* utf8; };
    const Case cases[] = {
        {"lone_continuation",  "a\x80z"},
        {"cut_short",          "caf\xC3"},
        {"bad_continuation",   "\xC3\x28"},
        {"overlong_slash",     "\xC0\xAF"},
        {"overlong_e_acute",   "\xE0\x83\xA9"},
        {"surrogate",          "\xED\xA0\x80"},
        {"beyond_10FFFF",      "\xF4\x90\x80\x80"},
        {"five_byte_lead",     "\xF8\x88\x80\x80\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_cp1252(c.utf8), std::nullopt);
    }
}

TEST(Codepage, RefusesCharactersOutsideTheCodePage) {
    struct Case { const char* name; const char* utf8; };
    const Case cases[] = {
        {"c1_control_0080",  "\xC2\x80"},  // 0x80 holds the euro sign, not U+0080
        {"greek_omega",      "\xCE\xA9"},
        {"cjk",              "take\xE6\x97\xA5.wav"},
        {"emoji",            "\xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_cp1252(c.utf8), std::nullopt);
    }
}

TEST(Codepage, EncodesMixedText) {
    EXPECT_EQ(utf8_to_cp1252("Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x93 Take"), "Caf\xE9 \x80" "5 \x96 Take");
    EXPECT_EQ(utf8_to_cp1252(""), "");
}

}  // namespace
}  // namespace rw
