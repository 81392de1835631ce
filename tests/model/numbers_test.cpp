/*
 * Table-driven tests for the number helpers. Each case table pairs an input with the value and,
 * where there is one, the io_result stop position the function is expected to report. A loop runs
 * every case under SCOPED_TRACE, so a failure names its case. The integer tables also fix how
 * parse_int64_text treats long texts: it keeps the last 18 digits and drops the sign, and the
 * megabyte and sign tests pin this down further. Further tests cover parse_decimal, swap_bytes,
 * hex_to_int32 with its inverse int32_to_hex, and reverse_text.
 */
#include "model/numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace rw {
namespace {

// The limits are named once so the case table can state exact boundary values and the sign test
// can compare against the lowest value.
constexpr int64_t int64_max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64_min = std::numeric_limits<int64_t>::min();

// One input for parse_int64_text, with the value it should return and the stop position it should
// write through io_result.
struct IntCase {
    const char* name;
    std::string text;
    int64_t value;
    int io_result;  // 1-based position where the reading stopped; 0: the whole text was a number
};

// Worked stops: in "  -42abc" reading halts at 'a', the sixth character, so io_result is 6. In
// "9223372036854775808" the last digit would overflow, so 922337203685477580 is kept and io_result
// is 19. In the cut cases only the last 18 digits survive, so "12345678901234567890" gives
// 345678901234567890.
const IntCase int_cases[] = {
    {"blanks_sign_and_letters", "  -42abc", -42, 6},
    {"letters_only", "abc", 0, 1},
    {"empty", "", 0, 1},
    {"plus_sign", "+17", 17, 0},
    {"trailing_blank_is_bad", "12 ", 12, 3},
    {"sign_then_blank", "- 5", 0, 2},
    {"leading_tab_is_not_a_blank", "\t5", 0, 1},
    {"high_byte_stops", "7\xb2", 7, 2},
    {"int64_max", "9223372036854775807", int64_max, 0},
    {"int64_max_plus_one_stops_before_last_digit", "9223372036854775808", 922337203685477580, 19},
    {"nineteen_nines", "9999999999999999999", 999999999999999999, 19},
    {"nineteen_digits_with_junk_read_whole", "1234567890123456789xyz", 1234567890123456789, 20},
    {"negative_nineteen_digits", "-999999999999999999", -999999999999999999, 0},
    // 20 or more characters: the last 18 digits count, and the sign is cut away with the rest.
    {"int64_min_is_cut", "-9223372036854775808", 223372036854775808, 0},
    {"twenty_digits", "12345678901234567890", 345678901234567890, 0},
    {"twenty_five_digits", "1234567890123456789012345", 890123456789012345, 0},
    {"twenty_five_digits_trailing_junk_removed", "1234567890123456789012345abc", 890123456789012345, 0},
    {"blank_then_twenty_digits", " 12345678901234567890", 345678901234567890, 0},
    // The cut looks at the whole text, not at the number in front: a long text with a digit
    // at its end is cut inside its words.
    {"long_text_cut_inside_words", "frames 12 of take 77", 0, 3},
};

// Each case is checked three ways: with io_result, without it, and through leading_integer_text,
// which must give the decimal text of the same value.
TEST(Numbers, ParseInt64TextReadsTheLeadingInteger) {
    for (const auto& c : int_cases) {
        SCOPED_TRACE(c.name);
        // io starts at -1, which no case expects, so a call that never writes io_result fails the
        // next check.
        int io = -1;
        EXPECT_EQ(parse_int64_text(c.text, &io), c.value);
        EXPECT_EQ(io, c.io_result);
        EXPECT_EQ(parse_int64_text(c.text), c.value);  // io_result is optional
        EXPECT_EQ(leading_integer_text(c.text), std::to_string(c.value));
    }
}

// A text of 1 << 20 nines whose last 18 digits are replaced. The cut keeps exactly those 18, so
// the huge prefix cannot overflow the result.
TEST(Numbers, ParseInt64TextOnAMegabyteOfDigits) {
    std::string text(1 << 20, '9');
    text.replace(text.size() - 18, 18, "123456789012345678");
    EXPECT_EQ(parse_int64_text(text), 123456789012345678);
    // A leading minus and a trailing word do not change the result of the cut, so the value stays
    // positive.
    EXPECT_EQ(parse_int64_text("-" + text + " samples"), 123456789012345678);
}

// Nineteen characters with a sign still read as a signed number. Adding one more digit reaches 20
// characters and triggers the cut.
TEST(Numbers, ParseInt64TextKeepsTheSignOnlyBelowTwentyCharacters) {
    // A sign and nineteen digits are 20 characters, so the cut applies to INT64_MIN's text.
    EXPECT_EQ(parse_int64_text("-922337203685477580"), -922337203685477580);
    EXPECT_NE(parse_int64_text("-9223372036854775808"), int64_min);
}

// leading_integer_text gives the decimal form of the parsed value, so zeros and a negative zero
// collapse, and a text with no number gives "0".
TEST(Numbers, LeadingIntegerTextDropsLeadingZeros) {
    EXPECT_EQ(leading_integer_text("  0042 frames"), "42");
    EXPECT_EQ(leading_integer_text("-0"), "0");
    EXPECT_EQ(leading_integer_text("x"), "0");
}

// One input for parse_decimal, with the expected double and stop position.
struct DecimalCase {
    const char* name;
    std::string text;
    double value;
    int io_result;
};

// A comma serves as the decimal point, but only one separator is read: in "1,5,7" the second
// comma, the fourth character, stops reading at 4. Overflow returns 0.0 with a stop at 1, while
// underflow reads as 0.0 with no stop. Both behave the same with or without an exponent.
const DecimalCase decimal_cases[] = {
    {"comma_minus", "-3,5", -3.5, 0},
    {"comma", "1,5", 1.5, 0},
    {"point_with_blanks", "  2.25", 2.25, 0},
    {"exponent", "1.5e3", 1500.0, 0},
    {"exponent_capital_negative", "25E-2", 0.25, 0},
    {"exponent_without_digits_stops", "1e", 1.0, 2},
    {"exponent_sign_without_digits_stops", "2e+x", 2.0, 2},
    {"plus_sign", "+2", 2.0, 0},
    {"leading_point", ".5", 0.5, 0},
    {"trailing_point", "5.", 5.0, 0},
    {"lone_point", ".", 0.0, 1},
    {"leading_comma", ",5", 0.5, 0},
    {"second_comma_stops", "1,5,7", 1.5, 4},
    {"point_then_comma_stops", "1.5,7", 1.5, 4},
    {"trailing_blank_is_bad", "12 ", 12.0, 3},
    {"letters", "abc", 0.0, 1},
    {"empty", "", 0.0, 1},
    {"overflow_gives_zero", "1e999", 0.0, 1},
    {"underflow_reads_as_zero", "1e-999", 0.0, 0},
    {"long_underflow_without_exponent", "0." + std::string(400, '0') + "1", 0.0, 0},
    {"long_overflow_without_exponent", "1" + std::string(400, '0'), 0.0, 1},
    {"gain_text", "-6.021", -6.021, 0},
};

// io starts at -1 so an unwritten io_result fails. EXPECT_DOUBLE_EQ allows a few units of
// rounding, so 1500.0 and 0.25 compare reliably.
TEST(Numbers, ParseDecimalRetriesWithTheCommaAsPoint) {
    for (const auto& c : decimal_cases) {
        SCOPED_TRACE(c.name);
        int io = -1;
        EXPECT_DOUBLE_EQ(parse_decimal(c.text, &io), c.value);
        EXPECT_EQ(io, c.io_result);
    }
}

// n is the count of low bytes to reverse, and swapped is the expected result.
struct SwapCase {
    const char* name;
    uint32_t value;
    int n;
    uint32_t swapped;
};

// Only the low n bytes take part, and counts outside 1 to 4 give 0. With n = 3, the low bytes 11
// 22 33 of 0x44332211 come back as 0x112233.
const SwapCase swap_cases[] = {
    // A value read from the bytes 11 22 33 44 of a little-endian machine is 0x44332211.
    {"four_bytes_reversed", 0x44332211, 4, 0x11223344},
    {"two_bytes_exchanged", 0x2211, 2, 0x1122},
    {"two_bytes_ignore_the_high_half", 0x44332211, 2, 0x1122},
    {"three_bytes_reversed", 0x44332211, 3, 0x112233},
    {"one_byte_is_the_low_byte", 0x44332211, 1, 0x11},
    {"zero_count", 0x44332211, 0, 0},
    {"count_past_four", 0x44332211, 5, 0},
    {"negative_count", 0x44332211, -1, 0},
};

TEST(Numbers, SwapBytes) {
    for (const auto& c : swap_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(swap_bytes(c.value, c.n), c.swapped);
    }
}

struct HexCase {
    const char* name;
    std::string text;
    uint32_t value;
    int io_result;
};

// Each two hex digits form one byte, filled from the lowest byte upward, so "11223344" gives
// 0x44332211. A bad pair reads as 00, with io_result 3 at its first character. A short text leaves
// the rest zero and reports 5, one past its end. Characters after the eighth are not read.
const HexCase hex_cases[] = {
    {"first_byte_first_little_endian", "11223344", 0x44332211, 0},
    {"mixed_case", "0a0B0c0D", 0x0D0C0B0A, 0},
    {"all_ones", "FFFFFFFF", 0xFFFFFFFF, 0},
    {"short_text", "1122", 0x2211, 5},
    {"bad_digit", "11zz3344", 0x44330011, 3},
    {"extra_characters_not_read", "11223344xyz", 0x44332211, 0},
    {"empty", "", 0, 1},
};

// io starts at -1 so every case must write io_result, including 0 on success.
TEST(Numbers, HexToInt32) {
    for (const auto& c : hex_cases) {
        SCOPED_TRACE(c.name);
        int io = -1;
        EXPECT_EQ(hex_to_int32(c.text, &io), c.value);
        EXPECT_EQ(io, c.io_result);
    }
}

// int32_to_hex writes eight uppercase digits, lowest byte first, so 0xA becomes "0A000000". The
// loop checks that hex_to_int32 undoes it for the extremes and a mixed value.
TEST(Numbers, Int32ToHexIsTheReverse) {
    EXPECT_EQ(int32_to_hex(0x44332211), "11223344");
    EXPECT_EQ(int32_to_hex(0), "00000000");
    EXPECT_EQ(int32_to_hex(0xA), "0A000000");
    for (const uint32_t v : {0u, 1u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu})
        EXPECT_EQ(hex_to_int32(int32_to_hex(v)), v);
}

// The three-byte string is built with an explicit length so its zero byte stays in. It is reversed
// as plain bytes, not as characters.
TEST(Numbers, ReverseText) {
    EXPECT_EQ(reverse_text("abc"), "cba");
    EXPECT_EQ(reverse_text(""), "");
    EXPECT_EQ(reverse_text(std::string("a\0\xe9", 3)), std::string("\xe9\0a", 3));
}

}  // namespace
}  // namespace rw
