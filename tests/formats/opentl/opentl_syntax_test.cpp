// The entry syntax of OpenTL files, the rate codes and the number forms of gains and levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/opentl/opentl.hpp"
#include "model/text_input.hpp"

namespace rw {
namespace {

// Every entry of a text as "KEY=VALUE", up to and with the first "#".
std::vector<std::string> entries(const std::string& text, bool utf = false) {
    // The utf flag passed to TextInput decides whether quoted bytes are taken as UTF-8 or as
    // Windows-1252, as the UTF-8 test shows.
    TextInput in(text, utf);
    std::vector<std::string> v;
    // The loop stops only when read_tl_entry hands back the "#" entry. The cases show it does this
    // at a written "#", at the end of the input and after an unterminated value or quote.
    for (;;) {
        const TlEntry e = read_tl_entry(in);
        // The "#" entry is pushed too, and its value is empty, so every expected list ends in
        // "#=".
        v.push_back(e.key + "=" + e.value);
        if (e.key == "#") return v;
    }
}

// Each case names the rule it shows, and SCOPED_TRACE adds that name to any failure. An empty
// value reads back as "_". A block opener reads as the value "{". A closing brace is an entry of
// its own, with key "}" and an empty value. Without quotes, the first ")" ends the value. An
// unterminated quoted value drops the whole entry, so only "#" is left.
TEST(OpenTlSyntax, ReadsEntries) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"plain value", "SMRT(4)", {"SMRT=4", "#="}},
        {"quotes go", "TKNM(\"Vocal\")", {"TKNM=Vocal", "#="}},
        {"paren inside quotes belongs to the value", "TKNM(\"Vocal (take 2)\")\r\nX(1)",
         {"TKNM=Vocal (take 2)", "X=1", "#="}},
        {"paren without quotes ends the value", "TKNM(Vocal (take 2))", {"TKNM=Vocal (take 2", "#="}},
        {"doubled backslashes read single", "DSNM(\"\\\\Audio\\\\Day 1\\\\a.wav\")", {"DSNM=\\Audio\\Day 1\\a.wav", "#="}},
        {"a run of backslashes is one", "DSNM(a\\\\\\\\b)", {"DSNM=a\\b", "#="}},
        {"empty value", "EDNM()", {"EDNM=_", "#="}},
        {"empty quoted value", "EDNM(\"\")", {"EDNM=_", "#="}},
        {"a closed quote lets the paren end the value", "N(\"a\"b)", {"N=\"a\"b", "#="}},
        {"a reopened quote keeps the paren", "N(\"a\"b\"c)\")", {"N=a\"b\"c)", "#="}},
        {"block open and close", "TKLS\r\n{\r\n   TRAK{\r\n}\r\n}\r\n#", {"TKLS={", "TRAK={", "}=", "}=", "#="}},
        {"blanks inside a key are skipped", "T K\tN M(x)", {"TKNM=x", "#="}},
        {"hash ends the file", "A(1)\r\n#\r\nB(2)", {"A=1", "#="}},
        {"end of file is a hash", "A(1)\r\n", {"A=1", "#="}},
        {"unterminated value ends the file", "A(1)\r\nB(never closed", {"A=1", "#="}},
        {"unterminated quote ends the file", "A(\"never ) closed", {"#="}},
        {"closing brace at once", "}", {"}=", "#="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entries(c.text), c.want);
    }
}

// With decoding on, valid UTF-8 stays as it is. With decoding off, each byte is taken as
// Windows-1252 and written out again as UTF-8, so the two-byte sequence grows to four bytes. Bytes
// that are not valid UTF-8 fall back to Windows-1252 even when decoding is asked for.
TEST(OpenTlSyntax, DecodesUtf8WhenAsked) {
    EXPECT_EQ(entries("TKNM(\"S\xC3\xA4nger\")", true).at(0), "TKNM=S\xC3\xA4nger");
    // Without decoding the bytes are Windows-1252.
    EXPECT_EQ(entries("TKNM(\"S\xC3\xA4nger\")", false).at(0), "TKNM=S\xC3\x83\xC2\xA4nger");
    EXPECT_EQ(entries("TKNM(\"S\xE4nger\")", false).at(0), "TKNM=S\xC3\xA4nger");
    // Not UTF-8: read as Windows-1252.
    EXPECT_EQ(entries("TKNM(\"S\xE4nger\")", true).at(0), "TKNM=S\xC3\xA4nger");
}

