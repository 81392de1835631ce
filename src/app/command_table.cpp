#include "app/command_table.hpp"

namespace rw {
namespace {

MenuCommand item(std::string component, std::string menu, std::string caption, std::string shortcut, CommandKind kind,
                 std::optional<FormatId> format = std::nullopt) {
    MenuCommand c;
    c.component = std::move(component);
    c.menu = std::move(menu);
    c.caption = std::move(caption);
    c.shortcut = std::move(shortcut);
    c.kind = kind;
    c.format = format;
    return c;
}

MenuCommand load(std::string component, std::string caption, std::string shortcut, FormatId format, OpenFrame frame,
                 CommandKind kind = CommandKind::load, std::string menu = "Load") {
    MenuCommand c = item(std::move(component), std::move(menu), std::move(caption), std::move(shortcut), kind, format);
    c.open = std::move(frame);
    return c;
}

MenuCommand save(std::string component, std::string caption, std::string shortcut, FormatId format, SaveFrame frame) {
    MenuCommand c = item(std::move(component), "Save", std::move(caption), std::move(shortcut), CommandKind::save, format);
    c.save = std::move(frame);
    return c;
}

MenuCommand export_item(std::string component, std::string caption, std::optional<FormatId> format, ExportFrame frame) {
    MenuCommand c = item(std::move(component), "Export", std::move(caption), "", CommandKind::export_list, format);
    c.export_frame = std::move(frame);
    return c;
}

std::vector<MenuCommand> make_commands() {
    using F = FormatId;
    std::vector<MenuCommand> t;
    t.push_back(item("Options1", "Program", "Preferences", "F10", CommandKind::preferences));
    auto log = item("exportlogfile1", "Program", "Save Log File", "", CommandKind::save_log);
    log.hint = "rename with '..._sample' to get sample values instead TC";
    t.push_back(log);
    t.push_back(item("Exit1", "Program", "Exit", "", CommandKind::exit));

    t.push_back(load("LoadSamplitudeEDL", "&Sequoia/Samplitude EDL", "Ctrl+Alt+S", F::samplitude_edl,
                     {"select a SAMPLITUDE-EDL file...          ", "EDL files (*.edl)", "*.edl", "Open Samplitude EDLs",
                      "Set options to load Samplitude EDL", "Samplitude/Sequoia", "loading EDL ..."}));
    t.push_back(load("LoadSamplitudeVIPs", "Sequoia/Samplitude &VIP", "Ctrl+Alt+V", F::samplitude_vip,
                     {"select a Samplitude/Sequoia VIP...     ", "VIP files (*.vip)", "*.vip",
                      "Open Samplitude/Sequoia VIP", "Set options to load EDL", "Samplitude/Sequoia", "loading VIP..."}));
    t.push_back(load("LoadAES311", "&AES31", "Ctrl+Alt+A", F::aes31,
                     {"select a AES31 file...          ", "AES31 files (*.adl)", "*.adl", "Open AES31 EDLs",
                      "Set options to load EDL", "AES31", "loading AES31 ..."}));
    t.push_back(load("LoadCMXEDLs1", "&CMX EDL", "Ctrl+Alt+C", F::cmx3600,
                     {"select a CMX EDL file...          ", "CMX files (*.edl)", "*.edl", "Open CMX EDLs",
                      "Set options to load EDL", "CMX ", "loading EDL ..."}));
    t.push_back(load("LoadOpenTL1", "&OpenTL", "Ctrl+Alt+O", F::opentl,
                     {"select a OpenTL file...          ", "OpenTL files (*.tl)", "*.tl", "Open OpenTL files",
                      "Set options to load EDL", "OpenTL", "loading OpenTL ..."}));
    t.push_back(load("NuendoXMLTrackArchive1", "Nuendo &XML Track Archive", "Ctrl+Alt+X", F::nuendo_xml,
                     {"select a XML file...          ", "XML files (*.xml)", "*.xml", "Open Nuendo XML files",
                      "Set options to load EDL", "", "loading Nuendo XML ..."}));
    t.push_back(load("ProTools5Session1", "&ProTools 5 Session", "Ctrl+Alt+P", F::protools5,
                     {"select a ProTools 5 Session...          ", "ProTools 5 files (*.pt5)", "*.pt5",
                      "Open ProTools 5 Sessions", "Set options to load Session", "",
                      "loading ProTools 5 Session ..."}));
    t.push_back(load("LoadVegasEDL1", "Ve&gas EDL", "Ctrl+Alt+G", F::vegas,
                     {"select a Vegas EDL file...          ", "Text files (*.txt)", "*.txt", "Open Vegas EDLs",
                      "Set options to load Vegas EDL", "", "loading EDL ..."}));
    const OpenFrame nuendo_markers{"select a Nuendo Arrangement...     ", "Nuendo sessions (*.npr)", "*.npr",
                                   "Open Nuendo Arrangements", "Set options to load EDL", "",
                                   "loading Nuendo Session..."};
    t.push_back(load("LoadNuendoMarker1", "Marker from &Nuendo Arrangement", "", F::nuendo_markers, nuendo_markers));
    auto pyramix = item("PyramixXML1", "Load", "Pyramix XML (under constr.)", "", CommandKind::load);
    pyramix.hidden = true;
    t.push_back(pyramix);
    auto xls = load("LoadxlsFiles", "xls files", "", F::xls,
                    {"select a xls file...          ", "xls files (*.xls)", "*.xls", "Open xls files",
                     "Set options to load EdiCue xls", "", "loading xls ..."});
    xls.hidden = true;
    t.push_back(xls);

    t.push_back(load("ImportSamplitudeEDL", "Sequoia/Samplitude EDL", "", F::samplitude_edl,
                     {"select a SAMPLITUDE-EDL to import...          ", "EDL files (*.edl)", "*.edl",
                      "Import Samplitude EDLs", "Set options to load EDL", "", "import EDL ..."},
                     CommandKind::import, "Import"));
    t.push_back(load("ImportSamplitudeVIP", "Sequoia/Samplitude &VIP", "", F::samplitude_vip,
                     {"select a Samplitude/Sequoia VIP to import...     ", "VIP files (*.vip)", "*.vip",
                      "import Samplitude/Sequoia VIP", "Set options to load VIP", "Samplitude/Sequoia", "import VIP..."},
                     CommandKind::import, "Import"));
    t.push_back(load("ImportAES31", "AES31", "", F::aes31,
                     {"select a AES31 file to import...          ", "AES31 files (*.adl)", "*.adl",
                      "improt AES31 EDLs", "Set options to load EDL", "AES31", "import AES31 ..."},
                     CommandKind::import, "Import"));
    t.push_back(load("ImportCMXEDL", "CMX EDL", "", F::cmx3600,
                     {"select a CMX EDL file to import...          ", "CMX files (*.edl)", "*.edl", "import CMX EDLs",
                      "Set options to load EDL", "CMX ", "import EDL ..."},
                     CommandKind::import, "Import"));
    t.push_back(load("ImportOpenTL", "OpenTL", "", F::opentl,
                     {"select a OpenTL file to import...          ", "OpenTL files (*.tl)", "*.tl",
                      "import OpenTL files", "Set options to load EDL", "OpenTL", "import OpenTL ..."},
                     CommandKind::import, "Import"));
    // Listed under Import, but it is the Load of the arrangement markers.
    t.push_back(load("ImportNuendoArrangement", "Marker from &Nuendo Arrangement", "", F::nuendo_markers,
                     nuendo_markers, CommandKind::load, "Import"));

    t.push_back(save("SaveSamplitudeEDL1", "&Sequoia/Samplitude EDL", "Ctrl+S", F::samplitude_edl,
                     {"save as SAMPLITUDE-EDL file...          ", "EDL files (*.edl)", "*.edl", "Save as Samplitude EDL",
                      "Set options to save Samplitude EDL", "Samplitude/Sequoia", "creating Samplitude EDL ...", false,
                      GainPreset::samplitude, ".edl"}));
    t.push_back(save("SaveAES_1", "&AES31", "Ctrl+A", F::aes31,
                     {"save as AES31 file...          ", "AES files (*.adl)", "*.adl", "Save as AES31 EDL",
                      "Set options to save AES31 EDL", "AES31", "creating AES31 file ...", true, GainPreset::none,
                      ".adl"}));
    t.push_back(save("SaveCMX1", "&CMX EDL", "Ctrl+C", F::cmx3600,
                     {"save as CMX-EDL file...          ", "EDL files (*.edl)", "*.edl", "Save as CMX EDL",
                      "Set options to save CMX EDL", "CMX ", "creating CMX EDL ...", false, GainPreset::none, ".edl"}));
    t.push_back(save("SaveOpenTL", "&OpenTL", "Ctrl+O", F::opentl,
                     {"save as OpenTL file...          ", "OpenTL files (*.tl)", "*.tl", "Save as OpenTL EDL",
                      "Set options to save OpenTL EDL", "OpenTL", "creating OpenTL file ...", true, GainPreset::none,
                      ".tl"}));
    t.push_back(save("SaveNuendoXMLTrackArchive1", "Nuendo &XML Track Archive", "Ctrl+X", F::nuendo_xml,
                     {"save as Steinberg XML file...          ", "XML files (*.xml)", "*.xml", "Save as Steinberg XML",
                      "Set options to save Steinberg XML Track Archive", "",
                      "creating Steinberg XML track archive ...", false, GainPreset::nuendo_xml, ".xml"}));
    t.push_back(save("SaveProTools5Session", "&ProTools 5 Session", "Ctrl+P", F::protools5,
                     {"save as ProTools 5 session...          ", "ProTools 5 session (*.pt5)", "*.pt5",
                      "Save as ProTools 5 session", "Set options to save PT5 sessions", "ProTools 5",
                      "creating ProTools 5 session ...", true, GainPreset::protools5, ".pt5"}));
    t.push_back(save("SaveVegasEDL2", "Ve&gas EDL", "Ctrl+G", F::vegas,
                     {"save as Vegas text EDL file...          ", "EDL files (*.txt)", "*.txt", "Save as Vegas Text EDL",
                      "Set options to save Vegas EDL", "", "creating Vegas EDL ...", false, GainPreset::none, ".txt"}));

    t.push_back(export_item("CycleMarkertoCMX1", "Cycle Marker to &CMX", F::cmx3600,
                            {"Set options to export cycle marker to CMX", true}));
    t.push_back(export_item("MarkertoSamplitudeVIP1", "Marker to Sequoia/Samplitude &VIP", F::samplitude_vip,
                            {"Set options to export marker to Samplitude VIPs", true}));
    t.push_back(export_item("Markertocsvfile1", "&Marker to csv file", std::nullopt, {"Set options to save Marker", true}));
    t.push_back(export_item("Editstocsvfile1", "&Edits to csv file", std::nullopt, {"Set options to save edits", false}));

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
    static const std::vector<MenuCommand> table = make_commands();
    return table;
}

const MenuCommand* find_command(const std::string& component) {
    for (const auto& c : menu_commands())
        if (c.component == component) return &c;
    return nullptr;
}

const MenuCommand* find_command(CommandKind kind, FormatId format) {
    for (const auto& c : menu_commands())
        // A hidden item counts: the command line reaches the xls Load that the menu hides.
        if (c.kind == kind && c.format == format && !(kind == CommandKind::load && c.menu != "Load"))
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
