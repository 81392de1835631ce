/*
 * Implements ByteReader's bounds checks and reads, plus free helpers that rebuild float values
 * from their raw bits and turn them into integers. Every read goes through have(), which calls
 * fail() on a short read, so a failed reader sits at its end and each later read returns zero or
 * empty. sub() gives a child over the same buffer whose base_ keeps absolute offsets right. The
 * float readers take raw words, rebuild the value with ldexp, then whole_number or
 * scaled_time_units decide whether it fits 64 bits.
 */
#include "model/byte_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace rw {

void ByteReader::fail() {
    // Only the first failure records its offset, so fail_offset_ keeps pointing at the first short
    // read.
    if (ok_) fail_offset_ = base_ + pos_;
    ok_ = false;
    // Moving to the end makes remaining() zero, so a loop on remaining() ends.
    pos_ = size_;
}

bool ByteReader::have(uint64_t n) {
    // Taking n as 64 bits lets a huge count from a file fail here instead of wrapping when it is
    // cast to size_t.
    if (ok_ && n <= remaining()) return true;
    fail();
    return false;
}

void ByteReader::seek(size_t offset) {
    if (!ok_) return;
    // An offset equal to size_ is allowed and leaves zero bytes remaining.
    if (offset > size_) {
        fail();
        return;
    }
    pos_ = offset;
}

void ByteReader::skip(uint64_t n) {
    if (have(n)) pos_ += static_cast<size_t>(n);
}

std::string_view ByteReader::bytes(uint64_t n) {
    if (!have(n)) return {};
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return out;
}

ByteReader ByteReader::sub(uint64_t n) {
    ByteReader child;
    child.base_ = base_ + pos_;
    // The child's base_ is set before the check, so a failed child still reports where its range
    // would have begun.
    if (!have(n)) {
        child.fail_offset_ = child.base_;
        child.ok_ = false;
        return child;
    }
    child.data_ = data_ + pos_;
    child.size_ = static_cast<size_t>(n);
    pos_ += static_cast<size_t>(n);
    return child;
}

