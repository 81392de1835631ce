/*
 * Tests for write_line, ByteSink and the name cleaners. write_line indents three blanks per level
 * and ends a line with CRLF. With utf off it rewrites only the four high bytes of its case into
 * UTF-8 and leaves all others alone. ByteSink writes integers in both byte orders and empties
 * itself on take. clean_name follows five steps, and clean_name_utf8 is checked against a
 * byte-level reference over all 256 bytes and against characters beyond the code page.
 */
#include "model/text_output.hpp"

#include "platform/codepage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace rw {
namespace {

using namespace std::string_literals;

struct LineCase {
    const char* name;
    uint8_t indent;
    bool newline;
    std::string text;
    bool utf;
    std::string written;
};

// Three blanks per indent level: 2 gives 6 blanks, and the highest level, 255, gives 765.
TEST(TextOutput, WriteLineIndentsAndEndsWithCrLf) {
    const LineCase cases[] = {
        {"indent_two", 2, true, "abc", false, "      abc\r\n"},
        {"empty_line", 0, true, "", false, "\r\n"},
        {"without_line_end", 0, false, "abc", false, "abc"},
        {"indent_only", 1, false, "", false, "   "},
        {"four_bytes_as_utf8", 0, false, "\x8a\x9a\x9f\xa7", false, "\xc5\xa0\xc5\xa1\xc5\xb8\xc2\xa7"},
        {"other_high_bytes_unchanged", 0, false, "\x80\x8e\x9e\xa6\xa8\xe9\xff", false,
         "\x80\x8e\x9e\xa6\xa8\xe9\xff"},
        {"bytes_unchanged_with_utf", 0, false, "\x8a\x9a\x9f\xa7", true, "\x8a\x9a\x9f\xa7"},
        {"zero_bytes_written", 0, true, "a\0b"s, false, "a\0b\r\n"s},
        {"highest_indent", 255, false, "x", false, std::string(765, ' ') + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSink out;
        write_line(out, c.indent, c.newline, c.text, c.utf);
        EXPECT_EQ(out.bytes(), c.written);
    }
}

// A 100000-byte text comes out whole, and a second call appends behind the first line's CRLF.
TEST(TextOutput, WriteLineWritesLongTextsWhole) {
    const std::string text(100000, 'x');
    ByteSink out;
    write_line(out, 1, true, text, false);
    write_line(out, 0, true, "next", false);
    EXPECT_EQ(out.bytes(), "   " + text + "\r\nnext\r\n");
}

TEST(TextOutput, ByteSinkWritesBothByteOrders) {
    ByteSink out;
    out.u8(0x01);
    out.u16be(0x0203);
    out.u16le(0x0504);
    out.u32be(0x06070809);
    out.u32le(0x0D0C0B0A);
    out.u64be(0x0E0F101112131415);
    out.zeros(2);
    out.append("ab");
    out.put('c');
    // The expected bytes count up from 01 to 15, which shows the big-endian writers put the high
    // byte first and the little-endian writers the low byte first. After take, the sink is empty.
    EXPECT_EQ(out.take(),
              "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\0\0abc"s);
    EXPECT_EQ(out.size(), 0u);
}

// c is the character removed from the name. fill turns an empty name into "_empty".
struct CleanCase {
    const char* name;
    std::string text;
    char c;
    bool fill;
    std::string cleaned;
};

// The steps run in order: fill an empty name, strip leading spaces, remove c, cut to 180
// characters, then replace the bad set with '_'. Because the fill happens first, "   " still ends
// up empty, and a leading tab is replaced rather than stripped. With 185 characters, 10 of them
// quotes, the removal leaves 175, so the cut changes nothing.
TEST(TextOutput, CleanNameInItsFiveSteps) {
    const CleanCase cases[] = {
        {"blanks_quote_and_colon", "  Take:5 \"A\"", '"', false, "Take_5 A"},
        {"empty_stays_empty", "", '"', false, ""},
        {"empty_filled", "", '"', true, "_empty"},
        {"only_blanks_become_empty", "   ", '"', true, ""},
        {"tab_is_not_a_leading_blank", "\tx", '"', false, "_x"},
        // Blanks are removed before c, so blanks behind a leading c stay.
        {"blanks_behind_removed_character_stay", "\" x", '"', false, " x"},
        {"cut_to_180", std::string(200, 'a'), '"', false, std::string(180, 'a')},
        // The cut comes after c is removed: 185 characters, 10 of them quotes, keep 175.
        {"cut_after_removal", std::string(175, 'a') + std::string(10, '"'), '"', false, std::string(175, 'a')},
        {"replacement_set", "\x01\x1e\"*/:<>\\|\xe2\x82\xac\xc2\xbf", ' ', false, std::string(12, '_')},  // €, ¿
        {"kept_codes", "\0\x1f\xc3\x80\xc3\xa9\xc3\xbf?.,;'#"s, '"', false, "\0\x1f\xc3\x80\xc3\xa9\xc3\xbf?.,;'#"s},
        {"blank_as_removed_character", " a b c", ' ', false, "abc"},
        {"zero_as_removed_character", "a\0b"s, '\0', false, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        clean_name(text, c.c, c.fill);
        EXPECT_EQ(text, c.cleaned);
    }
}

// Names read from Windows-1252 lists clean as they did when the model held their bytes: every
// byte, and the cases of the table above, give the UTF-8 of what the cleaning of the bytes gave.
TEST(TextOutput, CleanNameUtf8MatchesTheByteCleaning) {
    // The cleaning of Windows-1252 bytes, as the lists have always been cleaned.
    const auto clean_bytes = [](std::string& text, char c, bool fill) {
        if (text.empty()) {
            if (!fill) return;
            text = "_empty";
        }
        // find_first_not_of gives npos on an all-blank text. Limiting it to the size makes erase
        // remove everything.
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        std::erase(text, c);
        if (text.size() > 180) text.resize(180);
        for (char& ch : text) {
            const auto b = static_cast<unsigned char>(ch);
            // Codes 1 to 30, 128 to 191 and eight punctuation characters become '_'. Zero and 31
            // are kept.
            if ((b >= 1 && b <= 30) || (b >= 128 && b <= 191) || std::string_view("\"*/:<>\\|").find(ch) != std::string_view::npos)
                ch = '_';
        }
    };
    std::vector<std::string> texts;
    // Every byte value between two letters, so each single byte is cleaned in context.
    for (int b = 0; b < 256; ++b) texts.push_back(std::string("a") + static_cast<char>(b) + "z");
    texts.push_back("  Take:5 \"A\"");
    // The cut at 180 falls inside the 20 accented bytes. In UTF-8 each of them takes two bytes, so
    // clean_name_utf8 must count characters, not bytes, to match.
    texts.push_back(std::string(170, 'a') + std::string(20, '\xE9'));  // cut inside the accents
    texts.push_back(std::string(175, 'a') + std::string(10, '"'));
    texts.push_back("");
    for (const std::string& text : texts)
        for (const bool fill : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(text));
            std::string bytes = text;
            clean_bytes(bytes, '"', fill);
            // Decoding then cleaning must equal cleaning the bytes then decoding.
            std::string utf8 = cp1252_to_utf8(text);
            clean_name_utf8(utf8, '"', fill);
            EXPECT_EQ(utf8, cp1252_to_utf8(bytes));
        }
}

// Characters outside Windows-1252 pass through unchanged, while its control range and invalid
// bytes become '_'. The cut counts characters: 200 characters in 600 bytes keep the first 180,
// which is 90 repetitions of the two-character text.
TEST(TextOutput, CleanNameUtf8KeepsCharactersBeyondTheCodePage) {
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // two characters, six bytes
    std::string cut_inside_cjk;
    for (int k = 0; k < 100; ++k) cut_inside_cjk += nihon;  // 200 characters
    std::string first_180;
    for (int k = 0; k < 90; ++k) first_180 += nihon;
    const CleanCase cases[] = {
        {"cjk_stays",            " " + nihon + ":take", '"', false, nihon + "_take"},
        {"hangul_and_greek",     "\xED\x95\x9C \xCE\xA9", '"', false, "\xED\x95\x9C \xCE\xA9"},
        {"emoji_stays",          "\xF0\x9F\x8E\xB5", '"', false, "\xF0\x9F\x8E\xB5"},
        {"cut_counts_characters", cut_inside_cjk, '"', false, first_180},
        {"c1_outside_code_page", "a\xC2\x80" "b", '"', false, "a_b"},
        {"invalid_byte",         "a\xFF" "b", '"', false, "a_b"},
        {"nbsp_and_inverted_q",  "\xC2\xA0\xC2\xBF\xC3\x80", '"', false, "__\xC3\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        clean_name_utf8(text, c.c, c.fill);
        EXPECT_EQ(text, c.cleaned);
    }
}

}  // namespace
}  // namespace rw
