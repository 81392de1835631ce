#pragma once
// The preferences between Options and the settings store: read at start-up, written at exit.
//
// Every value has a fixed name, type and default (Options holds the defaults). Booleans are
// stored as dwords 0/1, integers as dwords (two's complement), texts as strings. Reading goes in
// the order of the value table (settings.cpp); a boolean or integer that is missing or of another
// type, or a text stored as another type, ends the reading and every option falls back to its
// default, except the texts read before it (the last list folder and the program folder, which
// come first). A missing text is no damage: the option keeps the value it had. The volume map
// is read apart from the table and never causes the fall-back.

#include <string>
#include <string_view>

#include "model/options.hpp"
#include "platform/settings_store.hpp"

namespace rw {

// Every option of the settings table to its default (program_path, which has none, and the
// volume map, which is the host's configuration rather than a preference, stay), and the
// rename mode to 1.
void default_settings(Options& options);

// Reads every value. True when all booleans and integers were there with their types; false
// when the options fell back to the defaults.
bool load_settings(Options& options, const SettingsStore& store);

// Writes every value of the table and the volume map into the store; other values in the
// store stay.
void save_settings(const Options& options, SettingsStore& store);

struct SettingsLoadResult {
    bool complete = false;  // as load_settings
    std::string error;      // the file exists but could not be read (the options have their defaults)
};

// Reads the settings file at `path` (see settings_file_path()) into the options. A missing
// file is the first start: all defaults, and no error.
SettingsLoadResult load_settings_file(Options& options, const std::string& path);

// Writes the options into the settings file at `path`, keeping values of other names that the
// file holds. Returns why it failed, empty on success; the old file then stays as it was.
std::string save_settings_file(const Options& options, const std::string& path);

// The stored settings as a command found them. What the command changes for its own run (a
// reader that must not decode UTF-8, a save that switches automatic fades off, the per-project
// reset of a Load) is put back when it ends, however it ends; what the user changed in the
// command's options dialog stays.
class StoredSettingsKept {
public:
    explicit StoredSettingsKept(Options& options) : options_(options), kept_(options) {}
    ~StoredSettingsKept();
    StoredSettingsKept(const StoredSettingsKept&) = delete;
    StoredSettingsKept& operator=(const StoredSettingsKept&) = delete;
    // The stored values that differ from `before` (the options as the dialog opened) were the
    // user's choice: they are kept.
    void keep_choices(const Options& before);

private:
    Options& options_;
    Options kept_;
};

// Sets one option by its settings value name (case-insensitive): booleans take 0/1, integers a
// whole number, texts any text (model text). Returns why it could not, empty on success.
std::string set_option(Options& options, std::string_view name, std::string_view value);

}  // namespace rw
