#include "platform/model_text.hpp"

#include <algorithm>

#include "platform/codepage.hpp"

namespace rw {
namespace {

bool ascii(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

char model_char(char32_t code_point) {
    const auto byte = cp1252_byte(code_point);
    return byte ? static_cast<char>(*byte) : '?';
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

}  // namespace

std::string list_text_to_model(std::string_view bytes, bool utf_decode) {
    if (!utf_decode || ascii(bytes)) return std::string(bytes);
    if (auto decoded = utf8_to_cp1252(bytes)) return std::move(*decoded);
    return std::string(bytes);
}

std::string list_text_to_model(std::string&& bytes, bool utf_decode) {
    if (!utf_decode || ascii(bytes)) return std::move(bytes);
    return list_text_to_model(std::string_view(bytes), utf_decode);
}

std::string utf8_text_to_model(std::string_view utf8) {
    if (ascii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t k = 0; k < utf8.size();) {
        const Utf8Char c = utf8_char_at(utf8, k);
        if (!c.valid) return std::string(utf8);
        out += model_char(c.code_point);
        k += c.length;
    }
    return out;
}

std::string code_point_to_model(char32_t code_point) { return std::string(1, model_char(code_point)); }

std::string model_to_list_text(std::string_view text, int64_t& /*lost*/) { return std::string(text); }

size_t list_text_length(std::string_view text) { return text.size(); }

std::string_view list_text_prefix(std::string_view text, size_t characters) {
    return text.substr(0, characters);
}

void upper_case_first_character(std::string& text) {
    if (!text.empty()) text[0] = static_cast<char>(upper_cp1252(static_cast<unsigned char>(text[0])));
}

int compare_model_text_nocase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string model_to_utf8(std::string_view text) {
    if (ascii(text)) return std::string(text);
    return cp1252_to_utf8(text);
}

std::optional<std::string> utf8_to_model(std::string_view utf8) { return utf8_to_cp1252(utf8); }

}  // namespace rw
