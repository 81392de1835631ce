#include "app/frames.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "app/cmx_commands.hpp"
#include "app/export_operations.hpp"
#include "app/reports.hpp"
#include "app/settings.hpp"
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

// The chosen host file as a model path; reported when its name is not valid UTF-8.
std::optional<std::string> model_path_of(Session& s, const std::string& host_path) {
    auto model = s.volumes.to_model(host_path);
    if (!model) report_io_error(s, true, "The file name cannot be used (no mapped drive holds it, or its name has "
                                         "bytes that are not UTF-8): " + host_text_for_display(host_path));
    return model;
}

OptionsRequest load_options(const OpenFrame& f) {
    OptionsRequest r;
    r.kind = OptionsStepKind::load;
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
        const std::string text = (in_use ? "file is in use: " : "file is offline: ") + s.volumes.shown(model_path);
        s.status(text);
        report_io_error(s, true, text + "\r\n" + bytes.status.message);
        return std::nullopt;
    }
    return ListFile{model_path, std::move(bytes.value)};
}

// A list that was read but found damaged (its last record cut off) says so once it is read.
void warn_of_list_damage(Session& s, const std::string& model_path) {
    if (s.list_damage.empty()) return;
    s.host.notify("Attention !", s.volumes.shown(model_path) + ": " + s.list_damage, Icon::warning);
    s.list_damage.clear();
}

void show_views(App& app) {
    fill_views(app.session, app.views);
    change_page(app.session, app.views, Page::info);
}

// Runs a command's body; an unexpected error ends it as failed, with the error's text.
template <class F>
CommandOutcome guarded(App& app, F&& body) {
    app.session.last_refusal.clear();
    // A command begins without a break: the break key stops the work that runs when it is pressed.
    app.session.break_requested = false;
    StoredSettingsKept kept(app.session.options);
    StoredSettingsKept* const outer = std::exchange(app.settings_kept, &kept);
    struct Leave {
        App& app;
        StoredSettingsKept* outer;
        ~Leave() {
            app.session.options.restore_run_options();
            app.settings_kept = outer;
        }
    } leave{app, outer};
    try {
        return body();
    } catch (const std::exception& e) {
        on_unexpected_error(app.session, e.what());
        return {CommandResult::failed, e.what()};
    }
}

