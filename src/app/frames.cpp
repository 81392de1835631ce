#include "app/frames.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "app/cmx_commands.hpp"
#include "app/export_operations.hpp"
#include "app/reports.hpp"
#include "app/views.hpp"
#include "app/vip_commands.hpp"
#include "app/write_scope.hpp"
#include "formats/cmx3600/cmx_edl.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "formats/protools5/pt5_session.hpp"
#include "media/export_list.hpp"
#include "media/media_location.hpp"
#include "media/media_registry.hpp"
#include "media/unique_file_name.hpp"
#include "model/edit_rules.hpp"
#include "model/export_checks.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

bool yes(Session& s, const std::string& title, const std::string& text, Button preselected = button_yes,
         Icon icon = Icon::question) {
    return s.host.ask(title, text, button_yes | button_no, preselected, icon) == button_yes;
}

void error_box(Session& s, const std::string& text) { s.host.notify("ERROR", text, Icon::error); }

FileDialog open_dialog(Session& s, const OpenFrame& f, bool multi) {
    FileDialog d;
    d.title = f.dialog_title;
    d.filters = {{f.filter_caption, f.filter_pattern}, {"All files (*.*)", "*.*"}};
    if (auto host = s.volumes.to_host(s.options.opt_source_path + "\\")) d.folder = *host;
    d.multi_select = multi;
    return d;
}

// The chosen host file as a model path; reported when the code page cannot hold its name.
std::optional<std::string> model_path_of(Session& s, const std::string& host_path) {
    auto model = s.volumes.to_model(host_path);
    if (!model) report_io_error(s, true, "The file name cannot be used (no mapped drive holds it, or its name has "
                                         "characters outside the Windows-1252 code page): " + host_path);
    return model;
}

OptionsRequest load_options(const OpenFrame& f) {
    OptionsRequest r;
    r.caption = f.options_caption;
    r.pages = {"Load/Import"};
    if (!f.format_page.empty()) r.pages.push_back(f.format_page);
    r.selected_page = "Load/Import";
    return r;
}

// Reads the list file into memory; a file that cannot be read ends the command with its reason.
std::optional<ListFile> read_list_file(Session& s, const std::string& model_path) {
    auto bytes = s.files.read_file(model_path);
    if (!bytes.ok()) {
        const bool in_use = bytes.status.code == FileError::access_denied;
        const std::string text = (in_use ? "file is in use: " : "file is offline: ") + model_path;
        s.status(text);
        report_io_error(s, true, text + "\r\n" + bytes.status.message);
        return std::nullopt;
    }
    return ListFile{model_path, std::move(bytes.value)};
}

// A list that was read but found damaged (its last record cut off) says so once it is read.
void warn_of_list_damage(Session& s, const std::string& model_path) {
    if (s.list_damage.empty()) return;
    s.host.notify("Attention !", model_path + ": " + s.list_damage, Icon::warning);
    s.list_damage.clear();
}

void show_views(App& app) {
    fill_views(app.session, app.views);
    change_page(app.session, app.views, Page::info);
}

template <class F>
CommandResult guarded(App& app, F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        on_unexpected_error(app.session, e.what());
        return CommandResult::failed;
    }
}

int64_t media_record_count(const Project& p) { return static_cast<int64_t>(p.media_list.size()); }

// The save status line of the options step.
std::string save_status_line(Session& s, int used_files) {
    Project& p = s.project;
    const int64_t mb = p.export_size_bytes / (1024 * 1024);
    return std::to_string(p.selected_track_count) + "/" + std::to_string(p.track_count) +
           " Tracks selected to save, " + std::to_string(p.online_file_count) + "/" +
           std::to_string(media_record_count(p)) + " Media Files online. " + std::to_string(used_files) +
           " are used (" + std::to_string(mb) + " MB).";
}

