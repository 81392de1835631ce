#pragma once
// The one bounds-checked reader that every binary format goes through.
//
// A short read is an error, never data: a read that needs more bytes than remain marks the
// reader failed, returns 0 (or an empty text), and moves the position to the end, so a loop that
// tests remaining() or ok() always ends. The failure is sticky: every later read fails too and
// ok() stays false, so a reader may read a whole record and test ok() once, before it uses any
// of the values. fail_offset() tells where the first short read began, for the message.
//
// A size or count taken from the file is a claim: compare it with remaining() (or let skip(),
// bytes() or sub() refuse it) before allocating or looping on it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rw {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::string_view bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
    // The reader does not own its bytes: a temporary string would be gone before the first read.
    explicit ByteReader(std::string&&) = delete;

    bool ok() const { return ok_; }
    size_t offset() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    // Offset in the outermost reader (a child made by sub() counts from its own start).
    size_t absolute_offset() const { return base_ + pos_; }
    // Absolute offset of the first short read; meaningful only when !ok().
    size_t fail_offset() const { return fail_offset_; }

    // Moves to an offset inside this reader; an offset past the end fails the reader.
    void seek(size_t offset);
    // Steps over n bytes; more than remain fails the reader. 0 is allowed and does nothing.
    void skip(uint64_t n);
    // The next n bytes without copying them (valid while the buffer lives).
    std::string_view bytes(uint64_t n);
    // A reader over the next n bytes; this reader steps past them. More than remain fails both.
    ByteReader sub(uint64_t n);
    // The first offset at or after the current one where `needle` begins; nullopt when it does
    // not occur. The position does not move.
    std::optional<size_t> find(std::string_view needle) const;

    uint8_t u8();
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16le() { return static_cast<uint16_t>(uint_n(2, false)); }
    uint16_t u16be() { return static_cast<uint16_t>(uint_n(2, true)); }
    uint32_t u32le() { return static_cast<uint32_t>(uint_n(4, false)); }
    uint32_t u32be() { return static_cast<uint32_t>(uint_n(4, true)); }
    uint64_t u64le() { return uint_n(8, false); }
    uint64_t u64be() { return uint_n(8, true); }
    int16_t i16le() { return static_cast<int16_t>(u16le()); }
    int16_t i16be() { return static_cast<int16_t>(u16be()); }
    int32_t i32le() { return static_cast<int32_t>(u32le()); }
    int32_t i32be() { return static_cast<int32_t>(u32be()); }
    int64_t i64le() { return static_cast<int64_t>(u64le()); }
    int64_t i64be() { return static_cast<int64_t>(u64be()); }
    // An unsigned integer of 0 to 8 bytes (a count above 8 fails the reader).
    uint64_t uint_n(size_t n, bool big_endian);

    // One length byte, then that many characters.
    std::string counted_string8();
    // A 16- or 32-bit big-endian length, then that many characters.
    std::string counted_string16be();
    std::string counted_string32be();
    // One length byte L and a field of `field` bytes after it: the first min(L, field)
    // characters; the whole field is consumed, so fill bytes never shift the next value.
    std::string counted_field(size_t field);
    // Characters up to a zero byte, which is consumed. No zero before the end fails the reader.
    std::string zero_terminated_string();
    // A fixed field of n bytes; the text ends at its first zero byte.
    std::string fixed_string(uint64_t n);
    // n bytes as text; a zero last byte is dropped.
    std::string read_stream_text(uint64_t n);

    // A single-precision number from two 16-bit words, the first word high; with `swap` each
    // word is stored big-endian, without it little-endian. The value must be a whole number that
    // fits 64 bits: anything else (a fraction, a value past 2^63) gives nullopt while the reader
    // stays ok(), so the caller reports a conversion error. A short read gives nullopt and !ok().
    std::optional<int64_t> read_be_float32_as_int(bool swap);
    // A big-endian double: the integer part of value × 100000. The product is first rounded to
    // 15 significant digits (the precision the value's decimal text has), then truncated toward
    // zero, so 0.29 s gives 29000 and not 28999. A product past the 64-bit range gives nullopt
    // while the reader stays ok(); a short read gives nullopt and !ok().
    std::optional<int64_t> read_be_float64_scaled();

private:
    // Checks that n bytes remain; otherwise fails the reader.
    bool have(uint64_t n);
    void fail();

    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    size_t base_ = 0;
    size_t fail_offset_ = 0;
    bool ok_ = true;
};

// The value of a single-precision number given as its two 16-bit words, first word high:
// sign bit 15 of the first word, exponent bits 14..7, mantissa the low 7 bits × 65536 plus the
// second word; exponent and mantissa 0 give 0, otherwise sign × 2^(e − 127) × (1 + m / 2^23).
double float32_from_words(uint16_t first, uint16_t second);
// The same for a double given as its 64 bits (sign, 11-bit exponent, 52-bit mantissa).
double float64_from_bits(uint64_t bits);
// A whole number that fits 64 bits, or nullopt.
std::optional<int64_t> whole_number(double value);
// The integer part of value × 100000 as read_be_float64_scaled takes it, or nullopt.
std::optional<int64_t> scaled_time_units(double value);

}  // namespace rw
