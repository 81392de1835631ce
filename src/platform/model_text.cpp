#include "platform/model_text.hpp"

#include <algorithm>

#include "platform/codepage.hpp"

namespace rw {
namespace {

bool ascii(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Upper case of one Windows-1252 letter, as the system's own upper-casing gives it.
unsigned char upper_cp1252(unsigned char b) {
    if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<unsigned char>(b - 0x20);
    switch (b) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return b;
    }
}

// Windows-1252 case folding to lower case: ASCII, the Latin-1 letters (not × and ß) and the
// four pairs that the code page keeps in 0x80..0x9F.
unsigned char fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return c;
    }
}

// The sort key of one character: the folded Windows-1252 byte where the code page has the
// character, so that such text keeps the order of the code page; every other character after
// all of those, by code point; a byte that is not UTF-8 last.
uint32_t sort_key(const Utf8Char& c) {
    if (!c.valid) return 0x110000u + 0x100u;
    if (const auto byte = cp1252_byte(c.code_point)) return fold(*byte);
    return 0x100u + static_cast<uint32_t>(c.code_point);
}

}  // namespace

std::string list_text_to_model(std::string_view bytes, bool utf_decode) {
    if (ascii(bytes)) return std::string(bytes);
    return utf_decode ? utf8_or_cp1252_to_utf8(bytes) : cp1252_to_utf8(bytes);
}

std::string list_text_to_model(std::string&& bytes, bool utf_decode) {
    if (ascii(bytes)) return std::move(bytes);
    return list_text_to_model(std::string_view(bytes), utf_decode);
}

std::string utf8_text_to_model(std::string_view utf8) { return utf8_or_cp1252_to_utf8(utf8); }

std::string code_point_to_model(char32_t code_point) {
    std::string out;
    append_utf8(out, code_point);
    return out;
}

std::string model_to_list_text(std::string_view text, int64_t& lost) { return encode_cp1252(text, lost); }

size_t list_text_length(std::string_view text) { return utf8_length(text); }

std::string_view list_text_prefix(std::string_view text, size_t characters) { return utf8_prefix(text, characters); }

void upper_case_first_character(std::string& text) {
    if (text.empty()) return;
    const Utf8Char c = utf8_char_at(text, 0);
    if (!c.valid) return;
    const auto byte = cp1252_byte(c.code_point);
    if (!byte) return;
    const unsigned char upper = upper_cp1252(*byte);
    if (upper == *byte) return;
    text.replace(0, c.length, cp1252_to_utf8(std::string(1, static_cast<char>(upper))));
}

int compare_model_text_nocase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const Utf8Char x = utf8_char_at(a, i), y = utf8_char_at(b, j);
        const uint32_t kx = sort_key(x), ky = sort_key(y);
        if (kx != ky) return kx < ky ? -1 : 1;
        i += x.length;
        j += y.length;
    }
    const bool a_left = i < a.size(), b_left = j < b.size();
    return a_left == b_left ? 0 : (a_left ? 1 : -1);
}

std::string model_to_utf8(std::string_view text) { return std::string(text); }

std::optional<std::string> utf8_to_model(std::string_view utf8) {
    if (!is_valid_utf8(utf8)) return std::nullopt;
    return std::string(utf8);
}

}  // namespace rw
