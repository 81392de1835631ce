/*
 * Runs the "Cycle Marker to CMX" export once its frame is done. It takes the output file from the
 * caller or from a save dialog and turns that host path into a model path. A target that is one of
 * the command's inputs is refused, and otherwise the list is written, with status texts before and
 * after.
 */
#include "app/cmx_commands.hpp"

#include <algorithm>

#include "app/app_state.hpp"
#include "app/frames.hpp"
#include "app/write_scope.hpp"
#include "formats/cmx3600/cmx_edl.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {

CommandResult export_cycle_markers_to_cmx(App& app, const CommandFiles& files) {
    Session& s = app.session;
    const Project& p = s.project;
    s.status("export Cycle Marker to CMX EDL file...");
    FileDialog dialog;
    dialog.title = "export as CMX EDL file";
    dialog.filters = {{"EDL file (*.edl)", "*.edl;*.txt"}, {"All files (*.*)", "*.*"}};
    dialog.default_extension = ".edl";
    // The dialog opens in the loaded list's folder only when that folder maps to a host path;
    // otherwise it keeps its default folder.
    if (auto folder = s.volumes.to_host(model_folder(p.loaded_file_name))) dialog.folder = *folder;
    const auto chosen = output_file(s, files, dialog);
    if (!chosen) return CommandResult::cancelled;
    // A chosen host path outside every mapped volume, or with a non-UTF-8 name, has no model path
    // and is refused with a report.
    const auto target = s.volumes.to_model(*chosen);
    if (!target) {
        report_io_error(s, true, "The file name cannot be used (no mapped drive holds it, or its name has "
                                 "bytes that are not UTF-8): " + host_text_for_display(*chosen));
        return CommandResult::refused;
    }
    if (refuse_input_target(app, *target)) return CommandResult::refused;
    confirm_output(s, files, *target);
    s.status("creating CMX file ...");
    if (!save_cmx_cycle_markers(s, *target)) return CommandResult::refused;
    s.status("... " + *target + " is created ! ");
    return CommandResult::done;
}

}  // namespace rw
