// The JSON writer of `info --json`: what it writes parses back to the values given, whatever
// the texts hold, and its layout is that of nlohmann's dump(2).

#include "cli/json_stream.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <sstream>

namespace rw::cli {
namespace {

TEST(JsonStream, ValuesParseBackAsGiven) {
    std::ostringstream out;
    {
        // The writer lives in its own block and is destroyed before out.str() is read, so anything
        // it still holds is written out before the text is parsed.
        JsonStream j(out);
        j.begin_object();
        j.field("quotes", std::string("say \"hi\" \\ there"));
        j.field("controls", std::string("tab\tline\r\nbell\x07" "end"));
        j.field("cp1252", std::string("caf\xC3\xA9 \xE2\x82\xAC"));  // "café €", model text
        j.field("japanese", std::string("\xE6\x97\xA5\xE6\x9C\xAC"));
        j.field("not_utf8", std::string("a\xE9z\xE6\x97"));  // a Latin-1 byte and a cut sequence
        // A uint8_t must come out as the number 200, not as a character.
        j.field("small", uint8_t{200});
        j.field("negative", int64_t{std::numeric_limits<int64_t>::min()});
        j.field("whole_double", 3.0);
        j.field("fraction", -0.125);
        // NaN has no JSON form, and the writer puts null in its place.
        j.field("nan", std::nan(""));
        // A char is written as a one-character string, not as its code.
        j.field("separator", ':');
        j.key("empty_list");
        j.begin_array();
        j.end_array();
        j.key("nested");
        j.begin_array();
        j.begin_object();
        j.key("inner");
        j.begin_array();
        j.number(int64_t{1});
        j.text("two");
        j.end_array();
        j.end_object();
        j.end_array();
        j.end_object();
    }
    const auto v = nlohmann::json::parse(out.str());
    EXPECT_EQ(v["quotes"], "say \"hi\" \\ there");
    EXPECT_EQ(v["controls"], "tab\tline\r\nbell\x07" "end");
    EXPECT_EQ(v["cp1252"], "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(v["japanese"], "\xE6\x97\xA5\xE6\x9C\xAC");
    // Each byte that is not valid UTF-8 becomes the same three-byte replacement sequence. The lone
    // byte after "a" gives one of them, and the two bytes of the cut sequence give one each.
    EXPECT_EQ(v["not_utf8"], "a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(v["small"], 200);
    EXPECT_EQ(v["negative"], std::numeric_limits<int64_t>::min());
    // is_number_float holds only if the writer kept a decimal point or an exponent on 3.0, so it
    // is not read back as the integer 3.
    EXPECT_TRUE(v["whole_double"].is_number_float());
    EXPECT_EQ(v["whole_double"], 3.0);
    EXPECT_EQ(v["fraction"], -0.125);
    EXPECT_TRUE(v["nan"].is_null());
    EXPECT_EQ(v["separator"], ":");
    EXPECT_EQ(v["empty_list"], nlohmann::json::array());
    EXPECT_EQ(v["nested"][0]["inner"], nlohmann::json::parse("[1, \"two\"]"));
}

TEST(JsonStream, LaysOutAsNlohmannsDump) {
    std::ostringstream out;
    {
        JsonStream j(out);
        j.begin_object();
        j.key("a");
        j.begin_array();
        j.number(int64_t{1});
        j.begin_object();
        j.field("b", std::string("x"));
        j.end_object();
        j.begin_array();
        j.end_array();
        j.end_array();
        j.field("c", 2.5);
        j.end_object();
    }
    // ordered_json keeps keys in insertion order, so "a" comes before "c" as the writer gave them.
    // dump(2) indents by two spaces, and the string comparison checks every byte, including the
    // empty array.
    nlohmann::ordered_json expected;
    expected["a"] = nlohmann::ordered_json::array({1, {{"b", "x"}}, nlohmann::ordered_json::array()});
    expected["c"] = 2.5;
    EXPECT_EQ(out.str(), expected.dump(2));
}

// A document larger than the buffer goes out in pieces and stays whole.
TEST(JsonStream, ALargeDocumentIsWrittenWhole) {
    std::ostringstream out;
    {
        JsonStream j(out);
        j.begin_array();
        // With 50000 entries, finding the last one shows that nothing after the final piece was
        // lost.
        for (int k = 0; k < 50000; ++k) j.text("entry " + std::to_string(k));
        j.end_array();
    }
    const auto v = nlohmann::json::parse(out.str());
    ASSERT_EQ(v.size(), 50000u);
    EXPECT_EQ(v[49999], "entry 49999");
}

}  // namespace
}  // namespace rw::cli
