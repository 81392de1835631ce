#include "platform/settings_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

// A settings file is a few kilobytes; anything far larger is not one.
constexpr size_t max_file_bytes = 16u << 20;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool istarts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_left(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

uint32_t hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    return static_cast<uint32_t>(ascii_lower(c) - 'a' + 10);
}

// Reads a quoted text at the start of `s` and moves `s` past its closing quote. Only \\ and \"
// are escapes; a backslash before anything else stays as it is. False when the text has no
// closing quote (a line cut short).
bool read_quoted(std::string_view& s, std::string& out) {
    if (s.empty() || s.front() != '"') return false;
    out.clear();
    size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[i + 1];
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return false;
}

std::string quote_text(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool is_our_key_line(std::string_view line) {
    line = trim_right(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    return iequals(line.substr(1, line.size() - 2), settings_key);
}

// "hex:", "hex(2):", "dword:" ...: a registry type name followed by a colon.
bool has_type_prefix(std::string_view data) {
    const size_t colon = data.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (char c : data.substr(0, colon)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '(' || c == ')';
        if (!ok) return false;
    }
    return true;
}

// The file's text, line by line; lines end with LF or CR LF.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line, bool& terminated) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        terminated = end != std::string_view::npos;
        if (!terminated) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = terminated ? end + 1 : text_.size();
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string errno_text(int error) { return std::generic_category().message(error); }

// Writes all bytes, going on after short writes and interruptions.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return (target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter++)))
        .string();
}

}  // namespace

void SettingsStore::parse(std::string_view text) {
    values_.clear();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    Lines lines(text);
    std::string_view line;
    bool terminated = false;
    bool in_our_key = false;
    std::string raw_name, text_value;
    while (lines.next(line, terminated)) {
        line = trim_left(line);
        if (line.starts_with('[')) {
            in_our_key = is_our_key_line(line);
            continue;
        }
        // Comments (";"), the default value ("@=") and anything else that is not a quoted name
        // fail here.
        if (!in_our_key || !read_quoted(line, raw_name)) continue;
        const auto name = utf8_to_model(raw_name);
        if (!name) continue;
        line = trim_left(line);
        if (!line.starts_with('=')) continue;
        std::string_view data = trim_right(trim_left(line.substr(1)));

        // A name that occurs twice takes the value of its last line, as a registry import does:
        // each line sets the value again.
        if (data.starts_with('"')) {
            std::string_view rest = data;
            if (!read_quoted(rest, text_value) || !trim_left(rest).empty()) continue;
            Value& v = slot(*name);
            if (is_valid_utf8(text_value)) {
                v.type = SettingsType::string;
                v.data = text_value;
            } else {
                v.type = SettingsType::other;
                v.data = std::string(data);
            }
        } else if (istarts_with(data, "dword:")) {
            const std::string_view digits = data.substr(6);
            // A last line without its line end may have been cut off in the middle of the
            // digits; there only the full eight that are always written count.
            const bool length_ok = terminated ? (!digits.empty() && digits.size() <= 8) : digits.size() == 8;
            bool digits_ok = length_ok;
            uint32_t number = 0;
            for (char c : digits) {
                if (!is_hex_digit(c)) digits_ok = false;
                else number = (number << 4) | hex_value(c);
            }
            if (!digits_ok) continue;
            Value& v = slot(*name);
            v.type = SettingsType::dword;
            v.dword = number;
            v.data.clear();
        } else if (data == "-") {
            // The import syntax for deleting a value.
            erase(*name);
        } else if (has_type_prefix(data)) {
            // Binary values may go on over several lines, each but the last ending with '\'.
            std::string joined(data);
            while (!joined.empty() && joined.back() == '\\' && terminated) {
                std::string_view more;
                if (!lines.next(more, terminated)) break;
                joined.pop_back();
                joined += trim_right(trim_left(more));
            }
            if (!joined.empty() && joined.back() == '\\') continue;  // cut off mid-value
            Value& v = slot(*name);
            v.type = SettingsType::other;
            v.data = std::move(joined);
        }
    }
}

