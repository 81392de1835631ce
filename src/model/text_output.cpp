#include "model/text_output.hpp"

#include <algorithm>

namespace rw {

void write_line(ByteSink& out, uint8_t indent, bool newline, std::string_view text, bool utf_decode) {
    out.append(std::string(3 * static_cast<size_t>(indent), ' '));
    if (utf_decode) {
        out.append(text);
    } else {
        // Š, š, Ÿ and § only; the rest of Windows-1252 goes out as it is.
        for (const char ch : text) {
            switch (static_cast<unsigned char>(ch)) {
            case 0x8A: out.append("\xC5\xA0"); break;
            case 0x9A: out.append("\xC5\xA1"); break;
            case 0x9F: out.append("\xC5\xB8"); break;
            case 0xA7: out.append("\xC2\xA7"); break;
            default: out.put(ch); break;
            }
        }
    }
    if (newline) out.append("\r\n");
}

void clean_name(std::string& text, char c, bool fill_empty_clip_names) {
    if (text.empty()) {
        if (!fill_empty_clip_names) return;
        text = "_empty";
    }
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    std::erase(text, c);
    if (text.size() > 180) text.resize(180);
    for (char& ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        const bool replaced = (b >= 1 && b <= 30) || (b >= 128 && b <= 191) || b == '"' || b == '*' ||
                              b == '/' || b == ':' || b == '<' || b == '>' || b == '\\' || b == '|';
        if (replaced) ch = '_';
    }
}

}  // namespace rw
