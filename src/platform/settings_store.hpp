#pragma once
// The named values that hold the program's preferences, kept in one text file in the format of
// a Windows registry export, so that the file reads like the registry key it stands for and a
// user can edit it by hand:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\software\mirabeat\Reelwrangler\6]
//   "edit_clear"=dword:00000001
//   "source_path"="D:\\Lists"
//
// Only values under that key count. Each value is a 32-bit number (dword) or a text; texts
// escape backslash and double quote as \\ and \" (a backslash before any other character is
// taken as it stands, which forgives a hand-typed "D:\Lists"). The file is UTF-8 without a
// byte-order mark and its lines end with CR LF; either line end is read, and so is a leading
// byte-order mark. Text values are handed out as model text, which is UTF-8 as well.
//
// Value names compare without regard to case (ASCII letters), as registry value names do.
// Values keep the order in which they were first set or read, so that saving the same values
// gives the same file.
//
// Nothing here throws: a damaged file gives what could be read, and file errors come back as
// text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// The registry key the file stands for, as written on the key line.
inline constexpr std::string_view settings_key = "HKEY_CURRENT_USER\\software\\mirabeat\\Reelwrangler\\6";

enum class SettingsType {
    dword,
    string,
    // Anything else that is a well-formed value line: other registry types ("hex:", "hex(2):" ...)
    // and texts that are not valid UTF-8. Kept and written back as they stood, but neither
    // getter gives them.
    other,
};

class SettingsStore {
public:
    // Replaces the values by those of a file's text. Lines that do not parse are passed over.
    void parse(std::string_view file_text);
    // The whole file text.
    std::string to_text() const;

    // Replaces the values by those of the file at `path`. A missing file gives an empty store and
    // no error; a file that cannot be read gives an empty store and a text that says why.
    std::string load(const std::string& path);
    // Writes the whole file through a temporary file in the same folder that is flushed to the
    // disk and renamed over the old file; the folder is created when missing. On failure the old
    // file stays as it was, the temporary file is removed and the result says why (empty on
    // success).
    std::string save(const std::string& path) const;

    // nullopt when the value is missing or of another type.
    std::optional<uint32_t> get_dword(std::string_view name) const;
    // The text as model text (UTF-8, as the file keeps it); nullopt when missing or of another
    // type.
    std::optional<std::string> get_string(std::string_view name) const;
    // The text as it stands in the file (UTF-8), for values that hold host text; nullopt when
    // missing or of another type.
    std::optional<std::string> get_string_utf8(std::string_view name) const;
    std::optional<SettingsType> type(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }

    // Setting a value that exists (in any case of its name) replaces it in its place and keeps
    // the name's spelling as first given.
    void set_dword(std::string_view name, uint32_t value);
    // `text` is model text (UTF-8).
    void set_string(std::string_view name, std::string_view text);
    // `text` is host text (UTF-8); text that is not valid UTF-8 is taken as Windows-1252.
    void set_string_utf8(std::string_view name, std::string_view text);
    // False when there was no such value.
    bool erase(std::string_view name);
    void clear() { values_.clear(); }

    // The names in file order.
    std::vector<std::string> names() const;
    size_t size() const { return values_.size(); }

private:
    struct Value {
        std::string name;  // model text
        SettingsType type = SettingsType::other;
        uint32_t dword = 0;
        std::string data;  // string: the text, UTF-8; other: the data as written after '='
    };

    const Value* find(std::string_view name) const;
    Value& slot(std::string_view name);

    std::vector<Value> values_;
};

// Where the settings file lives: $RW_SETTINGS when set, else
// $XDG_CONFIG_HOME/reelwrangler/settings.reg, else ~/.config/reelwrangler/settings.reg.
std::string settings_file_path();

}  // namespace rw
