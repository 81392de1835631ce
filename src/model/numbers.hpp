#pragma once
// Number and byte-order helpers the list readers share: the leading integer or decimal of a
// field, byte swapping for big-endian integers, the eight-digit hexadecimal form of the Pro Tools
// volume serials, and text reversal.
//
// None of them fails on bad text. A text that is not (only) a number reads as the number in
// front of the first character that does not belong to it, or 0, and the optional `io_result`
// receives the 1-based position of that character; it receives 0 when the whole text was read.

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {

// The leading integer of a text: leading blanks, an optional '+' or '-', then digits; reading
// stops at the first other character. A text that still runs 20 or more characters once its
// trailing non-digits are gone is cut to its last 18 characters first, so that an overlong
// number keeps its low digits (and loses its sign) instead of overflowing. A 19-digit number
// past the 64-bit range stops in front of the digit that would overflow and sets io_result.
// No leading number gives 0.
int64_t parse_int64_text(std::string_view text, int* io_result = nullptr);

// The decimal text of the leading integer, as parse_int64_text reads it ("0" when there is none).
std::string leading_integer_text(std::string_view text, int* io_result = nullptr);

// A decimal number: leading blanks, sign, digits with an optional '.' fraction and an optional
// exponent. When the reading stops at a ',' that comma is taken as the decimal point and the text
// is read once more, so "-3,5" is -3.5. A number too large for a double gives 0 and sets io_result.
double parse_decimal(std::string_view text, int* io_result = nullptr);

// n = 1: the low byte; 2: the low two bytes exchanged; 3: the low three bytes reversed;
// 4: all four bytes reversed. Any other n gives 0.
uint32_t swap_bytes(uint32_t value, int n);

// Eight hexadecimal digits, two per byte, first byte first; the four bytes form a little-endian
// value ("11223344" -> 0x44332211). A missing or non-hexadecimal digit counts as 0 and sets
// io_result to its position; characters after the eighth are not read.
uint32_t hex_to_int32(std::string_view text, int* io_result = nullptr);
// The reverse: always eight upper-case digits, the low byte first.
std::string int32_to_hex(uint32_t value);

// The bytes of a text in reverse order.
std::string reverse_text(std::string_view text);

}  // namespace rw