// A command's options dialog. What the user changes there stays after the command.
bool options_step(App& app, const OptionsRequest& request) {
    const Options before = app.session.options;
    if (!app.session.host.edit_options(app.session.options, request)) return false;
    if (app.settings_kept) app.settings_kept->keep_choices(before);
    return true;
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

// A refusal with the words of the error box that said why.
CommandOutcome refuse_with_box(Session& s, const std::string& text) {
    error_box(s, text);
    return {CommandResult::refused, text};
}

// A refusal after a reader, writer or file check reported why (report_io_error, refuse_input_target).
CommandOutcome refused_as_reported(Session& s) { return {CommandResult::refused, s.last_refusal}; }

// The files the command reads: those the caller gave, or the user's choice in the open dialog.
std::vector<std::string> input_files(Session& s, const OpenFrame& f, bool multi, const CommandFiles& files) {
    if (!files.inputs.empty()) return files.inputs;
    return s.host.choose_open_files(open_dialog(s, f, multi));
}

// The Import frame after its dialogs, for one chosen file.
CommandOutcome import_chosen_file(App& app, const MenuCommand& command, const std::string& chosen) {
    Session& s = app.session;
    Project& p = s.project;
    const OpenFrame& f = *command.open;
    const FormatIo& io = *command.format;
    s.status(f.status_reading);
    app.window.application_title = "Reelwrangler " + model_file_name(p.loaded_file_name);
    const auto path = model_path_of(s, chosen);
    if (!path) return refused_as_reported(s);
    auto file = read_list_file(s, *path);
    if (!file) return refused_as_reported(s);
    p.loaded_file_name = *path;
    app.input_files.push_back(*path);
    if (!io.import) {
        report_io_error(s, true, io.name + " files cannot be imported yet.");
        return refused_as_reported(s);
    }
    s.list_damage.clear();
    if (!io.import(s, *file)) return refused_as_reported(s);
    warn_of_list_damage(s, *path);

    p.selected_track_count = p.track_count;
    s.status("prepare EDL...");
    show_views(app);
    if (!io.imported_prefix.empty() || !io.imported_suffix.empty())
        s.status(io.imported_prefix + s.volumes.shown(p.loaded_file_name) + io.imported_suffix);
    return CommandResult::done;
}

// Lists chosen several at a time (CMX): the Load takes the first, Imports take the others.
bool multi_select(const MenuCommand& command) { return command.format->multi_select; }

// A command's step either ends the command (with its outcome) or lets it go on (nullopt).
using Step = std::optional<CommandOutcome>;

// What the steps of one save share.
struct SaveRun {
    SaveRun(App& app, const MenuCommand& command, const CommandFiles& files)
        : app(app), s(app.session), p(s.project), o(s.options), f(*command.save), io(*command.format), files(files),
          export_list(s) {}
    App& app;
    Session& s;
    Project& p;
    Options& o;
    const SaveFrame& f;
    const FormatIo& io;
    const CommandFiles& files;
    // The project's clips point at the export list from its build until the scope is left.
    ExportListScope export_list;
    bool offline = false;  // the project has offline media
    // The command line chose to keep the offline clips (its options step turns "Export only used
    // files" off): nobody is asked about them.
    bool keep_offline() const { return app.save_choices.keep_offline; }
};

// Oversized fades can only be consolidated from online media.
Step ask_about_oversized_fades(SaveRun& r) {
    if (r.p.oversized_fade_count == 0) return std::nullopt;
    if (!r.offline) {
        r.s.host.notify("Oversized Fades in Project!",
                        "There are oversized fades in offline media. For correct translation they will be "
                        "consolidate.");
        return std::nullopt;
    }
    if (!yes(r.s, "Oversized Fades in Project!",
             "There are oversized fades in offline media. For correct translation they should consolidate."
             "\r\nDo you continue saving with offline files?",
             button_no))
        return CommandResult::cancelled;
    return std::nullopt;
}

// Nothing is written without the project's sample and frame rate.
Step check_rates(Session& s) {
    if (s.project.project_sample_rate == 0) return refuse_with_box(s, "force samplerate!");
    if (s.project.project_frame_rate == 0) return refuse_with_box(s, "force framerate!");
    return std::nullopt;
}

// A save needs something to write: a selected track or markers (or what the format's own check asks).
Step check_selection(SaveRun& r) {
    count_selected_tracks(r.p);
    if (r.io.check_save) {
        if (!r.io.check_save(r.s)) return refused_as_reported(r.s);
    } else if (r.p.selected_track_count == 0 && r.p.marker_list.empty()) {
        return refuse_with_box(r.s, "No Track is selected!");
    }
    return std::nullopt;
}

// Most saves ask about offline media before the options step.
Step ask_about_offline_media_first(SaveRun& r) {
    if (r.io.asks_offline_after_options || !r.offline || r.o.opt_use_dummy_audio || r.keep_offline())
        return std::nullopt;
    if (r.o.opt_export_Only_Used_Files) {
        if (r.s.host.ask("Attention !",
                         "There are offline medias. They will be removed.\r\nYou can changed it by deselect Export "
                         "option\r\n\"Export only used files\"!",
                         button_ok | button_cancel, button_ok, Icon::warning) != button_ok)
            return CommandResult::cancelled;
    } else if (!yes(r.s, "Offline Files in Project!",
                    "There are offline medias. Do you continue saving with offline files?", button_no)) {
        return CommandResult::cancelled;
    }
    return std::nullopt;
}

// Builds the export list and presets the options the step then shows; returns the files used.
int prepare_options(SaveRun& r) {
    const int used = r.export_list.build();
    r.o.opt_short_file_names = r.io.short_file_names;
    const ExportCheckCounts check_counts = export_checks(r.s, r.app.views.info.bit_rate).counts;
    preset_gain_reduction(r.s, r.f.gain_preset);
    if (r.f.gain_preset == GainPreset::protools5)
        preset_pt5_save_options(r.s, check_counts.multichannel, check_counts.other_bit_depth);
    for (const audioliste* m : each(r.p.export_media_list.head()))
        if (m->channels > 2) r.o.opt_split_stereo = true;
    return used;
}

// The options step, the offline question of the saves that ask after it, and the command line's
// refusal of a list without clips.
Step run_options_step(SaveRun& r, int used) {
    OptionsRequest request;
    request.caption = r.f.options_caption;
    request.kind = OptionsStepKind::save;
    request.pages = {"Save/Export"};
    if (!r.f.format_page.empty()) request.pages.push_back(r.f.format_page);
    request.selected_page = "Save/Export";
    request.save_status = save_status_line(r.s, used);
    if (!options_step(r.app, request)) return CommandResult::cancelled;
    if (r.io.asks_offline_after_options && r.offline && !r.o.opt_export_Only_Used_Files && !r.keep_offline() &&
        !yes(r.s, "Offline Files in Project!", "There are offline medias. Do you continue saving with offline files?",
             button_no))
        return CommandResult::cancelled;
    if (r.app.save_choices.refuse_empty) {
        if (const int64_t left_out = clips_all_left_out(r.s)) {
            r.export_list.restore();
            const std::string text = "No clip is left to write: all " + std::to_string(left_out) +
                                     " clips of the selected tracks play offline media, and \"Export only used "
                                     "files\" leaves them out.";
            r.s.save_report.remove_clip(kRemovedOffline, left_out);
            return refuse_with_box(r.s, text);
        }
    }
    return std::nullopt;
}

// The file to write: the one the caller gave, or the save dialog's choice, which suggests the
// loaded list's name with a free number.
std::optional<std::string> choose_list_target(SaveRun& r) {
    r.p.save_base_name = r.p.loaded_file_name;
    unique_file_name(r.s, r.p.save_base_name, "");
    r.s.status(r.f.status_before);
    FileDialog dialog;
    dialog.title = r.f.dialog_title;
    dialog.filters = {{r.f.filter_caption, r.f.filter_pattern}, {"All files (*.*)", "*.*"}};
    dialog.file_name = model_file_name(r.p.save_base_name);
    dialog.default_extension = r.f.default_extension;
    if (auto folder = r.s.volumes.to_host(model_folder(r.p.save_base_name))) dialog.folder = *folder;
    return output_file(r.s, r.files, dialog);
}

// The target as a model path that is none of the project's inputs.
Step check_target(SaveRun& r, const std::optional<std::string>& chosen, std::string& target) {
    if (!chosen) return CommandResult::cancelled;
    const auto model = model_path_of(r.s, *chosen);
    if (!model) return refused_as_reported(r.s);
    if (refuse_input_target(r.app, *model)) return refused_as_reported(r.s);
    confirm_output(r.s, r.files, *model);
    target = *model;
    return std::nullopt;
}

// The export warnings and the renaming question come before any file is split, copied or
// converted, so that a No leaves no produced files and no split tracks behind; then the audio is
// produced and renamed.
Step produce_audio(SaveRun& r, ExportOperations& ops, const std::string& target) {
    const std::string warnings = export_checks(r.s, r.app.views.info.bit_rate).text;
    if (r.f.warnings_question && !warnings.empty() &&
        !yes(r.s, "Attention", warnings + "Continue?", button_yes, Icon::warning))
        return CommandResult::cancelled;
    const bool renaming = r.o.opt_rename_active || r.o.opt_change_extension != 0;
    if (renaming && !yes(r.s, "Attention !",
                         "Audio source files will be renamed!\r\nOther software can`t find this files!\r\n\nDo you "
                         "wish to continue really?"))
        return CommandResult::cancelled;
    if (!ops.produce_audio(r.p.save_base_name, target)) {
        // A copy the list would point at failed: no list that points at the originals.
        ops.undo_produced_audio();
        r.export_list.restore();
        if (r.s.break_requested) return CommandResult::cancelled;
        return refused_as_reported(r.s);
    }
    if (renaming) {
        ops.rename_files();
        r.app.views.files = file_rows(r.s);
        r.app.views.tracks = track_rows(r.p);
    }
    return std::nullopt;
}

// The writer. A break while the media were produced writes no list; a writer stopped by the break
// writes nothing under the final name and returns false.
bool write_list(SaveRun& r) {
    if (r.o.opt_markertoclip && r.io.takes_marker_track)
        build_marker_track(r.s, [&](trackliste&, eventliste& clip) { link_to_dummy_audio(r.s, clip); });
    if (r.p.track_list.empty()) append_track(r.p);
    if (r.s.break_requested) {
        r.s.status("Saving is breaking!");
        return false;
    }
    if (!r.io.save) {
        report_io_error(r.s, true, r.io.name + " files cannot be written yet.");
        return false;
    }
    return r.io.save(r.s, r.p.save_file_name);
}

// What the user sees of a finished save.
void report_written(SaveRun& r, const ExportOperations& ops) {
    r.s.save_report.saved = true;
    r.s.save_report.media = static_cast<int64_t>(r.p.export_media_list.size());
    r.s.status("... " + r.s.volumes.shown(r.p.save_file_name) + " is created ! ");
    r.s.host.progress(100);
    if (ops.files_produced() > 0)
        r.s.host.notify("Attention", "Create project in the directory " + r.s.volumes.shown(model_folder(r.p.save_file_name)));
    if (r.io.after_save) r.io.after_save(r.s);
}

CommandOutcome save(SaveRun& r) {
    Session& s = r.s;
    Project& p = r.p;
    Options& o = r.o;
    // The Pro Tools save asks about the project's length before anything else.
    if (r.io.confirm_save && !r.io.confirm_save(s)) return CommandResult::cancelled;
    r.offline = has_offline_files(s);
    if (auto end = ask_about_oversized_fades(r)) return *end;
    if (auto end = check_rates(s)) return *end;
    if (auto end = check_selection(r)) return *end;
    if (auto end = ask_about_offline_media_first(r)) return *end;
    const int used = prepare_options(r);
    if (auto end = run_options_step(r, used)) return *end;

    std::string target;
    if (auto end = check_target(r, choose_list_target(r), target)) return *end;

    // The export list again, now that the target is known (the consolidated fades go beside it),
    // with the gain reductions of the options step.
    s.status(r.f.status_writing);
    p.save_file_name = target;
    r.export_list.restore();
    ExportOperations ops(s);
    if (p.oversized_fade_count > 0) ops.consolidate_fades(p.save_base_name, target);
    r.export_list.build();
    p.clip_gain_reduce_db = o.clip_gain_reduce_position;
    p.automation_gain_reduce_db = o.automation_gain_reduce_position;
    o.clip_gain_reduce_position = 0;
    o.opt_short_file_names = r.io.short_file_names;

    if (auto end = produce_audio(r, ops, target)) return *end;
    const bool written = write_list(r);
    r.export_list.restore();
    if (!written) {
        ops.undo_produced_audio();
        if (s.break_requested) return CommandResult::cancelled;
        return refused_as_reported(s);
    }
    report_written(r, ops);
    return CommandResult::done;
}

}  // namespace

