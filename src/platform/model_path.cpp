#include "platform/model_path.hpp"

#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// Start of the file name: after the last separator, or after "D:" of a drive-relative name.
size_t name_start(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (is_model_separator(path[i - 1])) return i;
    if (model_drive_letter(path)) return 2;
    return 0;
}

// Length of the UTF-8 sequence that `lead` begins; 1 for a byte that begins none.
size_t utf8_sequence_length(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

char model_drive_letter(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return 0;
    const char c = path[0];
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return 0;
}

std::string model_file_name(std::string_view path) { return std::string(path.substr(name_start(path))); }

std::string model_folder(std::string_view path) {
    const size_t start = name_start(path);
    if (start == 0) return {};
    std::string_view folder = path.substr(0, start);
    // Drop the separator before the name, but keep the one that makes "D:\" a root.
    const size_t root = path.size() >= 3 && path[1] == ':' ? 3 : 1;  // "D:\" and "?:\" are roots
    while (folder.size() > root && is_model_separator(folder.back())) folder.remove_suffix(1);
    return std::string(folder);
}

std::string model_extension(std::string_view path) {
    const std::string_view name = path.substr(name_start(path));
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string model_stem(std::string_view path) {
    const std::string_view name = path.substr(name_start(path));
    return std::string(name.substr(0, name.rfind('.')));
}

std::string model_change_extension(std::string_view path, std::string_view extension) {
    const size_t start = name_start(path);
    const size_t dot = path.substr(start).rfind('.');
    std::string out(dot == std::string_view::npos ? path : path.substr(0, start + dot));
    out += extension;
    return out;
}

std::string model_join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && !is_model_separator(out.back()))
        out += '\\';
    out += name;
    return out;
}

std::optional<std::string> host_name_to_model(std::string_view utf8_name) {
    if (utf8_name.find('\\') != std::string_view::npos) return std::nullopt;
    return utf8_to_model(utf8_name);
}

std::string host_text_for_display(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        size_t len = utf8_sequence_length(static_cast<unsigned char>(utf8[i]));
        if (i + len > utf8.size()) len = 1;
        if (auto c = utf8_to_model(utf8.substr(i, len))) {
            out += *c;
        } else {
            out += '?';
            // A malformed sequence costs one byte, so that what follows it still shows.
            for (size_t k = 1; k < len; ++k)
                if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) len = 1;
        }
        i += len;
    }
    return out;
}

}  // namespace rw
