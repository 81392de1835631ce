/*
 * Tests the text conversions between UTF-8, Windows-1252 and UTF-16. cp1252_to_utf8 and
 * utf8_to_cp1252 are a strict pair: each byte maps both ways, and the page's undefined bytes map
 * to the C1 controls of the same number. The reverse direction returns nullopt for invalid UTF-8
 * or for any character the page lacks. encode_cp1252 is the lenient writer that replaces and
 * counts, utf8_or_cp1252_to_utf8 picks one reading for a whole text, and the length and prefix
 * helpers count or cut at character boundaries.
 */
#include "platform/codepage.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rw {
namespace {

TEST(Codepage, EveryByteComesBackUnchanged) {
    // Converting all 256 bytes at once also checks that neighbouring bytes do not change how each
    // other is decoded.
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
    // The cases cover the range 0x80 to 0x9F, where this page and Latin-1 differ, and bytes on
    // both sides of that range.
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
    // Each case breaks a different UTF-8 rule: a stray continuation byte, a sequence cut off at
    // the end, a lead followed by a non-continuation, two overlong encodings, a surrogate, a code
    // point past the Unicode maximum, and a five-byte lead.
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
    // Valid UTF-8 with even one character that has no byte in the page is refused as a whole, as
    // in the cjk case where most of the text would fit.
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
    // The literals are split so the hex escape does not swallow the digit 5 that follows it.
    EXPECT_EQ(utf8_to_cp1252("Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x93 Take"), "Caf\xE9 \x80" "5 \x96 Take");
    // Empty text converts to empty text, not to nullopt.
    EXPECT_EQ(utf8_to_cp1252(""), "");
}

// A writer of an 8-bit list: what fits comes out as the strict conversion gives it, the rest
// becomes '_' once per character (not per byte) and is counted.
TEST(Codepage, EncodesForAnEightBitListWithReplacement) {
    struct Case { const char* name; std::string utf8; std::string cp1252; int64_t lost; };
    // Invalid input also counts one lost character per character. In the invalid_bytes case, the
    // lead byte without a continuation becomes one '_', the '(' after it survives, and the lone
    // last byte becomes another '_'.
    const Case cases[] = {
        {"ascii",              "Take 5.wav",                                 "Take 5.wav",              0},
        {"accents_and_euro",   "Caf\xC3\xA9 \xE2\x82\xAC" "5",             "Caf\xE9 \x80" "5",          0},
        {"undefined_byte_c1",  "\xC2\x81\xC2\x9D",                           "\x81\x9D",                 0},
        {"cjk_two_characters", "\xE6\x97\xA5\xE6\x9C\xAC/take.wav",          "__/take.wav",             2},
        {"emoji_four_bytes",   "a\xF0\x9F\x8E\xB5z",                          "a_z",                     1},
        {"c1_not_in_page",     "\xC2\x80",                                    "_",                       1},
        {"invalid_bytes",      "a\xC3\x28\xFF",                               "a_(_",                    2},
        {"empty",              "",                                            "",                        0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t lost = 10;  // adds to what is there
        EXPECT_EQ(encode_cp1252(c.utf8, lost), c.cp1252);
        EXPECT_EQ(lost, 10 + c.lost);
    }
    // Every Windows-1252 text comes back byte for byte, with nothing lost.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    int64_t lost = 0;
    EXPECT_EQ(encode_cp1252(cp1252_to_utf8(all), lost), all);
    EXPECT_EQ(lost, 0);
}

TEST(Codepage, KeepsValidUtf8AndReadsTheRestAsWindows1252) {
    struct Case { const char* name; std::string bytes; std::string utf8; };
    // The choice is made once for the whole text: it is kept as is only if all of it is valid
    // UTF-8, and otherwise every byte is decoded as Windows-1252.
    const Case cases[] = {
        {"utf8_accent",        "Caf\xC3\xA9",          "Caf\xC3\xA9"},
        {"utf8_cjk",           "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"cp1252_accent",      "Caf\xE9",              "Caf\xC3\xA9"},
        // One invalid byte makes the whole text Windows-1252, valid-looking pairs included.
        {"mixed_is_cp1252",    "\xC3\xA9 \xE9",        "\xC3\x83\xC2\xA9 \xC3\xA9"},
        {"cp1252_euro",        "\x80",                 "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_or_cp1252_to_utf8(c.bytes), c.utf8);
    }
}

// A cut counts characters: a Windows-1252 list counts its length in bytes, one per character.
TEST(Codepage, CountsAndCutsWholeCharacters) {
    struct Case { const char* name; std::string text; size_t count; size_t length; std::string prefix; };
    // count is the number of characters to keep and length is what utf8_length should return. An
    // invalid byte counts as one character, and so does a lead byte whose sequence is cut short,
    // so in cut_short_lead the three bytes are three characters and the first two are kept.
    const Case cases[] = {
        {"ascii",            "abcdef",                          3, 6, "abc"},
        {"accent_not_split", "ab\xC3\xA9z",                     3, 4, "ab\xC3\xA9"},
        {"cjk_not_split",    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, 3, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"emoji_whole",      "\xF0\x9F\x8E\xB5x",               1, 2, "\xF0\x9F\x8E\xB5"},
        {"invalid_is_one",   "\xFF\xFE" "ab",                    2, 4, "\xFF\xFE"},
        {"cut_short_lead",   "a\xE6\x97",                        2, 3, "a\xE6"},
        {"longer_than_text", "ab",                              9, 2, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_length(c.text), c.length);
        EXPECT_EQ(utf8_prefix(c.text, c.count), c.prefix);
    }
}

// A byte limit of a UTF-8 field: the cut falls before a character that would cross it.
TEST(Codepage, CutsWithinAByteLimitAtACharacterBoundary) {
    struct Case { const char* name; std::string text; size_t bytes; std::string prefix; };
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
    // A character is kept only if all of its bytes fit. With a limit of 5, the a and one
    // three-byte character take 4 bytes, and the next would reach 7, so the cut falls at 4.
    const Case cases[] = {
        {"ascii",                "abcdef",             4, "abcd"},
        {"limit_inside_cjk",     "a" + nihon,          5, "a\xE6\x97\xA5"},
        {"limit_at_cjk_end",     "a" + nihon,          7, "a" + nihon},
        {"limit_inside_accent",  "ab\xC3\xA9",         3, "ab"},
        {"limit_inside_emoji",   "\xF0\x9F\x8E\xB5",   3, ""},
        {"zero",                 "abc",                0, ""},
        {"invalid_byte_is_one",  "a\xFF" "b",           2, "a\xFF"},
        {"larger_than_text",     "ab",                 9, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_prefix_within(c.text, c.bytes), c.prefix);
    }
}

TEST(Codepage, ConvertsUtf16BothWays) {
    struct Case { const char* name; std::string le; std::string utf8; };
    const Case cases[] = {
        {"ascii",          std::string("A\0b\0", 4),              "Ab"},
        {"e_acute",        std::string("\xE9\0", 2),              "\xC3\xA9"},
        {"cjk",            std::string("\xE5\x65\x2C\x67", 4),    "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"surrogate_pair", std::string("\x3C\xD8\xB5\xDF", 4),    "\xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string be = c.le;
        // Swapping each byte pair turns the little-endian expectation into the big-endian one; the
        // surrogate_pair case maps two 16-bit units to one four-byte UTF-8 character.
        for (size_t k = 0; k + 1 < be.size(); k += 2) std::swap(be[k], be[k + 1]);
        EXPECT_EQ(utf16_to_utf8(c.le, false), c.utf8);
        EXPECT_EQ(utf16_to_utf8(be, true), c.utf8);
        EXPECT_EQ(utf8_to_utf16(c.utf8, false), c.le);
        EXPECT_EQ(utf8_to_utf16(c.utf8, true), be);
    }
}

TEST(Codepage, ReplacesBrokenUtf16) {
    struct Case { const char* name; std::string le; std::string utf8; };
    // An unpaired surrogate becomes one replacement character, whether it is high or low or at the
    // end, and the unit after an unpaired high surrogate is still decoded. A trailing odd byte
    // that cannot form a unit is dropped.
    const Case cases[] = {
        {"lone_high_at_end",  std::string("a\0\x3C\xD8", 4),        "a\xEF\xBF\xBD"},
        {"lone_high_then_a",  std::string("\x3C\xD8" "a\0", 4),     "\xEF\xBF\xBD" "a"},
        {"lone_low",          std::string("\xB5\xDF", 2),            "\xEF\xBF\xBD"},
        {"odd_last_byte",     std::string("a\0b", 3),                "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16_to_utf8(c.le, false), c.utf8);
    }
}

}  // namespace
}  // namespace rw