CommandOutcome run_load_command(App& app, const MenuCommand& command, const CommandFiles& files) {
    return guarded(app, [&]() -> CommandOutcome {
        Session& s = app.session;
        Project& p = s.project;
        const OpenFrame& f = *command.open;
        const FormatIo& io = *command.format;
        if (p.project_loaded && !yes(s, "Load in Reelwrangler", "Load new EDL?", button_no)) return CommandResult::cancelled;

        s.status(f.status_choosing);
        const auto chosen = input_files(s, f, multi_select(command), files);
        if (chosen.empty()) return CommandResult::cancelled;
        if (!options_step(app, load_options(f))) return CommandResult::cancelled;

        s.status("reseting ...");
        const auto path = model_path_of(s, chosen.front());
        if (!path) return refused_as_reported(s);
        auto file = read_list_file(s, *path);
        if (!file) return refused_as_reported(s);
        // A file that is not of the format is refused before the reset: the old project stays.
        if (io.check_header && !io.check_header(s, file->bytes)) return refused_as_reported(s);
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
            return refused_as_reported(s);
        }
        s.list_damage.clear();
        if (!io.load(s, *file)) return refused_as_reported(s);
        const std::string damage = std::exchange(s.list_damage, {});

        p.selected_track_count = p.track_count;
        s.status("prepare EDL...");
        if (s.break_requested) {
            s.status("Loading is breaking!");
            return CommandResult::cancelled;
        }
        show_views(app);
        s.status("... " + s.volumes.shown(p.loaded_file_name) + " is loaded");
        app.window.caption = "Reelwrangler6 .. " + model_file_name(*path);
        if (io.after_load) io.after_load(s);
        s.list_damage = damage;
        warn_of_list_damage(s, *path);
        // The further files of the selection are imported without dialogs.
        for (size_t k = 1; k < chosen.size() && multi_select(command); ++k) {
            const MenuCommand* import = find_command(CommandKind::import, io.id);
            if (!import) return CommandResult::refused;
            if (CommandOutcome r = import_chosen_file(app, *import, chosen[k]); !r.done()) return r;
        }
        return CommandResult::done;
    });
}