void preset_gain_reduction(Session& s, GainPreset preset) {
    Project& p = s.project;
    Options& o = s.options;
    switch (preset) {
        case GainPreset::samplitude:
            o.automation_gain_reduce_position = gain_reduction_preset(p.max_automation_gain_db);
            break;
        case GainPreset::nuendo_xml:
            o.clip_gain_reduce_position =
                p.max_clip_gain_db > 24 ? std::clamp(static_cast<int32_t>(std::nearbyint(p.max_clip_gain_db)) - 23, 0, 20) : 0;
            o.automation_gain_reduce_position = gain_reduction_preset(p.max_automation_gain_db);
            break;
        case GainPreset::protools5:  // the Pro Tools save presets its trackbars itself
        case GainPreset::none:
            break;
    }
}

bool has_offline_files(Session& s) {
    count_media_states(s.project);
    return s.project.offline_file_count > 0;
}

// The number of clips of the selected tracks when the save would leave every one of them out
// (their media offline); 0 when at least one is written, or when there is none to write.
int64_t clips_all_left_out(Session& s) {
    int64_t left_out = 0;
    for (const trackliste* t : each(s.project.track_list.head())) {
        if (!t->selected) continue;
        for (const eventliste* c : each(t->clips)) {
            if (!clip_left_out(s.options, *c)) return 0;
            ++left_out;
        }
    }
    return left_out;
}

// The marker track's clips play the dummy audio file.
void link_to_dummy_audio(Session& s, eventliste& clip) {
    MediaReference ref;
    ref.name = s.dummy_wav_path;
    ref.source_in = clip.rec_in;
    ref.source_out = clip.rec_out;
    if (register_media_reference(s, s.project.export_media_list, ref)) {
        clip.source_index = ref.index;
        clip.source_path = ref.name;
    }
}

// The Import frame after its dialogs, for one chosen file.
CommandResult import_chosen_file(App& app, const MenuCommand& command, const std::string& chosen) {
    Session& s = app.session;
    Project& p = s.project;
    const OpenFrame& f = *command.open;
    const FormatIo& io = *command.format;
    s.status(f.status_reading);
    app.window.application_title = "Reelwrangler " + model_file_name(p.loaded_file_name);
    const auto path = model_path_of(s, chosen);
    if (!path) return CommandResult::refused;
    auto file = read_list_file(s, *path);
    if (!file) return CommandResult::refused;
    p.loaded_file_name = *path;
    app.input_files.push_back(*path);
    if (!io.import) {
        report_io_error(s, true, io.name + " files cannot be imported yet.");
        return CommandResult::refused;
    }
    s.list_damage.clear();
    if (!io.import(s, *file)) return CommandResult::refused;
    warn_of_list_damage(s, *path);

    p.selected_track_count = p.track_count;
    s.status("prepare EDL...");
    show_views(app);
    if (!io.imported_prefix.empty() || !io.imported_suffix.empty())
        s.status(io.imported_prefix + p.loaded_file_name + io.imported_suffix);
    return CommandResult::done;
}

// Lists chosen several at a time (CMX): the Load takes the first, Imports take the others.
bool multi_select(const MenuCommand& command) { return command.format->multi_select; }

}  // namespace

CommandResult run_load_command(App& app, const MenuCommand& command) {
    return guarded(app, [&] {
        Session& s = app.session;
        Project& p = s.project;
        const OpenFrame& f = *command.open;
        const FormatIo& io = *command.format;
        if (p.project_loaded && !yes(s, "Load in Reelwrangler", "Load new EDL?", button_no)) return CommandResult::cancelled;

        s.status(f.status_choosing);
        const auto chosen = s.host.choose_open_files(open_dialog(s, f, multi_select(command)));
        if (chosen.empty()) return CommandResult::cancelled;
        if (!s.host.edit_options(s.options, load_options(f))) return CommandResult::cancelled;

        s.status("reseting ...");
        const auto path = model_path_of(s, chosen.front());
        if (!path) return CommandResult::refused;
        auto file = read_list_file(s, *path);
        if (!file) return CommandResult::refused;
        // A file that is not of the format is refused before the reset: the old project stays.
        if (io.check_header && !io.check_header(s, file->bytes)) return CommandResult::refused;
        p.loaded_file_name = *path;
        s.options.opt_source_path = model_folder(*path);

        reset_project(s);
        reset_media_location(s);
        reset_views(s, app.views);
        app.input_files = {*path};

        s.status(f.status_reading);
        app.window.application_title = "Reelwrangler " + model_file_name(*path);
        if (!io.load) {
            report_io_error(s, true, io.name + " files cannot be read yet.");
            return CommandResult::refused;
        }
        s.list_damage.clear();
        if (!io.load(s, *file)) return CommandResult::refused;
        const std::string damage = std::exchange(s.list_damage, {});

        p.selected_track_count = p.track_count;
        s.status("prepare EDL...");
        if (s.break_requested) {
            s.status("Loading is breaking!");
            return CommandResult::cancelled;
        }
        show_views(app);
        s.status("... " + p.loaded_file_name + " is loaded");
        app.window.caption = "Reelwrangler6 .. " + model_file_name(*path);
        if (io.after_load) io.after_load(s);
        s.list_damage = damage;
        warn_of_list_damage(s, *path);
        // The further files of the selection are imported without dialogs.
        for (size_t k = 1; k < chosen.size() && multi_select(command); ++k) {
            const MenuCommand* import = find_command(CommandKind::import, io.id);
            const CommandResult r = import ? import_chosen_file(app, *import, chosen[k]) : CommandResult::refused;
            if (r != CommandResult::done) return r;
        }
        return CommandResult::done;
    });
}

