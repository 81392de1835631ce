#pragma once
// The commands of the main window's menus, with the texts of their frames. The desktop program
// builds its menus from this table and the command line finds its conversions in it, so both run
// the same frames with the same texts.

#include <optional>
#include <string>
#include <vector>

#include "formats/format_registry.hpp"

namespace rw {

enum class CommandKind { preferences, save_log, exit, load, import, save, export_list, tool, help, about };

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

// Texts of the Export frames.
struct ExportFrame {
    std::string options_caption;
    bool needs_markers = true;   // false: needs tracks
};

struct MenuCommand {
    std::string component;       // the menu item's name ("LoadSamplitudeEDL")
    std::string menu;            // "Program", "Load", "Import", "Save", "Export", "Tools", "Help"
    std::string caption;         // with '&' before the access key
    std::string shortcut;        // "Ctrl+Alt+S"; empty for none
    std::string hint;
    CommandKind kind = CommandKind::tool;
    std::optional<FormatId> format;
    bool hidden = false;         // hidden and disabled for good
    std::optional<OpenFrame> open;
    std::optional<SaveFrame> save;
    std::optional<ExportFrame> export_frame;
};

// Every menu item in menu order.
const std::vector<MenuCommand>& menu_commands();
// The item with that component name; nullptr when there is none.
const MenuCommand* find_command(const std::string& component);
// The Load, Import or Save item of a format (hidden items included); nullptr when the format has none.
const MenuCommand* find_command(CommandKind kind, FormatId format);
// The top-level menus in order, with their hints.
struct TopMenu { std::string caption; std::string hint; };
const std::vector<TopMenu>& top_menus();

}  // namespace rw