CommandOutcome run_import_command(App& app, const MenuCommand& command, const CommandFiles& files) {
    return guarded(app, [&]() -> CommandOutcome {
        Session& s = app.session;
        Project& p = s.project;
        const OpenFrame& f = *command.open;
        if (!p.project_loaded) return refuse_with_box(s, "No project is loaded: load a list before importing another.");
        s.status(f.status_choosing);
        const auto chosen = input_files(s, f, multi_select(command), files);
        if (chosen.empty()) return CommandResult::cancelled;
        if (!options_step(app, load_options(f))) return CommandResult::cancelled;
        // The options step is shown once for the whole selection.
        const size_t count = multi_select(command) ? chosen.size() : 1;
        for (size_t k = 0; k < count; ++k)
            if (CommandOutcome r = import_chosen_file(app, command, chosen[k]); !r.done()) return r;
        return CommandResult::done;
    });
}

CommandOutcome run_save_command(App& app, const MenuCommand& command, const CommandFiles& files) {
    app.session.save_report = {};
    CommandOutcome outcome = guarded(app, [&]() -> CommandOutcome {
        const WriteScope writing(app);
        SaveRun run(app, command, files);
        return save(run);
    });
    outcome.report = app.session.save_report;
    return outcome;
}

CommandOutcome run_export_command(App& app, const MenuCommand& command, const CommandFiles& files) {
    return guarded(app, [&]() -> CommandOutcome {
        Session& s = app.session;
        Project& p = s.project;
        const WriteScope writing(app);
        if (auto end = check_rates(s)) return *end;
        OptionsRequest request;
        request.caption = command.export_frame->options_caption;
        request.kind = OptionsStepKind::export_list;
        request.pages = {"Save/Export"};
        request.selected_page = "Save/Export";
        const ExportFrame& f = *command.export_frame;
        if (f.shows_marker_count) request.save_status = std::to_string(p.marker_count) + " locators";
        if (!options_step(app, request)) return CommandResult::cancelled;
        if (command.export_frame->needs_markers && p.marker_list.empty()) {
            const std::string text = "No markers in Project! Can not export marker!";
            s.host.notify("Reelwrangler", text, Icon::warning);
            return CommandOutcome{CommandResult::refused, text};
        }
        if (!command.export_frame->needs_markers && p.track_list.empty()) {
            const std::string text = "No track in Project! Can not export edits!";
            s.host.notify("Reelwrangler", text, Icon::warning);
            return CommandOutcome{CommandResult::refused, text};
        }
        const auto exported = [&](CommandResult r) {
            return CommandOutcome{r, r == CommandResult::refused ? s.last_refusal : std::string()};
        };
        switch (f.kind) {
            case ExportKind::cycle_markers_to_cmx: return exported(export_cycle_markers_to_cmx(app, files));
            case ExportKind::markers_to_csv: return exported(run_marker_csv_export(app, files));
            case ExportKind::markers_to_vip:
                return exported(export_markers_to_vip(
                    app, [&](trackliste&, eventliste& clip) { link_to_dummy_audio(s, clip); }, files));
            case ExportKind::edits_to_csv: return exported(run_edits_csv_export(app, files));
        }
        report_io_error(s, true, "\"" + command.caption + "\" is not available yet.");
        return refused_as_reported(s);
    });
}

CommandOutcome run_command(App& app, const MenuCommand& command, const CommandFiles& files) {
    switch (command.kind) {
        case CommandKind::load: return run_load_command(app, command, files);
        case CommandKind::import: return run_import_command(app, command, files);
        case CommandKind::save: return run_save_command(app, command, files);
        case CommandKind::export_list: return run_export_command(app, command, files);
        case CommandKind::save_log: return run_save_log_command(app, files);
        default: return CommandResult::refused;
    }
}

}  // namespace rw
