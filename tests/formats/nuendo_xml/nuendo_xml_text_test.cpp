// The number forms, text values, fader laws and fade curves of the Nuendo XML track archive.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/nuendo_xml/nuendo_xml.hpp"

namespace rw {
namespace {

// nuendo_f15 writes 15 decimals in an 18-wide field, with a blank in the sign slot when the value
// is not negative. nuendo_e7 writes six decimals and a signed four-digit exponent. nuendo_g17
// gives up to 17 significant digits without trailing zeros, uses a three-digit exponent for small
// values, and writes NaN as 0.
TEST(NuendoXmlNumbers, TheFourFormsAreWrittenExactly) {
    struct Case { const char* name; std::string got; const char* want; };
    const Case cases[] = {
        {"f15_pads_to_18", nuendo_f15(1.5), " 1.500000000000000"},
        {"f15_negative_fills_the_field", nuendo_f15(-1.5), "-1.500000000000000"},
        {"f15_zero", nuendo_f15(0), " 0.000000000000000"},
        {"f15_longer_gets_no_blank", nuendo_f15(1234.25), "1234.250000000000000"},
        {"f15_rounds_at_15_places", nuendo_f15(2.0 / 3), " 0.666666666666667"},
        {"e7_zero_db_volume", nuendo_e7(0.7890865802), " 7.890866E-0001"},
        {"e7_negative", nuendo_e7(-1234.5), "-1.234500E+0003"},
        {"e7_zero", nuendo_e7(0), " 0.000000E+0000"},
        {"e7_three_digit_exponent", nuendo_e7(1e-120), " 1.000000E-0120"},
        {"g17_period_48k", nuendo_g17(1.0 / 48000), "0.000020833333333333333"},
        {"g17_period_44k1", nuendo_g17(1.0 / 44100), "0.000022675736961451248"},
        {"g17_whole", nuendo_g17(48000), "48000"},
        {"g17_trailing_zeros_go", nuendo_g17(0.5), "0.5"},
        {"g17_small_is_exponent_form", nuendo_g17(1.9073486328125e-06), "1.9073486328125E-006"},
        {"g17_shows_17_digits", nuendo_g17(2.5e-6), "2.5000000000000002E-006"},
        {"g17_large_is_fixed", nuendo_g17(1e20), "100000000000000000000"},
        {"g17_not_a_number", nuendo_g17(std::nan("")), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
    // A blank or sign, one digit, a point, six decimals, E, the exponent sign and four digits make
    // 15 characters.
    EXPECT_EQ(nuendo_e7(0.5).size(), 15u);
}

// The five XML entities are written by name, and tab, CR and LF as numeric references. Other
// control characters become '_', and UTF-8 bytes pass through unchanged.
TEST(NuendoXmlText, ValuesAreEscapedAndReadBack) {
    struct Case { const char* name; std::string model; const char* written; };
    const Case cases[] = {
        {"ampersand", "Drums & Bass.wav", "Drums &amp; Bass.wav"},
        {"angle_brackets", "Intro <alt>", "Intro &lt;alt&gt;"},
        {"quotes", "say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
        {"line_breaks_as_references", "a\tb\r\nc", "a&#9;b&#13;&#10;c"},
        {"other_controls_cannot_be_written", std::string("a\x01z\x1F"), "a_z_"},
        {"letters_stay_utf8", "Caf\xC3\xA9 \xE6\x97\xA5", "Caf\xC3\xA9 \xE6\x97\xA5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xml_escape(c.model), c.written);
        // The '_' replacement cannot be undone, so the case holding a control character is checked
        // in one direction only.
        if (c.model.find('\x01') == std::string::npos) {
            EXPECT_EQ(xml_unescape(c.written, true), c.model);
        }
    }
}

// The second argument says whether the text is UTF-8. Invalid UTF-8 falls back to cp1252, so byte
// E9 becomes C3 A9. With false, every byte is read as cp1252, so a UTF-8 letter turns into two
// letters. Decimal and hex references (x or X) become UTF-8, even above U+FFFF. Unknown entities,
// a bare ampersand and code points above U+10FFFF stay literal text.
TEST(NuendoXmlText, ReadingDecodesUtf8AndCharacterReferences) {
    struct Case { const char* name; const char* value; bool utf8; const char* model; };
    const Case cases[] = {
        {"utf8_letter", "Caf\xC3\xA9 &amp; Bar", true, "Caf\xC3\xA9 & Bar"},
        {"euro_from_utf8", "\xE2\x82\xAC 5", true, "\xE2\x82\xAC 5"},
        {"decimal_reference", "Caf&#233;", true, "Caf\xC3\xA9"},
        {"hex_references", "&#x20AC;&#X160;", false, "\xE2\x82\xAC\xC5\xA0"},
        {"characters_beyond_the_code_page_kept", "\xE6\x97\xA5 &#x65E5;&#x1F3B5;", true,
         "\xE6\x97\xA5 \xE6\x97\xA5\xF0\x9F\x8E\xB5"},
        {"not_utf8_read_as_cp1252", "Caf\xE9", true, "Caf\xC3\xA9"},
        {"unknown_entity_is_text", "a &nbsp; b & c;", false, "a &nbsp; b & c;"},
        {"reference_out_of_range_is_text", "&#1114112;", false, "&#1114112;"},
        {"cp1252_without_utf8", "Caf\xC3\xA9", false, "Caf\xC3\x83\xC2\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xml_unescape(c.value, c.utf8), c.model);
    }
}

TEST(NuendoXmlLaws, VolumeValuesFollowTheThreeLawsBothWays) {
    struct Case { double db; const char* e7; };
    const Case cases[] = {
        {0.0, " 7.890866E-0001"},
        {6.0, " 9.990007E-0001"},
        {-7.0, " 5.390650E-0001"},
        {-20.0, " 2.550593E-0001"},
    };
    // Each case goes from dB to a fader value and back, and must land on the same two-decimal dB.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        const double v = nuendo_volume_value(c.db);
        EXPECT_EQ(nuendo_e7(v), c.e7);
        EXPECT_EQ(nuendo_two_decimals(nuendo_volume_db(v)), nuendo_two_decimals(c.db));
    }
    // The fader value as written for 0 dB, rounded to seven digits, still reads as 0.00.
    EXPECT_EQ(nuendo_two_decimals(nuendo_volume_db(0.7890866)), "0.00");
    // A value of 0 reads the same as 1e-8 once rounded to two decimals.
    EXPECT_EQ(nuendo_two_decimals(nuendo_volume_db(0)), nuendo_two_decimals(nuendo_volume_db(1e-8)));
    // A rounded negative zero is written without its sign.
    EXPECT_EQ(nuendo_two_decimals(-0.001), "0.00");
    EXPECT_EQ(nuendo_two_decimals(-7.005), "-7.00");  // halves go to even
}

// Points of a fade as the writer makes them, read back.
std::vector<FadePoint> written_points(bool fade_in, const std::string& curve, int32_t percent, bool equal_power) {
    // The length is 1000, so the length that is read back can be expected exactly.
    const double l = 1000;
    auto y = [&](double x) { return nuendo_fade_y(curve, percent, x); };
    // A straight fade is two end points, and equal power adds a midpoint. Any other shape uses
    // points at each quarter. A fade-out samples the curve at 1 - x, mirroring the fade-in.
    if (percent == 0) return fade_in ? std::vector<FadePoint>{{0, 0}, {l, 1}} : std::vector<FadePoint>{{0, 1}, {l, 0}};
    if (equal_power) return fade_in ? std::vector<FadePoint>{{0, 0}, {l / 2, y(0.5)}, {l, 1}}
                                    : std::vector<FadePoint>{{0, 1}, {l / 2, y(0.5)}, {l, 0}};
    if (fade_in) return {{0, 0}, {l / 4, y(0.25)}, {l / 2, y(0.5)}, {3 * l / 4, y(0.75)}, {l, 1}};
    return {{0, 1}, {l / 4, y(0.75)}, {l / 2, y(0.5)}, {3 * l / 4, y(0.25)}, {l, 0}};
}

// Every case runs as both a fade-in and a fade-out. For the second curve type, -10 comes back with
// its percentage but as the standard curve, because a bend that small is not told apart.
TEST(NuendoXmlFades, WrittenCurvesReadBackWithTheirPercentage) {
    struct Case { const char* name; const char* curve; int32_t percent; bool equal_power; int32_t back; const char* curve_back; };
    const Case cases[] = {
        {"linear", "\"*default\"", 0, false, 0, "\"*default\""},
        {"default_50", "\"*default\"", 50, false, 50, "\"*default\""},
        {"default_minus_80", "\"*default\"", -80, false, -80, "\"*default\""},
        {"equal_power", "\"*default\"", 100, true, 100, "\"*default\""},
        {"second_type_bent_out", "\"*default2\"", 100, false, 100, "\"*default2\""},
        {"second_type_bent_in", "\"*default2\"", -100, false, -100, "\"*default2\""},
        {"second_type_slight_bend_is_lost", "\"*default2\"", -10, false, -10, "\"*default\""},
    };
    for (const auto& c : cases) {
        for (const bool fade_in : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fade_in ? " in" : " out"));
            // nuendo_fade_from_points writes the curve it finds through this reference, so the
            // curve is reset before each call.
            std::string curve = "\"*default\"";
            const auto r = nuendo_fade_from_points(written_points(fade_in, c.curve, c.percent, c.equal_power), fade_in, curve);
            EXPECT_EQ(r.length, 1000);
            EXPECT_EQ(r.percent, c.back);
            EXPECT_EQ(curve, c.curve_back);
        }
    }
}

TEST(NuendoXmlFades, PointListsOfOtherShapes) {
    std::string curve = "\"*default\"";
    // An even number of points keeps the length and says nothing about the curve.
    auto r = nuendo_fade_from_points({{0, 0}, {10, 0.9}, {20, 0.95}, {30.6, 1}}, true, curve);
    EXPECT_EQ(r.length, 31);
    EXPECT_EQ(r.percent, 0);
    // Seven points with a straight middle: the pair around 3/4 of the length gives the bend.
    r = nuendo_fade_from_points({{0, 0}, {100, 0.3}, {300, 0.45}, {500, 0.5}, {700, 0.8}, {800, 0.9}, {1000, 1}}, true,
                                curve);
    EXPECT_EQ(curve, "\"*default2\"");
    // The points around 750 are (700, 0.8) and (800, 0.9), with midpoint 0.85. A straight fade
    // gives 0.75 there and equal power gives about 0.8536, so 0.1 / 0.1036 × 100 ≈ 96.6 rounds to
    // 97.
    EXPECT_EQ(r.percent, static_cast<int32_t>(std::nearbyint((0.85 - 0.75) / ((std::sin(M_PI / 4) + 1) / 2 - 0.75) * 100)));
    // Nothing and nonsense.
    curve = "\"*default\"";
    // An empty list gives a zero length.
    r = nuendo_fade_from_points({}, false, curve);
    EXPECT_EQ(r.length, 0);
    // A NaN point and a huge x still give percent 0 and a positive length.
    r = nuendo_fade_from_points({{0, 0}, {std::nan(""), std::nan("")}, {1e300, 1}}, true, curve);
    EXPECT_EQ(r.percent, 0);
    EXPECT_GT(r.length, 0);
}

}  // namespace
}  // namespace rw
