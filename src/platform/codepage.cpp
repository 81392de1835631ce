/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 byte strings, all held in std::string.
 * Every UTF-8 walk goes through utf8_char_at, which returns a code point, a byte length and a
 * validity flag, and always advances at least one byte, so invalid input never stalls a loop.
 * Encoders emit through append_utf8 or append_utf16. The Windows-1252 side rests on one constant
 * 32-entry table for bytes 0x80..0x9F: cp1252_code_point reads it forwards and cp1252_byte
 * searches it backwards, and every other byte equals its code point.
 */
#include "platform/codepage.hpp"

#include <array>

namespace rw {
namespace {

// 0x80..0x9F; the undefined bytes map to the C1 control of the same number.
constexpr std::array<char32_t, 32> high_table = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t replacement_character = 0xFFFD;

// True for empty text; it lets encode_cp1252 return its input unchanged when no byte has the high
// bit set.
bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Writes one 16-bit unit as two bytes, high byte first when big_endian; e.g. 0x00E9 gives 0x00
// 0xE9 big endian and 0xE9 0x00 little endian.
void append_utf16(std::string& out, char16_t unit, bool big_endian) {
    const auto hi = static_cast<char>(unit >> 8);
    const auto lo = static_cast<char>(unit & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
}

}  // namespace

char32_t cp1252_code_point(unsigned char byte) {
    // Only the 32 bytes 0x80..0x9F need the table: byte 0x80 reads entry 0 and byte 0x9F reads
    // entry 31.
    if (byte >= 0x80 && byte < 0xA0) return high_table[byte - 0x80];
    return byte;
}

std::optional<unsigned char> cp1252_byte(char32_t cp) {
    // Code points below 0x80 and from 0xA0 to 0xFF are the byte of the same value, so no look-up
    // is needed.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    // Otherwise the 32 entries are searched in order, and the index found plus 0x80 is the byte; a
    // code point in none of them has no byte.
    for (size_t i = 0; i < high_table.size(); ++i)
        if (high_table[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so U+FFFD is written in their place.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = replacement_character;
    // The byte count follows the range: 1 up to U+007F, 2 up to U+07FF, 3 up to U+FFFF, 4 beyond;
    // e.g. U+00E9 becomes 0xC3 0xA9 (0xC0 | 0x03, then 0x80 | 0x29).
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

Utf8Char utf8_char_at(std::string_view text, size_t pos) {
    // The fallback result is the lead byte alone as the code point, with length 1 and not valid,
    // so a caller skips exactly one byte; pos must be below text.size().
    const Utf8Char invalid{static_cast<unsigned char>(text[pos]), 1, false};
    const auto b0 = static_cast<unsigned char>(text[pos]);
    char32_t cp;
    size_t len;
    if (b0 < 0x80) return {b0, 1, true};
    // The top bits of the lead byte give the sequence length and the bits it contributes; a
    // continuation byte (10xxxxxx), or 0xF8 and above, in lead position is invalid.
    if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; len = 2; }
    else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; len = 3; }
    else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; len = 4; }
    else return invalid;
    // A sequence cut off by the end of the text is invalid, and only its lead byte is consumed.
    if (pos + len > text.size()) return invalid;
    // Each continuation byte must be 10xxxxxx and adds six bits; e.g. 0xE4 0xB8 0x80 builds 0x4,
    // then 0x138, then 0x4E00.
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + k]);
        if ((b & 0xC0) != 0x80) return invalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not valid UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return invalid;
    return {cp, len, true};
}

