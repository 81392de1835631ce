/*
 * Writes list lines and cleans names. write_line indents the text and re-encodes four Windows-1252
 * bytes, and write_list_line converts model text first. clean_name_utf8 runs the shared fill, trim
 * and remove steps, then replaces the characters a name may not hold.
 */
#include "model/text_output.hpp"

#include <algorithm>

#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw {

void write_line(ByteSink& out, uint8_t indent, bool newline, std::string_view text, bool utf_decode) {
    // Indent 2 puts six blanks in front of the text.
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

void write_list_line(ByteSink& out, uint8_t indent, bool newline, std::string_view model_text, bool utf_decode,
                     int64_t& lost) {
    write_line(out, indent, newline, model_to_list_text(model_text, lost), utf_decode);
}

namespace {

constexpr size_t name_limit = 180;

bool replaced_in_names(unsigned char b) {
    return (b >= 1 && b <= 30) || (b >= 128 && b <= 191) || b == '"' || b == '*' || b == '/' || b == ':' ||
           b == '<' || b == '>' || b == '\\' || b == '|';
}

// The first three steps, the same on bytes and on UTF-8 (every caller removes an ASCII character).
bool fill_trim_and_remove(std::string& text, char c, bool fill_empty_clip_names) {
    // An empty name with filling off returns false, and the caller leaves it untouched; "_empty"
    // goes on through the trim and removal like any other name.
    if (text.empty()) {
        if (!fill_empty_clip_names) return false;
        text = "_empty";
    }
    // A name of blanks only has no non-blank, so npos is clamped to the size and all of it is
    // erased.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    // Removing c before the cut means removed characters do not count toward name_limit.
    std::erase(text, c);
    return true;
}

}  // namespace

void clean_name(std::string& text, char c, bool fill_empty_clip_names) { clean_name_utf8(text, c, fill_empty_clip_names); }

void clean_name_utf8(std::string& text, char c, bool fill_empty_clip_names) {
    if (!fill_trim_and_remove(text, c, fill_empty_clip_names)) return;
    const std::string_view kept = utf8_prefix(text, name_limit);
    std::string out;
    out.reserve(kept.size());
    for (size_t i = 0; i < kept.size();) {
        const Utf8Char ch = utf8_char_at(kept, i);
        const auto byte = ch.valid ? cp1252_byte(ch.code_point) : std::nullopt;
        const bool c1_control = ch.code_point >= 0x80 && ch.code_point <= 0x9F;
        // A character with no Windows-1252 byte (Japanese, say) has no byte and is kept; one whose
        // Windows-1252 code is 0xB0 lies in 128 to 191 and becomes '_'.
        if (!ch.valid || c1_control || (byte && replaced_in_names(*byte))) out += '_';
        else out.append(kept.substr(i, ch.length));
        i += ch.length;
    }
    text = std::move(out);
}

}  // namespace rw
