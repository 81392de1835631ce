/*
 * Builds the FormatIo record for CMX EDL lists, which ties together the load, import and save
 * functions, the header check, the menu items and dialog texts, and a save check. The save check
 * refuses a track selection outside one to eight and otherwise turns off six export options for
 * the run.
 */
#include "formats/cmx3600/cmx_edl.hpp"
#include "model/session.hpp"

namespace rw {

bool cmx_save_preconditions(Session& s) {
    const Project& p = s.project;
    // A count above 8 is checked first, so 9 selected tracks gives the eight-track message and 0
    // gives "No track selected."; 1 to 8 leave refusal null.
    const char* refusal = p.selected_track_count > 8  ? "To many tracks selected!\r\nCMX allowed 8 tracks maximal."
                          : p.selected_track_count == 0 ? "No track selected."
                                                        : nullptr;
    if (refusal) {
        s.host.notify("ERROR", refusal, Icon::error);
        return false;
    }
    // The save is only allowed after these six flags are set to false through set_for_run.
    for (bool Options::*option : {&Options::opt_export_Only_Used_Files, &Options::opt_RemoveNotUsedFiles,
                                  &Options::opt_save_automation, &Options::opt_export_load_marker,
                                  &Options::opt_export_import_marker, &Options::opt_autofade})
        s.options.set_for_run(option, false);
    return true;
}

FormatIo cmx3600_format() {
    // load_cmx_list, import_cmx_list and save_cmx_list are the list functions, and
    // looks_like_cmx_edl recognises the format by its header.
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
    // Saving is refused when this check returns false.
    f.check_save = cmx_save_preconditions;
    return f;
}

}  // namespace rw