TEST(OpenTlSyntax, SkipsNestedBlocksAndStopsAtTheEnd) {
    TextInput in(std::string("A{ B(1) C{ D{ E(2) } } F(3) }\r\nG(4)"));
    EXPECT_EQ(read_tl_entry(in).key, "A");
    // skip_tl_block is called right after the block's opener has been read. It consumes the nested
    // blocks C and D and the matching close, so the next entry read is G.
    skip_tl_block(in);
    EXPECT_EQ(read_tl_entry(in).key, "G");

    // A block that never closes ends at the end of the input.
    TextInput open(std::string("A{ B{ C{ D(1)"));
    read_tl_entry(open);
    // A block that never closes is skipped up to the end of the input, and the reader then reports
    // the "#" end entry.
    skip_tl_block(open);
    EXPECT_EQ(read_tl_entry(open).key, "#");
}

TEST(OpenTlSyntax, RateCodes) {
    const std::pair<int64_t, int32_t> rates[] = {{0, 44056},  {1, 44100},  {2, 44144},  {3, 47952},
                                                 {4, 48000},  {5, 48048},  {64, 88111}, {65, 88200},
                                                 {66, 88288}, {67, 95904}, {68, 96000}, {69, 96096}};
    // Each pair is checked both ways, so the two functions must stay exact inverses over this
    // table.
    for (const auto& [code, rate] : rates) {
        EXPECT_EQ(tl_sample_rate_of(code), rate);
        EXPECT_EQ(tl_sample_rate_code(rate), code);
    }
    // 4294967300 is 2^32 + 4, so its low 32 bits equal the valid code 4. It is rejected only if
    // the code is checked at full width.
    for (int64_t bad : {int64_t{6}, int64_t{63}, int64_t{70}, int64_t{-1}, int64_t{4294967300}}) EXPECT_FALSE(tl_sample_rate_of(bad)) << bad;
    EXPECT_FALSE(tl_sample_rate_code(32000));

    // Frame-rate codes 1 and 4 have no rate. The rates 29 and 75 have no code, and the writer test
    // uses 29 to bring up its convert question.
    EXPECT_EQ(tl_frame_rate_of(0), 30);
    EXPECT_EQ(tl_frame_rate_of(2), 25);
    EXPECT_EQ(tl_frame_rate_of(3), 24);
    EXPECT_FALSE(tl_frame_rate_of(1));
    EXPECT_FALSE(tl_frame_rate_of(4));
    EXPECT_FALSE(tl_frame_rate_code(29));
    EXPECT_FALSE(tl_frame_rate_code(75));
}

TEST(OpenTlSyntax, GainsLevelsAndShapes) {
    struct Gain { const char* factor; const char* db; };
    // Each factor becomes 20·log10 of its magnitude, with two decimals. For example, 0.5 gives
    // -6.02, -0.5 also gives -6.02, and 0.999999 rounds to 0.00. Zero and the empty text both go
    // to the floor of -160.00.
    const Gain gains[] = {{"1.000000", "0.00"}, {"0.5", "-6.02"}, {"0", "-160.00"}, {"-0.5", "-6.02"},
                          {"2", "6.02"},        {"0.999999", "0.00"}, {"", "-160.00"}};
    for (const auto& g : gains) EXPECT_EQ(tl_gain_db_text(g.factor), g.db) << g.factor;
    // The inverse writes six decimals: 10^(-6/20) = 0.501187.
    EXPECT_EQ(tl_gain_factor_text(-6), "0.501187");
    EXPECT_EQ(tl_gain_factor_text(0), "1.000000");
    EXPECT_EQ(tl_gain_factor_text(1e6), "0.000000");  // past the double range: no "inf" in the file

    EXPECT_EQ(tl_level_db_text("0.707946"), "0.000");
    // A level of 0 dB is written as 0.707945784384, which equals 10^(-3/20). The dB text has three
    // decimals, so the round trip below can be off by at most 0.0005, inside the 0.0006 tolerance.
    EXPECT_EQ(tl_level_text(0), "0.707945784384");
    for (double db : {-40.0, -6.5, 0.0, 3.25, 10.0})
        EXPECT_NEAR(std::stod(tl_level_db_text(tl_level_text(db))), db, 0.0006) << db;

    const std::pair<int32_t, const char*> written[] = {{-100, "1"}, {-75, "1"}, {-74, "0"}, {0, "0"},
                                                       {74, "0"},   {75, "3"},  {100, "3"}};
    // A shape of -75 or below writes "1", a shape of 75 or above writes "3", and everything in
    // between writes "0".
    for (const auto& [shape, code] : written) EXPECT_EQ(tl_shape_code(shape), code) << shape;
    // Reading back yields only -75, 0 or 75. Every text other than "1" and "3", including "2" and
    // "_", gives 0.
    EXPECT_EQ(tl_shape_of("1"), -75);
    EXPECT_EQ(tl_shape_of("3"), 75);
    EXPECT_EQ(tl_shape_of("2"), 0);
    EXPECT_EQ(tl_shape_of("_"), 0);
}

}  // namespace
}  // namespace rw
