#pragma once
// The list formats the program reads and writes, and the entry points of their readers and
// writers. The command frames (app/) and the command line find a format here; each format folder
// adds its entry in format_registry.cpp.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct Session;

enum class FormatId {
    samplitude_edl,
    samplitude_vip,
    aes31,
    cmx3600,
    opentl,
    nuendo_xml,
    protools5,
    vegas,
    nuendo_markers,
    xls,
};

// The list file a Load or Import reads: its model path and its bytes.
struct ListFile {
    std::string model_path;
    std::string bytes;
};

// Texts of the Load and Import frames.
struct OpenFrame {
    std::string status_choosing;
    std::string filter_caption;
    std::string filter_pattern;
    std::string dialog_title;
    std::string options_caption;
    std::string format_page;     // empty: no format page
    std::string status_reading;
};

// Texts of the Save frames.
enum class GainPreset { none, samplitude, nuendo_xml, protools5 };
struct SaveFrame {
    std::string status_before;
    std::string filter_caption;
    std::string filter_pattern;
    std::string dialog_title;
    std::string options_caption;
    std::string format_page;
    std::string status_writing;
    bool warnings_question = false;
    GainPreset gain_preset = GainPreset::none;
    std::string default_extension;
};

// A menu item of a format: the component name ("LoadAES311"), the caption with '&' before the
// access key, the shortcut ("Ctrl+Alt+A", empty for none) and the texts of its frame.
template <typename Frame>
struct FormatItem {
    std::string component;
    std::string caption;
    std::string shortcut;
    Frame frame;
    bool hidden = false;  // hidden and disabled in the menu; the command line still reaches it
};

// A name of the format on the command line; `version15` saves a Samplitude EDL as version 1.5.
struct CliName {
    std::string name;
    bool version15 = false;
};

struct FormatIo {
    FormatId id;
    std::string name;                 // "Samplitude EDL", for messages
    std::vector<std::string> extensions;  // ".edl", lower case
    std::vector<CliName> cli_names;   // --from and --to ("aes31"); the first is the format's own
    // Load into the reset project; false when the file was refused or the user stopped it (the
    // reader has said why).
    std::function<bool(Session&, const ListFile&)> load;
    // Import into the loaded project.
    std::function<bool(Session&, const ListFile&)> import;
    // Writes the project to `model_path` (never over an input file: the frame checks that).
    // False when the writer refused; it has said why.
    std::function<bool(Session&, const std::string& model_path)> save;
    // Does the file look like this format? (used to tell the formats of one extension apart)
    std::function<bool(std::string_view bytes)> sniff;

    // ---- What the command frames ask of the format ----
    // Runs before the Load resets the project: false (said why) keeps the old project.
    std::function<bool(Session&, std::string_view bytes)> check_header;
    // Menu items: Load, Import (which runs the Load when `import_item_loads`), Save.
    std::optional<FormatItem<OpenFrame>> load_item;
    std::optional<FormatItem<OpenFrame>> import_item;
    bool import_item_loads = false;
    std::optional<FormatItem<SaveFrame>> save_item;
    // Several files are chosen at once: the first is loaded, the others imported.
    bool multi_select = false;
    // The status after an Import: prefix + list name + suffix (nothing when both are empty).
    std::string imported_prefix, imported_suffix;
    // What the Load adds at its end (notices about what the reader could not take).
    std::function<void(Session&)> after_load;
    // Asked before anything else of the Save; false cancels it.
    std::function<bool(Session&)> confirm_save;
    // Takes the place of the Save's "a track is selected or a marker exists" check; false refuses.
    std::function<bool(Session&)> check_save;
    // The Save asks about offline media after the options step instead of before it.
    bool asks_offline_after_options = false;
    // File names are cut short for the format (8.3 and 31-character names).
    bool short_file_names = false;
    // The marker track of "markers to clips" goes into the list.
    bool takes_marker_track = true;
    // What a successful Save adds at its end.
    std::function<void(Session&)> after_save;
};

// The format's entry; its functions are empty where the format has no reader or writer yet.
const FormatIo& format_io(FormatId id);
// Every format, in menu order.
const std::vector<FormatIo>& all_formats();
// The format and command-line name that `name` (of --from or --to) gives; nullptr when none.
struct NamedFormat {
    const FormatIo* format;
    const CliName* name;
};
std::optional<NamedFormat> find_format(std::string_view cli_name);
// Every command-line name, in menu order.
std::vector<std::string> format_cli_names();
// The format of a file: among those that take its extension, the first whose sniff accepts the
// head of the file; when none does, the last of them; nullptr when no format takes the extension.
const FormatIo* format_of_file(std::string_view extension, std::string_view head);

}  // namespace rw
