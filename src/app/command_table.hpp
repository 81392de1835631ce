#pragma once
// The commands of the main window's menus, with the texts of their frames. The desktop program
// builds its menus from this table and the command line finds its conversions in it, so both run
// the same frames with the same texts. The Load, Import and Save items come from the formats'
// entries in the registry.

#include <optional>
#include <string>
#include <vector>

#include "formats/format_registry.hpp"

namespace rw {

enum class CommandKind { preferences, save_log, exit, load, import, save, export_list, tool, help, about };

// Texts of the Export frames, and which export runs after them.
enum class ExportKind { cycle_markers_to_cmx, markers_to_vip, markers_to_csv, edits_to_csv };
struct ExportFrame {
    std::string options_caption;
    bool needs_markers = true;   // false: needs tracks
    ExportKind kind = ExportKind::markers_to_csv;
    bool shows_marker_count = true;  // the options step's status line counts the locators
};

struct MenuCommand {
    std::string component;       // the menu item's name ("LoadSamplitudeEDL")
    std::string menu;            // "Program", "Load", "Import", "Save", "Export", "Tools", "Help"
    std::string caption;         // with '&' before the access key
    std::string shortcut;        // "Ctrl+Alt+S"; empty for none
    std::string hint;
    CommandKind kind = CommandKind::tool;
    const FormatIo* format = nullptr;  // the format of a Load, Import or Save item
    bool loads_from_import_menu = false;  // an Import item that loads (replaces the project)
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