CommandResult run_import_command(App& app, const MenuCommand& command) {
    return guarded(app, [&] {
        Session& s = app.session;
        Project& p = s.project;
        const OpenFrame& f = *command.open;
        if (!p.project_loaded) {
            error_box(s, "No project is loaded: load a list before importing another.");
            return CommandResult::refused;
        }
        s.status(f.status_choosing);
        const auto chosen = s.host.choose_open_files(open_dialog(s, f, multi_select(command)));
        if (chosen.empty()) return CommandResult::cancelled;
        if (!s.host.edit_options(s.options, load_options(f))) return CommandResult::cancelled;
        // The options step is shown once for the whole selection.
        const size_t count = multi_select(command) ? chosen.size() : 1;
        for (size_t k = 0; k < count; ++k)
            if (const CommandResult r = import_chosen_file(app, command, chosen[k]); r != CommandResult::done) return r;
        return CommandResult::done;
    });
}

CommandResult run_save_command(App& app, const MenuCommand& command) {
    return guarded(app, [&] {
        Session& s = app.session;
        Project& p = s.project;
        Options& o = s.options;
        const SaveFrame& f = *command.save;
        const FormatIo& io = *command.format;
        s.save_report = {};
        // The command line chose to keep the offline clips (its options step turns "Export only used
        // files" off): nobody is asked about them.
        const bool keep_offline = app.save_choices.keep_offline;
        const WriteScope writing(app);
        // The Pro Tools save asks about the project's length before anything else.
        if (io.confirm_save && !io.confirm_save(s)) return CommandResult::cancelled;

        // 1. Oversized fades can only be consolidated from online media.
        const bool offline = has_offline_files(s);
        if (p.oversized_fade_count > 0) {
            if (offline) {
                if (!yes(s, "Oversized Fades in Project!",
                         "There are oversized fades in offline media. For correct translation they should consolidate."
                         "\r\nDo you continue saving with offline files?",
                         button_no))
                    return CommandResult::cancelled;
            } else {
                s.host.notify("Oversized Fades in Project!",
                              "There are oversized fades in offline media. For correct translation they will be "
                              "consolidate.");
            }
        }
        // 2.
        if (p.project_sample_rate == 0) {
            error_box(s, "force samplerate!");
            return CommandResult::refused;
        }
        if (p.project_frame_rate == 0) {
            error_box(s, "force framerate!");
            return CommandResult::refused;
        }
        // 3.
        count_selected_tracks(p);
        if (io.check_save) {
            if (!io.check_save(s)) return CommandResult::refused;
        } else if (p.selected_track_count == 0 && p.marker_list.empty()) {
            error_box(s, "No Track is selected!");
            return CommandResult::refused;
        }
        // The other saves ask about offline media before the options step.
        if (!io.asks_offline_after_options && offline && !o.opt_use_dummy_audio && !keep_offline) {
            if (o.opt_export_Only_Used_Files) {
                if (s.host.ask("Attention !",
                               "There are offline medias. They will be removed.\r\nYou can changed it by deselect Export "
                               "option\r\n\"Export only used files\"!",
                               button_ok | button_cancel, button_ok, Icon::warning) != button_ok)
                    return CommandResult::cancelled;
            } else if (!yes(s, "Offline Files in Project!",
                            "There are offline medias. Do you continue saving with offline files?", button_no)) {
                return CommandResult::cancelled;
            }
        }
        // 4.
        const int used = build_export_media_list(s);
        o.opt_short_file_names = io.short_file_names;
        const ExportCheckCounts check_counts = export_checks(s, app.views.info.bit_rate).counts;
        preset_gain_reduction(s, f.gain_preset);
        if (f.gain_preset == GainPreset::protools5)
            preset_pt5_save_options(s, check_counts.multichannel, check_counts.other_bit_depth);
        for (const audioliste* m : each(p.export_media_list.head()))
            if (m->channels > 2) o.opt_split_stereo = true;
        // 5. and 6.
        OptionsRequest request;
        request.caption = f.options_caption;
        request.pages = {"Save/Export"};
        if (!f.format_page.empty()) request.pages.push_back(f.format_page);
        request.selected_page = "Save/Export";
        request.save_status = save_status_line(s, used);
        if (!s.host.edit_options(o, request)) {
            restore_clip_references(s);
            return CommandResult::cancelled;
        }
        if (io.asks_offline_after_options && offline && !o.opt_export_Only_Used_Files && !keep_offline &&
            !yes(s, "Offline Files in Project!", "There are offline medias. Do you continue saving with offline files?",
                 button_no)) {
            restore_clip_references(s);
            return CommandResult::cancelled;
        }
        if (app.save_choices.refuse_empty) {
            if (const int64_t left_out = clips_all_left_out(s)) {
                restore_clip_references(s);
                error_box(s, "No clip is left to write: all " + std::to_string(left_out) +
                                 " clips of the selected tracks play offline media, and \"Export only used files\" "
                                 "leaves them out.");
                s.save_report.remove_clip(kRemovedOffline, left_out);
                return CommandResult::refused;
            }
        }

        // 7. The save dialog suggests the loaded list's name with a free number.
        p.save_base_name = p.loaded_file_name;
        unique_file_name(s, p.save_base_name, "");
        s.status(f.status_before);
        FileDialog dialog;
        dialog.title = f.dialog_title;
        dialog.filters = {{f.filter_caption, f.filter_pattern}, {"All files (*.*)", "*.*"}};
        dialog.file_name = model_file_name(p.save_base_name);
        dialog.default_extension = f.default_extension;
        if (auto folder = s.volumes.to_host(model_folder(p.save_base_name))) dialog.folder = *folder;
        const auto chosen = s.host.choose_save_file(dialog);
        if (!chosen) {
            restore_clip_references(s);
            return CommandResult::cancelled;
        }
        const auto target = model_path_of(s, *chosen);
        if (!target) {
            restore_clip_references(s);
            return CommandResult::refused;
        }
        if (refuse_input_target(app, *target)) {
            restore_clip_references(s);
            return CommandResult::refused;
        }
        s.confirm_target(*target);

        // 8.
        s.status(f.status_writing);
        p.save_file_name = *target;
        restore_clip_references(s);
        ExportOperations ops(s);
        if (p.oversized_fade_count > 0) ops.consolidate_fades(p.save_base_name, *target);
        build_export_media_list(s);
        p.clip_gain_reduce_db = o.clip_gain_reduce_position;
        p.automation_gain_reduce_db = o.automation_gain_reduce_position;
        o.clip_gain_reduce_position = 0;

        // 9.
        o.opt_short_file_names = io.short_file_names;
        const std::string warnings = export_checks(s, app.views.info.bit_rate).text;
        if (f.warnings_question && !warnings.empty() &&
            !yes(s, "Attention", warnings + "Continue?", button_yes, Icon::warning)) {
            restore_clip_references(s);
            return CommandResult::cancelled;
        }
        // 10. and 11. The renaming question comes before any file is split, copied or converted,
        // so that a No leaves no produced files and no split tracks behind.
        const bool renaming = o.opt_rename_active || o.opt_change_extension != 0;
        if (renaming && !yes(s, "Attention !",
                             "Audio source files will be renamed!\r\nOther software can`t find this files!\r\n\nDo you "
                             "wish to continue really?")) {
            restore_clip_references(s);
            return CommandResult::cancelled;
        }
        if (!ops.produce_audio(p.save_base_name, *target)) {
            // A copy the list would point at failed: no list that points at the originals.
            ops.undo_produced_audio();
            restore_clip_references(s);
            return s.break_requested ? CommandResult::cancelled : CommandResult::refused;
        }
        if (renaming) {
            ops.rename_files();
            app.views.files = file_rows(s);
            app.views.tracks = track_rows(p);
        }
        // 12.
        if (o.opt_markertoclip && io.takes_marker_track)
            build_marker_track(s, [&](trackliste&, eventliste& clip) { link_to_dummy_audio(s, clip); });
        if (p.track_list.empty()) append_track(p);

        // 13. A break while the media were produced writes no list; a writer stopped by the break
        // writes nothing under the final name and returns false.
        bool written = false;
        if (s.break_requested)
            s.status("Saving is breaking!");
        else if (!io.save)
            report_io_error(s, true, io.name + " files cannot be written yet.");
        else
            written = io.save(s, p.save_file_name);

        // 14.
        restore_clip_references(s);
        if (!written) {
            ops.undo_produced_audio();
            return s.break_requested ? CommandResult::cancelled : CommandResult::refused;
        }
        s.save_report.saved = true;
        s.save_report.media = static_cast<int64_t>(p.export_media_list.size());
        s.status("... " + p.save_file_name + " is created ! ");
        s.host.progress(100);
        if (ops.files_produced() > 0)
            s.host.notify("Attention", "Create project in the directory " + model_folder(p.save_file_name));
        if (io.after_save) io.after_save(s);
        return CommandResult::done;
    });
}

