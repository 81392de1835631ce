#include "formats/cmx3600/cmx_edl.hpp"
#include "model/session.hpp"

namespace rw {

bool cmx_save_preconditions(Session& s) {
    const Project& p = s.project;
    const char* refusal = p.selected_track_count > 8  ? "To many tracks selected!\r\nCMX allowed 8 tracks maximal."
                          : p.selected_track_count == 0 ? "No track selected."
                                                        : nullptr;
    if (refusal) {
        s.host.notify("ERROR", refusal, Icon::error);
        return false;
    }
    Options& o = s.options;
    o.opt_export_Only_Used_Files = false;
    o.opt_RemoveNotUsedFiles = false;
    o.opt_save_automation = false;
    o.opt_export_load_marker = false;
    o.opt_export_import_marker = false;
    o.opt_autofade = false;
    return true;
}

void cmx_save_succeeded(Options& o) {
    o.opt_export_Only_Used_Files = true;
    o.opt_RemoveNotUsedFiles = true;
    o.opt_save_automation = true;
    o.opt_export_load_marker = true;
    o.opt_export_import_marker = true;
}

FormatIo cmx3600_format() {
    FormatIo f{FormatId::cmx3600, "CMX EDL", {".edl"}, {{"cmx"}}, load_cmx_list, import_cmx_list, save_cmx_list,
               looks_like_cmx_edl};
    f.check_header = check_cmx_header;
    f.load_item = {"LoadCMXEDLs1", "&CMX EDL", "Ctrl+Alt+C",
                   {"select a CMX EDL file...          ", "CMX files (*.edl)", "*.edl", "Open CMX EDLs",
                    "Set options to load EDL", "CMX ", "loading EDL ..."}};
    f.import_item = {"ImportCMXEDL", "CMX EDL", "",
                     {"select a CMX EDL file to import...          ", "CMX files (*.edl)", "*.edl", "import CMX EDLs",
                      "Set options to load EDL", "CMX ", "import EDL ..."}};
    f.save_item = {"SaveCMX1", "&CMX EDL", "Ctrl+C",
                   {"save as CMX-EDL file...          ", "EDL files (*.edl)", "*.edl", "Save as CMX EDL",
                    "Set options to save CMX EDL", "CMX ", "creating CMX EDL ...", false, GainPreset::none, ".edl"}};
    f.multi_select = true;
    f.imported_prefix = "importing ";
    f.check_save = cmx_save_preconditions;
    f.after_save = [](Session& s) { cmx_save_succeeded(s.options); };
    return f;
}

}  // namespace rw