// True for empty text; it stops at the first invalid sequence.
bool is_valid_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_char_at(text, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

size_t utf8_length(std::string_view text) {
    size_t n = 0;
    // Each step advances by one character's length, and an invalid byte counts as one character of
    // length 1.
    for (size_t i = 0; i < text.size(); ++n) i += utf8_char_at(text, i).length;
    return n;
}

std::string_view utf8_prefix(std::string_view text, size_t count) {
    size_t i = 0;
    // Stops after count characters or at the end of the text, so a count past the length returns
    // the whole text and zero returns an empty view.
    for (size_t n = 0; n < count && i < text.size(); ++n) i += utf8_char_at(text, i).length;
    return text.substr(0, i);
}

std::string_view utf8_prefix_within(std::string_view text, size_t bytes) {
    size_t i = 0;
    while (i < text.size()) {
        // A character is taken only if its last byte still falls within the limit; e.g. with bytes
        // = 4, "ab" followed by a 3-byte character gives "ab", because that character would end at
        // byte 5.
        const size_t next = i + utf8_char_at(text, i).length;
        if (next > bytes) break;
        i = next;
    }
    return text.substr(0, i);
}

std::string cp1252_to_utf8(std::string_view text) {
    // Runs of ASCII are the same in both and are copied whole.
    std::string out;
    // Each input byte becomes at least one output byte, so the output is never smaller than the
    // input.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Scans to the next byte of 0x80 or above and copies the ASCII run before it in one
        // append.
        size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
        out.append(text.data() + i, ascii - i);
        if (ascii == text.size()) break;
        // Only this single non-ASCII byte is converted, and the scan then resumes right after it.
        append_utf8(out, cp1252_code_point(static_cast<unsigned char>(text[ascii])));
        i = ascii + 1;
    }
    return out;
}

std::optional<std::string> utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_char_at(text, i);
        // The whole conversion fails on the first invalid sequence or unmappable character;
        // nothing is replaced.
        if (!c.valid) return std::nullopt;
        const auto byte = cp1252_byte(c.code_point);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += c.length;
    }
    return out;
}

std::string utf8_or_cp1252_to_utf8(std::string_view bytes) {
    // Valid UTF-8, pure ASCII included, is returned unchanged; otherwise every byte is read as
    // Windows-1252, which cannot fail.
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return cp1252_to_utf8(bytes);
}

std::string encode_cp1252(std::string_view utf8, int64_t& lost, char replacement) {
    // ASCII text is identical in both encodings.
    if (is_ascii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Char c = utf8_char_at(utf8, i);
        // An invalid byte and an unmappable character each yield one replacement and one increment
        // of lost. lost is added to and never reset, and each byte of a broken sequence is
        // replaced on its own.
        const auto byte = c.valid ? cp1252_byte(c.code_point) : std::nullopt;
        if (byte) {
            out += static_cast<char>(*byte);
        } else {
            out += replacement;
            ++lost;
        }
        i += c.length;
    }
    return out;
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    // Integer division leaves an odd trailing byte out of the unit count, so it is ignored.
    const size_t units = bytes.size() / 2;
    auto unit_at = [&](size_t k) {
        const auto a = static_cast<unsigned char>(bytes[2 * k]);
        const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return static_cast<char32_t>(big_endian ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    out.reserve(units);
    for (size_t k = 0; k < units; ++k) {
        const char32_t u = unit_at(k);
        // A high surrogate pairs only with an immediately following low surrogate; e.g. 0xD83D
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char32_t low = unit_at(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low surrogate just consumed.
                ++k;
                continue;
            }
        }
        // A lone or unpaired surrogate becomes U+FFFD; any other unit is its own code point.
        append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? replacement_character : u);
    }
    return out;
}

std::string utf8_to_utf16(std::string_view utf8, bool big_endian) {
    std::string out;
    out.reserve(2 * utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Char c = utf8_char_at(utf8, i);
        // Invalid bytes become U+FFFD one byte at a time, following the one-byte step of
        // utf8_char_at.
        const char32_t cp = c.valid ? c.code_point : replacement_character;
        // Code points above U+FFFF split into a high and a low surrogate, the reverse of
        // utf16_to_utf8; e.g. U+1F600 gives 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            append_utf16(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), big_endian);
            append_utf16(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), big_endian);
        } else {
            append_utf16(out, static_cast<char16_t>(cp), big_endian);
        }
        i += c.length;
    }
    return out;
}

}  // namespace rw
