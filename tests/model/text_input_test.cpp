/*
 * Tests for TextInput and its four readers: read_field, read_field_skip_lines, read_until and
 * read_word. Most tables are ReadCase lists. check_read reads once from the start and compares
 * both the returned field and the bytes left behind, so each case fixes exactly how much a reader
 * consumes. Further tests check that every reader ends on any cut of a mixed sample and on
 * megabyte inputs, and check the line-number, last-byte, eof, decoding-switch and move behaviour
 * that callers rely on between reads.
 */
#include "model/text_input.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rw {
namespace {

using namespace std::string_literals;

// One read from the start of `input`: what it returns and what is left for the next read.
struct ReadCase {
    const char* name;
    std::string input;
    // The delimiter handed to the reader. read_word takes none, so its cases leave this at 0.
    char d;
    // Chooses UTF-8 decoding. When false, the cases expect each byte to be decoded as Windows-1252
    // into UTF-8.
    bool utf;
    std::string field;
    std::string rest;
};

// A fresh TextInput per case, so no position or decoding state leaks from one case to the next.
// The rest is read straight from data() at position().
void check_read(const ReadCase& c, const std::function<std::string(TextInput&)>& read) {
    SCOPED_TRACE(c.name);
    TextInput in(c.input, c.utf);
    EXPECT_EQ(read(in), c.field);
    EXPECT_EQ(std::string(in.data().substr(in.position())), c.rest);
}

// Leading blanks, tabs and CRs are skipped, but an LF is not, so "  \nx y" gives an empty field. A
// tab or a zero byte ends any field, and inner CRs are dropped. With utf on, an &...; entity reads
// as a single ';'. It ends the field when ';' is the delimiter, and it may run across an LF:
// "a&b\nc;d e" gives "a;d". With utf off, '&' is plain text.
const ReadCase field_cases[] = {
    {"blank_delimiter_stops_at_next_token", "   12 34", ' ', false, "12", "34"},
    {"tab_ends_a_line", "ab\tcd\n", '\n', false, "ab", "cd\n"},
    {"empty_line_is_empty", "\nnext\n", '\n', false, "", "next\n"},
    {"lf_in_front_is_not_skipped", "  \nx y", ' ', false, "", "x y"},
    {"leading_tabs_and_crs_skipped", "\t\r  x;y", ';', false, "x", "y"},
    {"crs_inside_dropped", "a\rb\r\nc", '\n', false, "ab", "c"},
    {"trailing_blanks_removed", "name   \nx", '\n', false, "name", "x"},
    {"delimiter_first_gives_empty", ";x", ';', false, "", "x"},
    {"zero_byte_ends_any_field", "ab\0cd"s, ';', false, "ab", "cd"},
    {"zero_delimiter_for_binary_strings", "  take 5\0\x01\x02"s, '\0', false, "take 5", "\x01\x02"},
    {"end_without_delimiter", "abc", ';', false, "abc", ""},
    {"only_blanks", "    \t\r ", ' ', false, "", ""},
    {"empty_input", "", '\n', false, "", ""},
    {"ampersand_plain_without_utf", "R&amp;B\n", '\n', false, "R&amp;B", ""},
    {"entity_reads_as_semicolon", "R&amp;B x", ' ', true, "R;B", "x"},
    {"entity_ends_field_when_semicolon_is_delimiter", "x&lt;y", ';', true, "x", "y"},
    {"entity_runs_across_line_end", "a&b\nc;d e", ' ', true, "a;d", "e"},
    {"unterminated_entity_ends_at_end", "a&bc", ' ', true, "a", ""},
    {"utf8_kept", "Caf\xc3\xa9\n", '\n', true, "Caf\xc3\xa9", ""},
    {"utf8_euro_kept", "\xe2\x82\xac 5", ' ', true, "\xe2\x82\xac", "5"},
    {"invalid_utf8_read_as_cp1252", "Caf\xe9\n", '\n', true, "Caf\xc3\xa9", ""},
    {"character_outside_cp1252_kept", "\xe4\xb8\xad\n", '\n', true, "\xe4\xb8\xad", ""},
    {"cp1252_decoded_when_off", "Caf\xe9 \x80\n", '\n', false, "Caf\xc3\xa9 \xe2\x82\xac", ""},
    {"utf8_bytes_read_as_cp1252_when_off", "Caf\xc3\xa9\n", '\n', false, "Caf\xc3\x83\xc2\xa9", ""},
};

TEST(TextInput, ReadFieldStopsWhereTheListsNeedIt) {
    for (const auto& c : field_cases) check_read(c, [&](TextInput& in) { return read_field(in, c.d); });
}

// Unlike read_field, blank and empty lines in front are passed over. '&' stays plain even with utf
// on, and a tab still ends the field.
const ReadCase skip_lines_cases[] = {
    {"empty_lines_passed_over", "\n\n  \r\nabc def", ' ', false, "abc", "def"},
    {"tab_still_ends", "\nab\tcd", '\n', false, "ab", "cd"},
    {"rest_of_line_up_to_cr", " FROM CLIP NAME: take 5\r\nnext", '\r', false, "FROM CLIP NAME: take 5", "\nnext"},
    {"ampersand_is_plain", "R&amp;B\n", '\n', true, "R&amp;B", ""},
    {"utf8_kept", "\n\xc5\xa0koda\n", '\n', true, "\xc5\xa0koda", ""},
    {"cp1252_decoded", "\n\x8akoda\n", '\n', false, "\xc5\xa0koda", ""},
    {"only_line_ends", "\r\n\n\r\n", ' ', false, "", ""},
};

TEST(TextInput, ReadFieldSkipLinesPassesOverEmptyLines) {
    for (const auto& c : skip_lines_cases)
        check_read(c, [&](TextInput& in) { return read_field_skip_lines(in, c.d); });
}

// Blanks, tabs and line ends in front are skipped. CRs, LFs, tabs and zero bytes inside are
// dropped, and the delimiter is kept in the result. Without the delimiter, the input is consumed
// and the result is empty.
const ReadCase until_cases[] = {
    {"next_tag_with_delimiter", "  \n\t<tag a=\"1\">rest", '>', false, "<tag a=\"1\">", "rest"},
    {"spans_lines", "<a\r\n\tb>x", '>', false, "<ab>", "x"},
    {"zero_bytes_dropped", "<a\0b>"s, '>', false, "<ab>", ""},
    {"missing_delimiter_gives_empty", "<tag", '>', false, "", ""},
    {"delimiter_first", ">x", '>', false, ">", "x"},
    {"utf8_kept", "<n v=\"\xc3\xa9\">", '>', true, "<n v=\"\xc3\xa9\">", ""},
    {"cp1252_decoded", "<n v=\"\xe9\">", '>', false, "<n v=\"\xc3\xa9\">", ""},
};

TEST(TextInput, ReadUntilReturnsOnlyWhenTheDelimiterCame) {
    for (const auto& c : until_cases) check_read(c, [&](TextInput& in) { return read_until(in, c.d); });
}

const ReadCase word_cases[] = {
    {"comment_then_two_words", "/* note */ FIRST SECOND", 0, false, "FIRST", "SECOND"},
    {"comment_over_lines", "/* a\r\n b */\r\n\tWORD", 0, false, "WORD", ""},
    {"opening_star_does_not_close", "/*/ x */ y", 0, false, "y", ""},
    {"only_one_comment_skipped", "/* a */ /* b */ w", 0, false, "/*", "b */ w"},
    {"unterminated_comment", "/* open", 0, false, "", ""},
    {"comment_then_end", "/* c */  \r\n", 0, false, "", ""},
    {"slash_without_star_kept", "/path x", 0, false, "/path", "x"},
    {"lone_slash_at_end", "/", 0, false, "/", ""},
    {"quoted_runs_to_line_end", "\"Dialog 1 left\" x\r\nnext", 0, false, "\"Dialog 1 left\" x", "next"},
    {"quoted_ends_at_tab", "\"a b\"\tc", 0, false, "\"a b\"", "c"},
    {"unterminated_quote_ends_at_end", "\"a b", 0, false, "\"a b", ""},
    {"controls_in_front_skipped", "\x01\x02\x1e\0 word"s, 0, false, "word", ""},
    {"code_31_not_skipped", "\x1fword", 0, false, "\x1fword", ""},
    {"zero_byte_inside_kept", "ab\0cd ef"s, 0, false, "ab\0cd"s, "ef"},
    {"one_lf_after_consumed", "a\r\nb", 0, false, "a", "b"},
    {"lf_after_blank_consumed", "a \nb", 0, false, "a", "b"},
    {"one_more_lf_after_an_lf_end", "a\n\n\nb", 0, false, "a", "\nb"},
    {"utf8_kept", "\xc2\xa7" "1 x", 0, true, "\xc2\xa7" "1", "x"},
    {"cp1252_decoded", "\xa7" "1 x", 0, false, "\xc2\xa7" "1", "x"},
};

TEST(TextInput, ReadWordHandlesCommentsAndQuotes) {
    for (const auto& c : word_cases) check_read(c, [](TextInput& in) { return read_word(in); });
}

// Every reader must end on every input, however the input is cut: inside a comment, a quote,
// an entity, before a delimiter. Each call moves forward or has reached the end.
TEST(TextInput, EveryReaderEndsOnEveryPrefix) {
    // The sample mixes a comment holding a quote and tab, a quoted word, CRLF, an entity, a zero
    // byte, UTF-8 bytes, and an entity left open at the end. Cutting it at every length stops each
    // reader inside every construct.
    const std::string sample =
        "/* c\"o\tm */ (Track) 1 \"Dialog left\"\r\n<obj a=\"R&amp;B\">\n  12;34\t\0x \xc3\xa9&lt\n"s;
    const std::vector<std::pair<const char*, std::function<std::string(TextInput&)>>> readers = {
        {"read_field ' '", [](TextInput& in) { return read_field(in, ' '); }},
        {"read_field LF", [](TextInput& in) { return read_field(in, '\n'); }},
        {"read_field ;", [](TextInput& in) { return read_field(in, ';'); }},
        {"read_field_skip_lines", [](TextInput& in) { return read_field_skip_lines(in, ' '); }},
        {"read_until >", [](TextInput& in) { return read_until(in, '>'); }},
        {"read_word", [](TextInput& in) { return read_word(in); }},
    };
    for (const auto& [name, read] : readers) {
        for (const bool utf : {false, true}) {
            // Every cut from 0 to the full length, so the empty input is included.
            for (size_t cut = 0; cut <= sample.size(); ++cut) {
                SCOPED_TRACE(std::string(name) + (utf ? " utf" : "") + " cut at " + std::to_string(cut));
                TextInput in(sample.substr(0, cut), utf);
                size_t calls = 0;
                while (!in.eof()) {
                    const size_t before = in.position();
                    read(in);
                    // Each call must advance or reach the end. Together with the bound of cut + 1
                    // calls, this turns a reader that stalls into a failure instead of an endless
                    // loop.
                    ASSERT_TRUE(in.position() > before || in.eof());
                    ASSERT_LE(++calls, cut + 1);
                }
                // Once at the end, the position equals the cut, and a further read returns empty
                // and stays at the end.
                EXPECT_EQ(in.position(), cut);
                EXPECT_EQ(read(in), "");
                EXPECT_TRUE(in.eof());
            }
        }
    }
}

// Each input of about a megabyte must be consumed by one call, which shows that runs of blanks,
// blank lines, an open comment or endless '&' do not end a read early. The result holds at most
// one character, the 'x' in front of the ampersands.
TEST(TextInput, PathologicalInputsEndInOneCall) {
    const std::string mb = std::string(1 << 20, ' ');
    struct Case {
        const char* name;
        std::string input;
        std::function<std::string(TextInput&)> read;
    };
    const Case cases[] = {
        {"field_over_blanks", mb, [](TextInput& in) { return read_field(in, ' '); }},
        {"skip_lines_over_blank_lines", std::string(1 << 20, '\n'),
         [](TextInput& in) { return read_field_skip_lines(in, ' '); }},
        {"until_without_delimiter", "<" + mb, [](TextInput& in) { return read_until(in, '>'); }},
        {"word_over_blanks", mb, [](TextInput& in) { return read_word(in); }},
        {"unterminated_comment", "/*" + mb, [](TextInput& in) { return read_word(in); }},
        {"entity_without_semicolon", "x&" + std::string(1 << 20, '&'),
         [](TextInput& in) { return read_field(in, ' '); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextInput in(c.input, true);
        const std::string got = c.read(in);
        EXPECT_LE(got.size(), 1u);
        EXPECT_EQ(in.position(), c.input.size());
        EXPECT_TRUE(in.eof());
    }
}

TEST(TextInput, LinesLoopSeesTheLastLineAndAnEmptyOneAfterAFinalLf) {
    // The readers' loops test the count of the last read, as the lists are read: a final LF is
    // followed by one more, empty, line.
    const auto lines = [](std::string text) {
        // The loop tests eof before each read, so it collects every line the readers would see.
        TextInput in(std::move(text));
        std::vector<std::string> out;
        while (!in.eof()) out.push_back(read_field(in, '\n'));
        return out;
    };
    EXPECT_EQ(lines("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines("a\nb\n"), (std::vector<std::string>{"a", "b", ""}));
    // last_count starts at 1, so eof is false on an empty input until a read finds nothing, and
    // the loop returns one empty line.
    EXPECT_EQ(lines(""), (std::vector<std::string>{""}));
}

TEST(TextInput, KeepsTheLineOfTheLastByteAndFollowsSeeks) {
    TextInput in("one\ntwo\n\nfour");
    EXPECT_EQ(in.line_number(), 1u);
    EXPECT_EQ(read_field(in, '\n'), "one");
    EXPECT_EQ(in.line_number(), 1u);  // the LF belongs to the line it ends
    EXPECT_EQ(read_field_skip_lines(in, ' '), "two");
    EXPECT_EQ(in.line_number(), 2u);
    EXPECT_EQ(read_word(in), "four");
    EXPECT_EQ(in.line_number(), 4u);
    in.seek(4);
    EXPECT_EQ(in.line_number(), 1u);
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(read_field(in, '\n'), "two");
    EXPECT_EQ(in.line_number(), 2u);
    in.seek(1000);
    EXPECT_EQ(in.position(), in.size());
    EXPECT_EQ(in.line_number(), 4u);
    in.seek(0);
    EXPECT_EQ(in.line_number(), 1u);
    EXPECT_EQ(in.last_byte(), 0);
}

TEST(TextInput, KeepsTheLastByteAndTheCountOfTheLastRead) {
    TextInput in("ab");
    // Before any read the count is 1, so eof stays false on a fresh reader.
    EXPECT_EQ(in.last_count(), 1);  // nothing read yet is not the end
    EXPECT_EQ(in.read_byte(), 'a');
    EXPECT_EQ(in.last_byte(), 'a');
    EXPECT_EQ(in.peek(), 'b');
    EXPECT_EQ(in.read_byte(), 'b');
    // peek returns -1 at the end without reading. eof stays false until a read_byte actually
    // fails.
    EXPECT_EQ(in.peek(), -1);
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(in.read_byte(), -1);
    // The failed read sets the count to 0 but leaves last_byte at the last real byte, 'b'.
    EXPECT_EQ(in.last_count(), 0);
    EXPECT_EQ(in.last_byte(), 'b');
}

TEST(TextInput, DecodingCanBeSwitchedOnMidFile) {
    // The Nuendo XML reader does this when it meets the UTF-8 declaration.
    TextInput in("Caf\xc3\xa9\nCaf\xc3\xa9\n");
    EXPECT_EQ(read_field(in, '\n'), "Caf\xc3\x83\xc2\xa9");  // read as Windows-1252 first
    // Switching applies only to the reads that follow, so the first line keeps its Windows-1252
    // decoding.
    in.set_utf_decode(true);
    EXPECT_EQ(read_field(in, '\n'), "Caf\xc3\xa9");
}

TEST(TextInput, AMovedReaderKeepsItsBytesAndPlace) {
    // A five-byte string fits in the string's own buffer, so a move copies the bytes to a new
    // address. The reader must still read on from its place after the move.
    TextInput a(std::string("ab cd"));  // short enough to live inside the string object
    EXPECT_EQ(read_field(a, ' '), "ab");
    TextInput b = std::move(a);
    EXPECT_EQ(read_field(b, ' '), "cd");

    const std::string outside = "xy zw";
    // over reads a string owned elsewhere. The moved reader must still point at that same buffer,
    // as the data() comparison checks.
    TextInput view = TextInput::over(outside);
    TextInput moved = std::move(view);
    EXPECT_EQ(read_field(moved, ' '), "xy");
    EXPECT_EQ(moved.data().data(), outside.data());
}

}  // namespace
}  // namespace rw