std::optional<size_t> ByteReader::find(std::string_view needle) const {
    // An empty needle, or one longer than what remains, gives nullopt without searching.
    if (!ok_ || needle.empty() || needle.size() > remaining()) return std::nullopt;
    const auto* first = reinterpret_cast<const char*>(data_ + pos_);
    const auto* last = reinterpret_cast<const char*>(data_ + size_);
    const auto* hit = std::search(first, last, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    if (hit == last) return std::nullopt;
    // The result counts from this reader's start: a hit 3 bytes past pos_ 10 gives 13, ready for
    // seek().
    return pos_ + static_cast<size_t>(hit - first);
}

uint8_t ByteReader::u8() {
    if (!have(1)) return 0;
    return data_[pos_++];
}

uint64_t ByteReader::uint_n(size_t n, bool big_endian) {
    // A count above 8 would shift bytes past 64 bits.
    if (n > 8) {
        fail();
        return 0;
    }
    if (!have(n)) return 0;
    uint64_t value = 0;
    for (size_t k = 0; k < n; ++k) {
        const uint64_t b = data_[pos_ + k];
        // Example: bytes 01 02 with n = 2 give 0x0102 big-endian and 0x0201 little-endian.
        value |= big_endian ? b << (8 * (n - 1 - k)) : b << (8 * k);
    }
    pos_ += n;
    return value;
}

std::string ByteReader::counted_string8() {
    const uint8_t n = u8();
    // After a short length read n is 0, and bytes() still returns empty because a failed reader
    // refuses every count.
    return std::string(bytes(n));
}

std::string ByteReader::counted_string16be() {
    const uint16_t n = u16be();
    return std::string(bytes(n));
}

std::string ByteReader::counted_string32be() {
    const uint32_t n = u32be();
    return std::string(bytes(n));
}

std::string ByteReader::counted_field(size_t field) {
    const uint8_t n = u8();
    // The whole field is consumed even when the length byte is smaller: L = 3 with field 8 gives 3
    // characters and moves 9 bytes in all.
    const std::string_view f = bytes(field);
    return std::string(f.substr(0, std::min<size_t>(n, f.size())));
}

std::string ByteReader::zero_terminated_string() {
    if (!ok_) return {};
    // The search covers only the remaining bytes; without a zero among them the reader fails.
    const void* zero = std::memchr(data_ + pos_, 0, remaining());
    if (!zero) {
        fail();
        return {};
    }
    const auto n = static_cast<size_t>(static_cast<const unsigned char*>(zero) - (data_ + pos_));
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    // The extra 1 steps over the zero byte itself.
    pos_ += n + 1;
    return out;
}

std::string ByteReader::fixed_string(uint64_t n) {
    const std::string_view f = bytes(n);
    // find gives npos when the field has no zero, and min turns that into the whole field.
    return std::string(f.substr(0, std::min(f.find('\0'), f.size())));
}

std::string ByteReader::read_stream_text(uint64_t n) {
    std::string_view f = bytes(n);
    // Only one trailing zero is dropped; earlier zeros stay in the text.
    if (!f.empty() && f.back() == '\0') f.remove_suffix(1);
    return std::string(f);
}

std::optional<int64_t> ByteReader::read_be_float32_as_int(bool swap) {
    if (!have(4)) return std::nullopt;  // half a number is not read at all
    // Without swap each word is little-endian, but the first word read is still the high one.
    const uint16_t first = swap ? u16be() : u16le();
    const uint16_t second = swap ? u16be() : u16le();
    if (!ok_) return std::nullopt;
    return whole_number(float32_from_words(first, second));
}

std::optional<int64_t> ByteReader::read_be_float64_scaled() {
    const uint64_t bits = u64be();
    if (!ok_) return std::nullopt;
    return scaled_time_units(float64_from_bits(bits));
}

double float32_from_words(uint16_t first, uint16_t second) {
    const bool negative = (first & 0x8000u) != 0;
    const int exponent = (first >> 7) & 0xFF;
    // Example: first 0x3F80 and second 0 give exponent 127 and mantissa 0, so the value is 1.0.
    const uint32_t mantissa = (uint32_t{first} & 0x7Fu) * 65536u + second;
    // Only an all-zero exponent and mantissa gives zero, and a set sign bit is dropped in that
    // case.
    if (exponent == 0 && mantissa == 0) return 0.0;
    // Exact in double: 24 significant bits and a small exponent.
    const double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -23), exponent - 127);
    return negative ? -value : value;
}

double float64_from_bits(uint64_t bits) {
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0 && mantissa == 0) return 0.0;
    // 1 + m / 2^52 has 53 significant bits and is exact; ldexp only moves the exponent
    // (exponent 2047 gives infinity, which the callers refuse).
    const double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -52), exponent - 1023);
    return negative ? -value : value;
}

std::optional<int64_t> whole_number(double value) {
    // 2^63 itself does not fit; -2^63 does.
    if (!std::isfinite(value) || value != std::trunc(value) || value >= 0x1p63 || value < -0x1p63)
        return std::nullopt;
    // Example: 3.0 gives 3, while 2.5 and NaN give nullopt.
    return static_cast<int64_t>(value);
}

std::optional<int64_t> scaled_time_units(double value) {
    double product = value * 100000.0;
    // A NaN input or a product that overflowed to infinity stops here.
    if (!std::isfinite(product)) return std::nullopt;
    // From 1e15 on, 15 significant digits no longer reach the units, so the product is only
    // truncated.
    if (std::fabs(product) < 1e15) {
        // The integer part of the decimal text of the product: 15 significant digits, so that a
        // product of 28999.999999999996 (0.29 s) counts as 29000. to_chars/from_chars do not
        // depend on the locale's decimal separator.
        char text[40];
        const auto written = std::to_chars(text, text + sizeof text, product, std::chars_format::scientific, 14);
        if (written.ec == std::errc()) {
            double rounded = product;
            // When parsing fails, rounded keeps the unrounded product.
            std::from_chars(text, written.ptr, rounded);
            product = rounded;
        }
    }
    product = std::trunc(product);
    // The same bounds as whole_number: 2^63 does not fit int64, -2^63 does.
    if (product >= 0x1p63 || product < -0x1p63) return std::nullopt;
    return static_cast<int64_t>(product);
}

}  // namespace rw