CommandResult run_export_command(App& app, const MenuCommand& command) {
    return guarded(app, [&] {
        Session& s = app.session;
        Project& p = s.project;
        const WriteScope writing(app);
        if (p.project_sample_rate == 0) {
            error_box(s, "force samplerate!");
            return CommandResult::refused;
        }
        if (p.project_frame_rate == 0) {
            error_box(s, "force framerate!");
            return CommandResult::refused;
        }
        OptionsRequest request;
        request.caption = command.export_frame->options_caption;
        request.pages = {"Save/Export"};
        request.selected_page = "Save/Export";
        const ExportFrame& f = *command.export_frame;
        if (f.shows_marker_count) request.save_status = std::to_string(p.marker_count) + " locators";
        if (!s.host.edit_options(s.options, request)) return CommandResult::cancelled;
        if (command.export_frame->needs_markers && p.marker_list.empty()) {
            s.host.notify("Reelwrangler", "No markers in Project! Can not export marker!", Icon::warning);
            return CommandResult::refused;
        }
        if (!command.export_frame->needs_markers && p.track_list.empty()) {
            s.host.notify("Reelwrangler", "No track in Project! Can not export edits!", Icon::warning);
            return CommandResult::refused;
        }
        switch (f.kind) {
            case ExportKind::cycle_markers_to_cmx: return export_cycle_markers_to_cmx(app);
            case ExportKind::markers_to_csv: return run_marker_csv_export(app);
            case ExportKind::markers_to_vip:
                return export_markers_to_vip(app, [&](trackliste&, eventliste& clip) { link_to_dummy_audio(s, clip); });
            case ExportKind::edits_to_csv: return run_edits_csv_export(app);
        }
        report_io_error(s, true, "\"" + command.caption + "\" is not available yet.");
        return CommandResult::refused;
    });
}

CommandResult run_command(App& app, const MenuCommand& command) {
    switch (command.kind) {
        case CommandKind::load: return run_load_command(app, command);
        case CommandKind::import: return run_import_command(app, command);
        case CommandKind::save: return run_save_command(app, command);
        case CommandKind::export_list: return run_export_command(app, command);
        case CommandKind::save_log: return run_save_log_command(app);
        default: return CommandResult::refused;
    }
}

}  // namespace rw
