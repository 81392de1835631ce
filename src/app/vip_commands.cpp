/*
 * Runs the export of markers into a Samplitude VIP. It takes the VIP to read, given or chosen in
 * an open dialog, and maps it to a model path. It seeds a save name from it, takes or asks for the
 * output, and refuses an output that is one of the project's inputs or the VIP itself. After
 * confirming the output it optionally builds the marker track and writes. A path that cannot be
 * mapped reports an error and returns refused; a cancelled dialog returns cancelled.
 */
#include "app/vip_commands.hpp"

#include "app/app_state.hpp"
#include "app/frames.hpp"
#include "app/write_scope.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "media/unique_file_name.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {

CommandResult export_markers_to_vip(App& app, const std::function<void(trackliste&, eventliste&)>& link_marker_clip,
                                    const CommandFiles& files) {
    Session& s = app.session;
    Project& p = s.project;
    const std::vector<FileFilter> filters = {{"VIP files (*.vip)", "*.vip"}, {"All files (*.*)", "*.*"}};

    s.status("select a samplitude VIP to export the marker to samplitude VIP...     ");
    FileDialog open;
    open.title = "select a Samplitude VIP to export the marker";
    open.filters = filters;
    // Files given by the caller skip the open dialog; of several files only the first is used.
    const auto chosen = files.inputs.empty() ? s.host.choose_open_files(open) : files.inputs;
    if (chosen.empty()) return CommandResult::cancelled;
    const auto source = s.volumes.to_model(chosen.front());
    if (!source) {
        report_io_error(s, true, "The file name cannot be used (no mapped drive holds it, or its name has "
                                 "bytes that are not UTF-8): " + host_text_for_display(chosen.front()));
        return CommandResult::refused;
    }

    s.status("save it to export the marker to samplitude VIP...");
    // The save name starts as the VIP read and goes through unique_file_name with ".vip"; its file
    // name and folder then seed the save dialog.
    p.save_base_name = *source;
    unique_file_name(s, p.save_base_name, ".vip");
    FileDialog save;
    save.title = "Save as samplitude VIP";
    save.filters = filters;
    save.file_name = model_file_name(p.save_base_name);
    save.default_extension = ".vip";
    // The dialog folder is set only when the model folder maps back to a host path; otherwise the
    // dialog keeps its own default.
    if (auto folder = s.volumes.to_host(model_folder(p.save_base_name))) save.folder = *folder;
    const auto target_host = output_file(s, files, save);
    if (!target_host) return CommandResult::cancelled;
    const auto target = s.volumes.to_model(*target_host);
    if (!target) {
        report_io_error(s, true, "The file name cannot be used (no mapped drive holds it, or its name has "
                                 "bytes that are not UTF-8): " + host_text_for_display(*target_host));
        return CommandResult::refused;
    }

    // The VIP read is an input as well.
    s.files.protect(*source);
    if (refuse_input_target(app, *target)) return CommandResult::refused;
    if (s.files.same_file(*source, *target)) {
        s.last_refusal = "The list cannot be saved over one of its own input files:\r\n" + *target;
        s.host.notify("ERROR", s.last_refusal, Icon::error);
        return CommandResult::refused;
    }
    // The output is confirmed only once every refusal has been passed, so a refused command never
    // leaves a confirmed target.
    confirm_output(s, files, *target);
    s.status("creating samplitude VIP ...");
    // Both names are set on the project before build_marker_track and the write run, which read
    // them from the project.
    p.save_file_name = *target;
    p.loaded_file_name = *source;
    if (s.options.opt_markertoclip) build_marker_track(s, link_marker_clip);
    // A failed write is returned as refused, not as cancelled.
    return write_markers_into_vip(s, *source, *target) ? CommandResult::done : CommandResult::refused;
}

}  // namespace rw
