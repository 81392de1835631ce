/*
 * Runs the Conforming command and saves its log file. run_conform_command builds the dialog's rows
 * first and shows nothing when there are none. save_conform_log proposes a free log name in the
 * report folder and lets the user choose through a save dialog. While the log is written, it
 * guards the loaded list and the media files against being overwritten. The writer's three
 * outcomes are then mapped to command results.
 */
#include "app/conform_command.hpp"

#include "app/reports.hpp"
#include "conform/conform.hpp"
#include "media/unique_file_name.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {

bool run_conform_command(App& app, const std::function<void()>& show_dialog) {
    Session& s = app.session;
    // A zero row count returns false before the dialog, so the views are left as they were.
    if (build_conform_rows(s) == 0) return false;
    show_dialog();
    fill_views(s, app.views);
    return true;
}

CommandResult save_conform_log(Session& s) {
    if (!s.project.project_loaded) return CommandResult::refused;
    s.status("save Log file ...          ");
    std::string proposed = model_join(proposed_report_folder(s), "Reelwrangler");
    unique_file_name(s, proposed, ".log");
    FileDialog d;
    d.title = "Save as Log file";
    d.filters = {{"log file (*.log)", "*.log"}, {"text file (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};
    // When the proposed folder maps to no host path, the dialog gets an empty folder.
    d.folder = s.volumes.to_host(model_folder(proposed)).value_or("");
    d.file_name = model_file_name(proposed);
    d.default_extension = ".log";
    const auto chosen = s.host.choose_save_file(d);
    if (!chosen) return CommandResult::cancelled;
    const auto path = s.volumes.to_model(*chosen);
    if (!path) {
        s.status(*chosen + " is on no mapped drive");
        return CommandResult::refused;
    }
    // The list and the media the log describes are never replaced by it.
    ProtectScope protect(s.files);
    protect.add(s.project.loaded_file_name);
    for (const audioliste* m : each(s.project.media_list.head())) protect.add(m->file_path);
    s.status("creating Log file ...");
    // Set before writing, so it stays even when the write fails or is refused.
    s.project.save_file_name = *path;
    switch (write_log_file(s, *path, s.project.media_list)) {
        case LogWrite::written: return CommandResult::done;
        // A write the writer refused counts as cancelled and a failed one as refused.
        case LogWrite::refused: return CommandResult::cancelled;
        case LogWrite::failed: return CommandResult::refused;
    }
    return CommandResult::refused;
}

}  // namespace rw
