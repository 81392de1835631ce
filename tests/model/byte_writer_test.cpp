/*
 * Checks the byte writers and the saturating arithmetic. put_le and put_be append the n lowest
 * bytes of a value to a string, while le_bytes and be_bytes return those bytes. Bytes written by
 * put_le16/32/64 must read back unchanged through ByteReader. saturating add and sub clamp at the
 * ends of the int64 range, and add_unsigned clamps at UINT64_MAX.
 */
#include "model/byte_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/byte_reader.hpp"
#include "model/saturating.hpp"

namespace rw {
namespace {

using namespace std::string_literals;

TEST(ByteWriter, WritesOnlyTheBytesAskedForInEitherOrder) {
    // `le` is the little-endian form; the big-endian one is the same bytes reversed.
    struct Case { const char* name; uint64_t value; size_t n; std::string le; };
    // Only the n lowest bytes are kept: 0x1FF with n = 1 gives FF, and 0x1122334455 with n = 4
    // gives 55 44 33 22. n = 0 appends nothing.
    const Case cases[] = {
        {"one byte", 0x1FF, 1, "\xFF"s},
        {"two bytes", 0xBEEF, 2, "\xEF\xBE"s},
        {"four bytes, high bits dropped", 0x1122334455ull, 4, "\x55\x44\x33\x22"s},
        {"eight bytes", 0x0102030405060708ull, 8, "\x08\x07\x06\x05\x04\x03\x02\x01"s},
        {"zero bytes", 0x12, 0, ""s},
        {"zeros stay", 0, 4, "\0\0\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The big-endian expectation is the little-endian string reversed.
        const std::string be(c.le.rbegin(), c.le.rend());
        // Starting from "x" shows that the put functions append to out rather than replacing it.
        std::string out = "x";
        put_le(out, c.value, c.n);
        EXPECT_EQ(out, "x" + c.le);
        EXPECT_EQ(le_bytes(c.value, c.n), c.le);
        out = "x";
        put_be(out, c.value, c.n);
        EXPECT_EQ(out, "x" + be);
        EXPECT_EQ(be_bytes(c.value, c.n), be);
    }
}

TEST(ByteWriter, WhatIsWrittenReadsBackThroughTheReader) {
    std::string out;
    put_le16(out, 0xFFFE);
    // 0x80000001 has its top bit set, so the sign bit also has to survive the round trip.
    put_le32(out, 0x80000001u);
    put_le64(out, 0xFEDCBA9876543210ull);
    ByteReader in(out);
    EXPECT_EQ(in.u16le(), 0xFFFE);
    EXPECT_EQ(in.u32le(), 0x80000001u);
    EXPECT_EQ(in.u64le(), 0xFEDCBA9876543210ull);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(Saturating, SumsStopAtTheEndsOfTheRange) {
    constexpr int64_t most = INT64_MAX, least = INT64_MIN;
    struct Case { const char* name; int64_t a, b, sum, difference; };
    // 1 - INT64_MIN would be 2^63 + 1, past the top, so it clamps to INT64_MAX. 1 + INT64_MIN fits
    // as it is. -2 - INT64_MAX would go below the bottom and clamps to INT64_MIN.
    const Case cases[] = {
        {"in range", 5, -3, 2, 8},
        {"past the top", most, 1, most, most - 1},
        {"past the bottom", least, -1, least, least + 1},
        {"difference past the top", 1, least, least + 1, most},
        {"difference past the bottom", -2, most, most - 2, least},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saturating::add(c.a, c.b), c.sum);
        EXPECT_EQ(saturating::sub(c.a, c.b), c.difference);
    }
    EXPECT_EQ(saturating::add_unsigned(UINT64_MAX - 1, 1), UINT64_MAX);
    EXPECT_EQ(saturating::add_unsigned(UINT64_MAX - 1, 2), UINT64_MAX);
    EXPECT_EQ(saturating::add_unsigned(12, 30), 42u);
}

}  // namespace
}  // namespace rw
