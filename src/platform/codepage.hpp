#pragma once
// The character codecs: Windows-1252 (the 8-bit lists) and UTF-16 to and from UTF-8, which is
// what the model holds. The readers and writers reach them through platform/model_text.hpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Every byte of Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as
// Windows' own conversion does, so that the way back gives the same byte.
std::string cp1252_to_utf8(std::string_view text);

// UTF-8 to Windows-1252; nullopt when the text is not valid UTF-8 or holds a character the
// code page cannot hold.
std::optional<std::string> utf8_to_cp1252(std::string_view text);

// The code point of one Windows-1252 byte.
char32_t cp1252_code_point(unsigned char byte);

// The Windows-1252 byte of a code point, or nullopt when the code page has none (U+0081 and
// the other four C1 controls of the undefined bytes have theirs).
std::optional<unsigned char> cp1252_byte(char32_t code_point);

// One character of UTF-8 text: its code point and its length in bytes. Invalid UTF-8 (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value past U+10FFFF) reads as one
// byte with `valid` false, so a walk always moves on.
struct Utf8Char {
    char32_t code_point = 0;
    size_t length = 1;
    bool valid = true;
};
Utf8Char utf8_char_at(std::string_view text, size_t pos);

bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a code point (one up to U+10FFFF; a surrogate or a larger value
// appends U+FFFD).
void append_utf8(std::string& out, char32_t code_point);

// The characters of UTF-8 text; an invalid byte counts as one.
size_t utf8_length(std::string_view text);

// The first `count` characters of UTF-8 text, never ending inside one: how a name is cut to a
// length that a Windows-1252 list counts in bytes.
std::string_view utf8_prefix(std::string_view text, size_t count);

// The longest start of UTF-8 text that fits in `bytes` bytes without ending inside a character:
// how a name is cut for a field whose limit a UTF-8 format counts in bytes.
std::string_view utf8_prefix_within(std::string_view text, size_t bytes);

// Text that is meant to be UTF-8 but may not be (a list read with "load as UTF8 text", a value
// written by an older version): valid UTF-8 stays as it is, anything else is read as
// Windows-1252, the way those readers have always kept it.
std::string utf8_or_cp1252_to_utf8(std::string_view bytes);

// UTF-8 to Windows-1252 for a writer of an 8-bit list. Text that fits comes out exactly as
// utf8_to_cp1252 gives it; each character the code page lacks, and each byte of invalid UTF-8,
// becomes `replacement` (the '_' of the name cleaning) and is added to `lost`.
std::string encode_cp1252(std::string_view utf8, int64_t& lost, char replacement = '_');

// UTF-16 code units (two bytes each, little or big endian) to UTF-8. A surrogate without its
// partner becomes U+FFFD; an odd last byte is dropped.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian);

// UTF-8 to UTF-16 code units of the given byte order; invalid bytes become U+FFFD.
std::string utf8_to_utf16(std::string_view utf8, bool big_endian);

}  // namespace rw
