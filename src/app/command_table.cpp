/*
 * Builds the menu command table once, on first use, from fixed items and from the format
 * registry's Load, Import and Save entries. The table runs in push order: Program, then Load (each
 * format, plus a hidden Pyramix item), Import, Save, the four Export items, Tools and Help.
 * Lookups search this static table by component name, or by kind and format. The pointers they
 * return point into the table, which is never changed after it is built.
 */
#include "app/command_table.hpp"

namespace rw {
namespace {

// The plain item: hint, format, hidden and the frames keep their defaults.
MenuCommand item(std::string component, std::string menu, std::string caption, std::string shortcut, CommandKind kind) {
    MenuCommand c;
    c.component = std::move(component);
    c.menu = std::move(menu);
    c.caption = std::move(caption);
    c.shortcut = std::move(shortcut);
    c.kind = kind;
    return c;
}

template <typename Frame>
MenuCommand format_item(const FormatIo& format, const FormatItem<Frame>& entry, CommandKind kind, std::string menu) {
    // Component, caption and shortcut come from the registry entry, so the menu and the command
    // line share one text.
    MenuCommand c = item(entry.component, std::move(menu), entry.caption, entry.shortcut, kind);
    // The item keeps the registry's FormatIo address; find_command(kind, format) compares through
    // it.
    c.format = &format;
    c.hidden = entry.hidden;
    return c;
}

MenuCommand export_item(std::string component, std::string caption, ExportFrame frame) {
    // Export items all go in the "Export" menu with no shortcut; the ExportFrame decides which
    // export runs after the options step.
    MenuCommand c = item(std::move(component), "Export", std::move(caption), "", CommandKind::export_list);
    c.export_frame = std::move(frame);
    return c;
}

std::vector<MenuCommand> make_commands() {
    std::vector<MenuCommand> t;
    t.push_back(item("Options1", "Program", "Preferences", "F10", CommandKind::preferences));
    auto log = item("exportlogfile1", "Program", "Save Log File", "", CommandKind::save_log);
    log.hint = "rename with '..._sample' to get sample values instead TC";
    t.push_back(log);
    t.push_back(item("Exit1", "Program", "Exit", "", CommandKind::exit));

    // The Load, Import and Save items of the formats, in the registry's order.
    for (const FormatIo& f : all_formats()) {
        if (!f.load_item) continue;
        MenuCommand c = format_item(f, *f.load_item, CommandKind::load, "Load");
        c.open = f.load_item->frame;
        t.push_back(std::move(c));
    }
    // This Load item has no format and no open frame, so find_command(kind, format) can never
    // return it.
    auto pyramix = item("PyramixXML1", "Load", "Pyramix XML (under constr.)", "", CommandKind::load);
    pyramix.hidden = true;
    t.push_back(pyramix);
    for (const FormatIo& f : all_formats()) {
        if (!f.import_item) continue;
        // An Import entry that loads becomes a load command under the Import menu. It is flagged
        // so that find_command(load, format) skips it and finds the format's own Load item.
        MenuCommand c = format_item(f, *f.import_item, f.import_item_loads ? CommandKind::load : CommandKind::import,
                                    "Import");
        c.loads_from_import_menu = f.import_item_loads;
        c.open = f.import_item->frame;
        t.push_back(std::move(c));
    }
    for (const FormatIo& f : all_formats()) {
        if (!f.save_item) continue;
        MenuCommand c = format_item(f, *f.save_item, CommandKind::save, "Save");
        c.save = f.save_item->frame;
        t.push_back(std::move(c));
    }

    t.push_back(export_item("CycleMarkertoCMX1", "Cycle Marker to &CMX",
                            {"Set options to export cycle marker to CMX", true, ExportKind::cycle_markers_to_cmx, true}));
    t.push_back(export_item("MarkertoSamplitudeVIP1", "Marker to Sequoia/Samplitude &VIP",
                            {"Set options to export marker to Samplitude VIPs", true, ExportKind::markers_to_vip, true}));
    t.push_back(export_item("Markertocsvfile1", "&Marker to csv file",
                            {"Set options to save Marker", true, ExportKind::markers_to_csv, true}));
    // The edits export needs tracks instead of markers, and its options status line shows no
    // locator count.
    t.push_back(export_item("Editstocsvfile1", "&Edits to csv file",
                            {"Set options to save edits", false, ExportKind::edits_to_csv, false}));

    t.push_back(item("AudioFileSplitter1", "Tools", "Audio File Splitter", "F2", CommandKind::tool));
    t.push_back(item("BWF_VIEW1", "Tools", "BWF Viewer", "F3", CommandKind::tool));
    auto conform = item("Conforming1", "Tools", "Conforming", "F4", CommandKind::tool);
    conform.hint = "conform to selected tracks";
    t.push_back(conform);
    t.push_back(item("Help2", "Help", "Help...", "F1", CommandKind::help));
    t.push_back(item("about1", "Help", "About...", "", CommandKind::about));
    return t;
}

}  // namespace

const std::vector<MenuCommand>& menu_commands() {
    // A function-local static, so the table is built on the first call only.
    static const std::vector<MenuCommand> table = make_commands();
    return table;
}

const MenuCommand* find_command(const std::string& component) {
    // Linear search; with duplicate component names the first in menu order wins.
    for (const auto& c : menu_commands())
        if (c.component == component) return &c;
    return nullptr;
}

const MenuCommand* find_command(CommandKind kind, FormatId format) {
    for (const auto& c : menu_commands())
        // A hidden item counts: the command line reaches the xls Load that the menu hides.
        if (c.kind == kind && c.format && c.format->id == format && !c.loads_from_import_menu)
            return &c;
    return nullptr;
}

const std::vector<TopMenu>& top_menus() {
    static const std::vector<TopMenu> menus = {{"Program", ""}, {"Load", "laden von EDLs"}, {"Import", ""},
                                               {"Save", ""},    {"Export", ""},              {"Tools", ""},
                                               {"Help", ""}};
    return menus;
}

}  // namespace rw
