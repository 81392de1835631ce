#include "platform/model_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.hpp"

namespace rw {
namespace {

// Every Windows-1252 byte read from an 8-bit list shows at the edges as its own character and
// goes back into a list as the same byte, without a loss.
TEST(ModelText, EveryListByteRoundTripsAndShowsAsItsCharacter) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string model = list_text_to_model(all, false);
    EXPECT_EQ(model_to_utf8(model), cp1252_to_utf8(all));
    EXPECT_EQ(utf8_to_model(cp1252_to_utf8(all)), model);
    int64_t lost = 0;
    EXPECT_EQ(model_to_list_text(model, lost), all);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(list_text_length(model), all.size());
}

// With "load as UTF8 text" a field that is UTF-8 is read as its characters; one that is not
// (a list written in Windows-1252 after all) is read as Windows-1252.
TEST(ModelText, ListFieldsReadWithUtf8Decoding) {
    struct Case { const char* name; std::string bytes; bool utf_decode; std::string shown; };
    const Case cases[] = {
        {"ascii_either_way",         "Take 5",            true,  "Take 5"},
        {"utf8_e_acute_decoded",     "Caf\xC3\xA9",       true,  "Caf\xC3\xA9"},
        {"utf8_euro_decoded",        "\xE2\x82\xAC" "5",  true,  "\xE2\x82\xAC" "5"},
        {"cp1252_kept_when_invalid", "Caf\xE9",           true,  "Caf\xC3\xA9"},
        {"utf8_bytes_read_as_1252",  "Caf\xC3\xA9",       false, "Caf\xC3\x83\xC2\xA9"},
        {"cp1252_without_decoding",  "Caf\xE9",           false, "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string model = list_text_to_model(c.bytes, c.utf_decode);
        EXPECT_EQ(model_to_utf8(model), c.shown);
        EXPECT_EQ(list_text_to_model(std::string(c.bytes), c.utf_decode), model);  // the moving form agrees
    }
}

TEST(ModelText, Utf8FieldsAndCharacterReferences) {
    EXPECT_EQ(model_to_utf8(utf8_text_to_model("Sc\xC3\xA8ne 1")), "Sc\xC3\xA8ne 1");
    EXPECT_EQ(model_to_utf8(code_point_to_model(0x20AC)), "\xE2\x82\xAC");
    EXPECT_EQ(model_to_utf8(code_point_to_model('&')), "&");
    // Bytes that are not UTF-8 are kept as they were read, one character each.
    EXPECT_EQ(model_to_utf8(utf8_text_to_model("Sc\xE8ne")), "Sc\xC3\xA8ne");
}

TEST(ModelText, EdgesRefuseWhatIsNotUtf8) {
    EXPECT_FALSE(utf8_to_model("Caf\xE9").has_value());  // a Windows-1252 byte alone
    EXPECT_FALSE(utf8_to_model("\xC3").has_value());     // a cut sequence
    EXPECT_EQ(utf8_to_model("Caf\xC3\xA9").value_or(""), list_text_to_model(std::string_view("Caf\xE9"), false));
}

TEST(ModelText, FirstCharacterUpperCased) {
    struct Case { const char* name; std::string list_bytes; std::string shown; };
    const Case cases[] = {
        {"drive_letter",  "d:\\a.wav",  "D:\\a.wav"},
        {"e_acute",       "\xE9t\xE9",   "\xC3\x89t\xC3\xA9"},
        {"s_caron",       "\x9A" "a",    "\xC5\xA0" "a"},
        {"y_diaeresis",   "\xFF",        "\xC5\xB8"},
        {"division_stays", "\xF7",       "\xC3\xB7"},
        {"upper_stays",   "\xC9t",       "\xC3\x89t"},
        {"digit_stays",   "5a",          "5a"},
        {"empty",         "",            ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string model = list_text_to_model(c.list_bytes, false);
        upper_case_first_character(model);
        EXPECT_EQ(model_to_utf8(model), c.shown);
    }
}

// Japanese, Korean and Chinese names live in the model as they are; an 8-bit list writes each
// character it cannot hold as '_' and counts it.
TEST(ModelText, CharactersBeyondTheCodePageAreKeptAndCountedWhenWritten) {
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    EXPECT_EQ(list_text_to_model(nihon, true), nihon);
    EXPECT_EQ(utf8_text_to_model(nihon), nihon);
    EXPECT_EQ(code_point_to_model(0x65E5), "\xE6\x97\xA5");
    EXPECT_EQ(utf8_to_model(nihon + "/x"), nihon + "/x");
    EXPECT_EQ(model_to_utf8(nihon), nihon);

    struct Case { const char* name; std::string model; std::string bytes; int64_t lost; };
    const Case cases[] = {
        {"japanese_and_accent", nihon + " caf\xC3\xA9", "__ caf\xE9", 2},
        {"korean",              "\xEB\x8C\x80\xEC\x82\xAC 1", "__ 1", 2},
        {"emoji",               "\xF0\x9F\x8E\xB5", "_", 1},
        {"code_page_only",      "\xE2\x82\xAC \xC5\xA0", "\x80 \x8A", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t lost = 5;  // added to, never reset
        EXPECT_EQ(model_to_list_text(c.model, lost), c.bytes);
        EXPECT_EQ(lost, 5 + c.lost);
        EXPECT_EQ(list_text_length(c.model), c.bytes.size());
    }
    EXPECT_EQ(list_text_prefix(nihon + "x", 1), "\xE6\x97\xA5");  // never half a character
    std::string path = nihon + "\\a.wav";
    upper_case_first_character(path);
    EXPECT_EQ(path, nihon + "\\a.wav");
    EXPECT_GT(compare_model_text_nocase(nihon, "zz"), 0);  // after every letter of the code page
    EXPECT_LT(compare_model_text_nocase("\xC3\xBF", nihon), 0);
    EXPECT_EQ(compare_model_text_nocase(nihon, nihon), 0);
}

// The views sort names without regard to case, in the order of the code page.
TEST(ModelText, NamesCompareWithoutCase) {
    struct Case { const char* name; std::string a; std::string b; int sign; };
    const Case cases[] = {
        {"ascii_case",        "take",       "TAKE",       0},
        {"e_acute_case",      "\xE9t\xE9",  "\xC9T\xC9",  0},
        {"s_caron_case",      "\x8A",       "\x9A",       0},
        {"y_diaeresis_case",  "\x9F",       "\xFF",       0},
        {"thorn_folds_past_sharp_s", "\xDF", "\xDE",     -1},  // Þ compares as þ, ß as itself
        {"times_not_a_letter", "\xD7",      "\xF7",      -1},
        {"code_page_order",   "e",          "\xE9",      -1},
        {"prefix_first",      "Take",       "Take 2",    -1},
    };
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = list_text_to_model(c.a, false), b = list_text_to_model(c.b, false);
        EXPECT_EQ(sign(compare_model_text_nocase(a, b)), c.sign);
        EXPECT_EQ(sign(compare_model_text_nocase(b, a)), -c.sign);
    }
}

}  // namespace
}  // namespace rw