std::string SettingsStore::to_text() const {
    std::string out = "REGEDIT4\r\n\r\n[";
    out += settings_key;
    out += "]\r\n";
    for (const auto& v : values_) {
        // A line break cannot stand inside a value line; such a value is left out and reads
        // back as missing.
        if (has_line_break(v.name)) continue;
        std::string data;
        switch (v.type) {
        case SettingsType::dword: {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%08x", v.dword);
            data = std::string("dword:") + digits;
            break;
        }
        case SettingsType::string:
            if (has_line_break(v.data)) continue;
            data = quote_text(v.data);
            break;
        case SettingsType::other:
            data = v.data;
            break;
        }
        out += quote_text(model_to_utf8(v.name));
        out += '=';
        out += data;
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}

std::string SettingsStore::load(const std::string& path) {
    values_.clear();
    // Without waiting: a pipe in the settings file's place would hold the start for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {};  // first start: nothing stored yet
        return "cannot read the settings file " + path + ": " + errno_text(error);
    }
    std::string text;
    std::string problem;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = errno_text(errno);
    } else if (S_ISDIR(st.st_mode)) {
        problem = "it is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "it is not a regular file (a pipe, a device or a socket)";
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                problem = errno_text(errno);
                break;
            }
            if (n == 0) break;
            if (text.size() + static_cast<size_t>(n) > max_file_bytes) {
                problem = "larger than " + std::to_string(max_file_bytes >> 20) + " MiB";
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!problem.empty()) return "cannot read the settings file " + path + ": " + problem;
    parse(text);
    return {};
}

std::string SettingsStore::save(const std::string& path) const {
    fs::path target(path);
    std::error_code ec;
    // A settings file that is a link (kept with the user's other configuration files) stays a
    // link: the new file replaces the file it points to.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (target.filename().empty()) return "cannot write the settings file " + path + ": no file name";
    if (target.parent_path().empty()) target = fs::path(".") / target;
    const fs::path folder = target.parent_path();
    const auto fail = [&](const std::string& why) { return "cannot write the settings file " + path + ": " + why; };

    ec.clear();
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create the folder " + folder.string() + ": " + ec.message());

    const std::string temp = temporary_name(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno_text(errno));
    // The new file keeps the access rights of the old one.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

    std::string problem;
    if (!write_all(fd, to_text()) || ::fsync(fd) != 0) problem = errno_text(errno);
    if (::close(fd) != 0 && problem.empty()) problem = errno_text(errno);
    if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0) problem = errno_text(errno);
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return fail(problem);
    }
    // The rename itself reaches the disk with the folder; without this a crash could bring the
    // old file back. Best effort: some file systems refuse to sync a folder.
    const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        (void)::fsync(dir_fd);
        ::close(dir_fd);
    }
    return {};
}

const SettingsStore::Value* SettingsStore::find(std::string_view name) const {
    for (const auto& v : values_)
        if (iequals(v.name, name)) return &v;
    return nullptr;
}

SettingsStore::Value& SettingsStore::slot(std::string_view name) {
    for (auto& v : values_)
        if (iequals(v.name, name)) return v;
    Value v;
    v.name = std::string(name);
    values_.push_back(std::move(v));
    return values_.back();
}

std::optional<uint32_t> SettingsStore::get_dword(std::string_view name) const {
    const Value* v = find(name);
    if (!v || v->type != SettingsType::dword) return std::nullopt;
    return v->dword;
}

std::optional<std::string> SettingsStore::get_string(std::string_view name) const {
    const Value* v = find(name);
    if (!v || v->type != SettingsType::string) return std::nullopt;
    return utf8_to_model(v->data);
}

std::optional<std::string> SettingsStore::get_string_utf8(std::string_view name) const {
    const Value* v = find(name);
    if (!v || v->type != SettingsType::string) return std::nullopt;
    return v->data;
}

std::optional<SettingsType> SettingsStore::type(std::string_view name) const {
    const Value* v = find(name);
    if (!v) return std::nullopt;
    return v->type;
}

void SettingsStore::set_dword(std::string_view name, uint32_t value) {
    Value& v = slot(name);
    v.type = SettingsType::dword;
    v.dword = value;
    v.data.clear();
}

void SettingsStore::set_string(std::string_view name, std::string_view text) {
    Value& v = slot(name);
    v.type = SettingsType::string;
    v.data = model_to_utf8(text);
}

void SettingsStore::set_string_utf8(std::string_view name, std::string_view text) {
    Value& v = slot(name);
    v.type = SettingsType::string;
    v.data = is_valid_utf8(text) ? std::string(text) : cp1252_to_utf8(text);
}

bool SettingsStore::erase(std::string_view name) {
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (iequals(it->name, name)) {
            values_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> SettingsStore::names() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& v : values_) out.push_back(v.name);
    return out;
}

std::string settings_file_path() {
    if (const char* p = std::getenv("RW_SETTINGS"); p && *p) return p;
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directory rules say.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        return (fs::path(x) / "reelwrangler" / "settings.reg").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    else home = ".";
    return (fs::path(home) / ".config" / "reelwrangler" / "settings.reg").string();
}

}  // namespace rw
