/*
 * Checks ByteReader, a cursor over a byte string, using table-driven cases that compare each
 * read's result, ok() and offset(). Inputs come from bytes(), which parses hex pairs, and
 * be_double(), which gives a double's bits most significant byte first. Failure is sticky: a read
 * that wants more than is left returns zero or empty, moves the cursor to the end and records in
 * fail_offset() where it began. sub() readers are windows that cannot read past their length. A
 * chunk walk that checks sizes before skipping keeps the reader ok.
 */
#include "model/byte_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace rw {
namespace {

using namespace std::string_literals;

// Bytes written as hexadecimal pairs: bytes("47 BB 80 00").
std::string bytes(std::string_view hex) {
    // Spaces are skipped one at a time and every other position takes two characters as one hex
    // byte, so "47 BB" gives 0x47 then 0xBB.
    std::string out;
    for (size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        // The cast to char keeps the bit pattern, so 0xBB is stored as that byte even where char
        // is signed.
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
        i += 2;
    }
    return out;
}

// The eight big-endian bytes of a double.
std::string be_double(double v) {
    // bit_cast takes the IEEE 754 bits unchanged, so 1.5 becomes 0x3FF8000000000000.
    const auto bits = std::bit_cast<uint64_t>(v);
    std::string out;
    // k runs from 7 down to 0, so the highest byte is written first: 1.5 gives 3F F8 followed by
    // six zero bytes.
    for (int k = 7; k >= 0; --k) out += static_cast<char>((bits >> (8 * k)) & 0xFF);
    return out;
}

TEST(ByteReader, ReadsBothByteOrders) {
    const std::string data = bytes("01 02 03 04 05 06 07 08");
    struct Case {
        const char* name;
        std::function<uint64_t(ByteReader&)> read;
        uint64_t value;
        size_t size;
    };
    // Little-endian reads reverse the bytes, so u16le over 01 02 gives 0x0201. uint_n(3, …) takes
    // exactly three bytes, and uint_n(0, …) reads nothing yet stays ok.
    const Case cases[] = {
        {"u8", [](ByteReader& r) { return r.u8(); }, 0x01, 1},
        {"u16le", [](ByteReader& r) { return r.u16le(); }, 0x0201, 2},
        {"u16be", [](ByteReader& r) { return r.u16be(); }, 0x0102, 2},
        {"u32le", [](ByteReader& r) { return r.u32le(); }, 0x04030201, 4},
        {"u32be", [](ByteReader& r) { return r.u32be(); }, 0x01020304, 4},
        {"u64le", [](ByteReader& r) { return r.u64le(); }, 0x0807060504030201, 8},
        {"u64be", [](ByteReader& r) { return r.u64be(); }, 0x0102030405060708, 8},
        {"uint_n_3_be", [](ByteReader& r) { return r.uint_n(3, true); }, 0x010203, 3},
        {"uint_n_3_le", [](ByteReader& r) { return r.uint_n(3, false); }, 0x030201, 3},
        {"uint_n_0", [](ByteReader& r) { return r.uint_n(0, true); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reader for each case makes the expected offset equal the number of bytes that
        // read took.
        ByteReader r(data);
        EXPECT_EQ(c.read(r), c.value);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.offset(), c.size);
    }
}

TEST(ByteReader, SignedReadsKeepTheSign) {
    // Seventeen bytes, consumed in order: FF FE as i16be is 0xFFFE = -2, FE FF as i16le is also
    // 0xFFFE, four FF as i32le are -1, 80 and seven zeros as i64be are INT64_MIN, and the last FF
    // as i8 is -1.
    const std::string data = bytes("FF FE FE FF FF FF FF FF 80 00 00 00 00 00 00 00 FF");
    ByteReader r(data);
    EXPECT_EQ(r.i16be(), -2);
    EXPECT_EQ(r.i16le(), -2);
    EXPECT_EQ(r.i32le(), -1);
    EXPECT_EQ(r.i64be(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(r.i8(), -1);
    EXPECT_TRUE(r.ok());
}

TEST(ByteReader, AShortReadFailsAndStaysFailed) {
    // Every kind of read that wants more than is left: 0 or empty, !ok(), at the end.
    const std::function<void(ByteReader&)> reads[] = {
        [](ByteReader& r) { EXPECT_EQ(r.u32be(), 0u); },
        [](ByteReader& r) { EXPECT_EQ(r.u64le(), 0u); },
        [](ByteReader& r) { EXPECT_EQ(r.uint_n(9, true), 0u); },
        [](ByteReader& r) { EXPECT_EQ(r.bytes(4), ""); },
        [](ByteReader& r) { r.skip(std::numeric_limits<uint64_t>::max()); },
        [](ByteReader& r) { r.seek(4); },
        [](ByteReader& r) { EXPECT_EQ(r.sub(4).size(), 0u); },
        [](ByteReader& r) { EXPECT_EQ(r.counted_string32be(), ""); },
        [](ByteReader& r) { EXPECT_EQ(r.fixed_string(4), ""); },
        [](ByteReader& r) { EXPECT_EQ(r.read_stream_text(4), ""); },
        [](ByteReader& r) { EXPECT_EQ(r.read_be_float32_as_int(true), std::nullopt); },
        [](ByteReader& r) { EXPECT_EQ(r.read_be_float64_scaled(), std::nullopt); },
    };
    const std::string data = bytes("AA BB CC");
    int n = 0;
    for (const auto& read : reads) {
        SCOPED_TRACE(n++);
        ByteReader r(data);
        // One byte is taken first so the failing read starts at 1, which differs from both the
        // start (0) and the end (3). That lets fail_offset() be told apart from offset().
        r.u8();
        read(r);
        EXPECT_FALSE(r.ok());
        // After a failed read the cursor sits at the end, whatever the read asked for.
        EXPECT_EQ(r.offset(), r.size());
        EXPECT_EQ(r.fail_offset(), 1u);
        // Sticky: not even a seek back to good bytes revives it.
        r.seek(0);
        EXPECT_EQ(r.u8(), 0);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.fail_offset(), 1u);
    }
}

TEST(ByteReader, ZeroSizesDoNotFail) {
    // Requests for zero bytes succeed even on empty input, and only the one-byte u8() read fails.
    ByteReader r(std::string_view{});
    r.skip(0);
    EXPECT_EQ(r.bytes(0), "");
    EXPECT_EQ(r.sub(0).remaining(), 0u);
    EXPECT_EQ(r.read_stream_text(0), "");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u8(), 0);
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, SubReaderIsBoundedByItsParent) {
    const std::string data = bytes("00 AB CD EF");
    ByteReader r(data);
    r.u8();
    // sub(2) hands the child AB CD and moves the parent past them to offset 3. The child's
    // absolute_offset() counts from the start of the parent's data.
    ByteReader child = r.sub(2);
    EXPECT_EQ(r.offset(), 3u);
    EXPECT_EQ(child.absolute_offset(), 1u);
    EXPECT_EQ(child.u16be(), 0xABCD);
    EXPECT_EQ(child.absolute_offset(), 3u);
    // The child fails at its own end, absolute offset 3, and the parent stays ok.
    EXPECT_EQ(child.u8(), 0);  // the parent's EF is not the child's
    EXPECT_FALSE(child.ok());
    EXPECT_EQ(child.fail_offset(), 3u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u8(), 0xEF);

    // A block that claims more than its parent holds fails both.
    const std::string three = bytes("01 02 03");
    ByteReader outer(three);
    // Asking for 0xFFFFFFFF bytes when three are left fails the parent, and the child comes back
    // failed and empty.
    ByteReader inner = outer.sub(0xFFFFFFFF);
    EXPECT_FALSE(outer.ok());
    EXPECT_FALSE(inner.ok());
    EXPECT_EQ(inner.remaining(), 0u);
}

// One string read: the input, the call to make, and the expected text, ok() state and offset.
struct StringCase {
    const char* name;
    std::string data;
    std::function<std::string(ByteReader&)> read;
    std::string text;
    bool ok;
    size_t offset;  // where the next read starts
};

TEST(ByteReader, CountedAndTerminatedStrings) {
    // The split literal "\x03" "abc" is needed because a hex escape would swallow the following
    // hex digits. The s suffix keeps embedded zeros in the std::string. counted_field(8) reads a
    // length byte and an 8-byte field, returns the first 3 characters and ends at 1 + 8 = 9. A
    // length of 0x14 in a 4-byte field is cut to 4. zero_terminated_string consumes the
    // terminator, and fixed_string consumes the whole width even when it stops at a zero.
    const StringCase cases[] = {
        {"counted8", "\x03" "abcX", [](ByteReader& r) { return r.counted_string8(); }, "abc", true, 4},
        {"counted8_zero_length", "\x00X"s, [](ByteReader& r) { return r.counted_string8(); }, "", true, 1},
        {"counted8_claims_too_much", "\x05" "ab", [](ByteReader& r) { return r.counted_string8(); }, "", false, 3},
        {"counted16be", "\x00\x02hiX"s, [](ByteReader& r) { return r.counted_string16be(); }, "hi", true, 4},
        {"counted32be", "\x00\x00\x00\x02hi"s, [](ByteReader& r) { return r.counted_string32be(); }, "hi", true, 6},
        {"counted32be_huge_claim", "\xFF\xFF\xFF\xFFhi", [](ByteReader& r) { return r.counted_string32be(); }, "",
         false, 6},
        {"counted_field_skips_fill", "\x03" "abc\0\0\0\0\0X"s, [](ByteReader& r) { return r.counted_field(8); },
         "abc", true, 9},
        {"counted_field_length_past_field", "\x14" "abcdX", [](ByteReader& r) { return r.counted_field(4); },
         "abcd", true, 5},
        {"counted_field_short", "\x03" "ab", [](ByteReader& r) { return r.counted_field(8); }, "", false, 3},
        {"zero_terminated", "ab\0cd\0"s, [](ByteReader& r) { return r.zero_terminated_string(); }, "ab", true, 3},
        {"zero_terminated_empty", "\0x"s, [](ByteReader& r) { return r.zero_terminated_string(); }, "", true, 1},
        {"zero_terminated_missing", "abc", [](ByteReader& r) { return r.zero_terminated_string(); }, "", false, 3},
        {"fixed_cut_at_zero", "ab\0zX"s, [](ByteReader& r) { return r.fixed_string(4); }, "ab", true, 4},
        {"fixed_without_zero", "abcdX", [](ByteReader& r) { return r.fixed_string(4); }, "abcd", true, 4},
        {"stream_text", "sesnX", [](ByteReader& r) { return r.read_stream_text(4); }, "sesn", true, 4},
        {"stream_text_drops_last_zero", "abc\0"s, [](ByteReader& r) { return r.read_stream_text(4); }, "abc", true,
         4},
        {"stream_text_keeps_inner_zero", "a\0b"s, [](ByteReader& r) { return r.read_stream_text(3); }, "a\0b"s,
         true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(c.data);
        EXPECT_EQ(c.read(r), c.text);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.offset(), c.offset);
    }
}

TEST(ByteReader, FindsTextWithoutMoving) {
    // "MMarkerEvent" is 12 characters and sits at 8 to 19 and again at 22, after two filler bytes.
    const std::string data = "RIFF....MMarkerEvent..MMarkerEvent";
    ByteReader r(data);
    r.skip(4);
    // find returns the absolute position of the next match at or after the cursor, and it leaves
    // the cursor where it was.
    EXPECT_EQ(r.find("MMarkerEvent"), 8u);
    EXPECT_EQ(r.offset(), 4u);
    r.seek(9);
    // Seeking to 9 passes the match at 8, so the next one found is at 22.
    EXPECT_EQ(r.find("MMarkerEvent"), 22u);
    EXPECT_EQ(r.find("PArrangement"), std::nullopt);
    // An empty needle, or a search from the end, gives nullopt without failing the reader.
    EXPECT_EQ(r.find(""), std::nullopt);
    r.seek(r.size());
    EXPECT_EQ(r.find("t"), std::nullopt);
    EXPECT_TRUE(r.ok());
}

// swap chooses the word order for float32 reads. A value of nullopt means the read is refused.
struct FloatCase {
    const char* name;
    std::string data;
    bool swap;
    std::optional<int64_t> value;
};

// For 47 BB 80 00 the exponent byte 0x8F gives 143 - 127 = 16, and the mantissa gives 1 + 0x3B8000
// / 2^23 = 1.46484375. That times 2^16 is 96000. With swap false the bytes of each 16-bit word
// come reversed, so BB 47 00 80 gives the same value. 1.5, a fraction, infinity and +2^63 are
// refused, but -2^63 fits in int64.
TEST(ByteReader, Float32AsIntMustBeWhole) {
    const FloatCase cases[] = {
        {"rate_96000", bytes("47 BB 80 00"), true, 96000},
        {"rate_48000", bytes("47 3B 80 00"), true, 48000},
        {"rate_44100", bytes("47 2C 44 00"), true, 44100},
        {"words_little_endian_without_swap", bytes("BB 47 00 80"), false, 96000},
        {"zero", bytes("00 00 00 00"), true, 0},
        {"negative_zero", bytes("80 00 00 00"), true, 0},
        {"negative", bytes("C7 3B 80 00"), true, -48000},
        {"one_and_a_half_is_refused", bytes("3F C0 00 00"), true, std::nullopt},
        {"pulled_rate_fraction_refused", bytes("47 3B 4F FA"), true, std::nullopt},
        {"two_to_63_does_not_fit", bytes("5F 00 00 00"), true, std::nullopt},
        {"minus_two_to_63_fits", bytes("DF 00 00 00"), true, std::numeric_limits<int64_t>::min()},
        {"ieee_infinity_pattern", bytes("7F 80 00 00"), true, std::nullopt},
        // Exponent 0 with a mantissa is not a denormal here: 2^-127 × (1 + m / 2^23).
        {"tiny_is_refused", bytes("00 00 00 01"), true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(c.data);
        EXPECT_EQ(r.read_be_float32_as_int(c.swap), c.value);
        EXPECT_TRUE(r.ok());  // a value that is not whole is not a short read
        // All four bytes are consumed even when the value is refused.
        EXPECT_EQ(r.offset(), 4u);
    }
}

TEST(ByteReader, Float64ScaledTakesTheIntegerPartOfTimeUnits) {
    // The double is read as seconds in units of 1/100000 and truncated toward zero, so 1.5 gives
    // 150000 and -0.000009 gives 0. 36000 s gives 3600000000, more than 32 bits hold. 1e20 gives
    // 1e25, which no int64 holds, so it is refused along with an all-ones exponent.
    const FloatCase cases[] = {
        {"one_and_a_half_seconds", be_double(1.5), false, 150000},
        {"zero", bytes("00 00 00 00 00 00 00 00"), false, 0},
        {"negative", be_double(-1.5), false, -150000},
        {"truncated_not_rounded", be_double(2.0000099), false, 200000},
        {"negative_truncated_toward_zero", be_double(-0.000009), false, 0},
        {"below_one_unit", be_double(0.000001), false, 0},
        // 0.29 × 100000 is 28999.999999999996 in binary; its decimal text says 29000.
        {"decimal_text_wins_over_binary_noise", be_double(0.29), false, 29000},
        {"ten_hours", be_double(36000.0), false, 3600000000},
        {"too_large", be_double(1e20), false, std::nullopt},
        {"exponent_all_ones", bytes("7F F0 00 00 00 00 00 00"), false, std::nullopt},
        {"denormal_pattern_is_tiny", bytes("00 00 00 00 00 00 00 01"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(c.data);
        EXPECT_EQ(r.read_be_float64_scaled(), c.value);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.offset(), 8u);
    }
}

TEST(ByteReader, ReadsAFileLikeStructureAndChecksOnce) {
    // A chunk walk as the formats do it: id, big-endian size, body; the last chunk claims more
    // than the file holds and must not be read as data.
    const std::string file = "ROOT"s + bytes("00 00 00 02") + "ab" + "ARCH" + bytes("00 00 10 00") + "xy";
    ByteReader r(file);
    std::string ids;
    // Checking for an 8-byte header and comparing size with remaining() before skipping means no
    // read ever runs short. ok() stays true and the two unread bytes remain.
    while (r.remaining() >= 8) {
        const std::string id(r.bytes(4));
        const uint32_t size = r.u32be();
        if (size > r.remaining()) break;
        ids += id;
        r.skip(size);
    }
    EXPECT_EQ(ids, "ROOT");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 2u);
}

}  // namespace
}  // namespace rw
