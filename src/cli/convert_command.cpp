#include "cli/convert_command.hpp"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "app/offset_entries.hpp"
#include "app/settings.hpp"
#include "app/startup.hpp"
#include "app/views.hpp"
#include "cli/cli_common.hpp"
#include "cli/cli_host.hpp"
#include "cli/project_json.hpp"
#include "media/media_location.hpp"
#include "model/edit_rules.hpp"
#include "model/save_report.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"
#include "platform/codepage.hpp"
#include "platform/model_path.hpp"
#include "platform/settings_store.hpp"

namespace rw::cli {
namespace {

// One run of the frames on the command line: a session on a CliHost, started up with the
// settings file, the --set options and the --volume drive letters.
class Run {
public:
    Run(const LoadArgs& args, std::ostream& err, CliAnswers answers)
        : err_(err),
          host_(err, std::move(answers), &err == &std::cerr && isatty(STDERR_FILENO) != 0, !args.quiet),
          session_(host_),
          app_(session_) {
        host_.watch_break(&session_.break_requested);
    }

    // Reads the settings and applies the command line's options; false on a bad --set.
    bool start(const LoadArgs& args) { return start_cli_session(session_, args.sets, args.volumes, err_); }

    // Load and the Imports; false (the reason printed) when any of them did not finish.
    bool load(const LoadArgs& args) {
        const auto format = input_format(args.input, args.from, err_);
        if (!format) return false;
        const MenuCommand* load = find_command(CommandKind::load, *format);
        if (!load || !load->open) {
            err_ << "reelwrangler-cli: " << format_io(*format).name << " lists cannot be loaded\n";
            return false;
        }
        if (!args.more_inputs.empty() && !format_io(*format).multi_select) {
            err_ << "reelwrangler-cli: only CMX lists are loaded several at a time; give the others with --import\n";
            return false;
        }
        if (!finished("load " + args.input, run_load_command(app_, *load))) return false;
        for (const auto& file : args.imports) {
            const auto f = input_format(file, "", err_);
            if (!f) return false;
            const MenuCommand* import = find_command(CommandKind::import, *f);
            if (!import || !import->open) {
                err_ << "reelwrangler-cli: " << format_io(*f).name << " lists cannot be imported\n";
                return false;
            }
            if (!finished("import " + file, run_import_command(app_, *import))) return false;
        }
        return true;
    }

    bool finished(const std::string& what, CommandResult r) {
        host_.finish_line();
        if (r == CommandResult::done) return true;
        err_ << "reelwrangler-cli: " << what << ": " << result_text(r) << "\n";
        return false;
    }

    Session& session() { return session_; }
    App& app() { return app_; }
    CliHost& host() { return host_; }

private:
    std::ostream& err_;
    CliHost host_;
    Session session_;
    App app_;
};

CliAnswers load_answers(const LoadArgs& a) {
    CliAnswers answers;
    answers.yes = a.yes;
    answers.no = a.no;
    answers.sample_rate = a.rate;
    answers.frame_rate = a.fps;
    std::vector<std::string> selection = {absolute(a.input)};
    for (const auto& f : a.more_inputs) selection.push_back(absolute(f));
    answers.open_files.push_back(std::move(selection));
    for (const auto& f : a.imports) answers.open_files.push_back({absolute(f)});
    return answers;
}

// The model path of a host folder, or a message.
std::optional<std::string> model_folder_of(Session& s, const std::string& host, std::ostream& err) {
    auto model = s.volumes.to_model(absolute(host));
    if (!model) err << "reelwrangler-cli: " << host << " is on no mapped drive or its name is not Windows-1252\n";
    return model;
}

// The frames of a timecode option against the loaded list's frame rate (the form was checked
// with the other arguments); 2 with the reason when they pass it.
int check_frames(const char* option, const std::string& tc, const Session& s, std::ostream& err) {
    const int fps = s.project.project_frame_rate;
    const int frames = (tc[9] - '0') * 10 + (tc[10] - '0');
    if (fps <= 0 || frames < fps) return 0;
    err << "reelwrangler-cli: " << option << " " << tc << ": frame " << frames << " does not exist at the list's " << fps
        << " fps\n";
    return 2;
}

}  // namespace

int run_convert(const ConvertArgs& args, std::ostream& out, std::ostream& err, const ConvertSteps& steps) {
    // The exports that take the place of the save.
    const char* export_component = args.to == kCmxCycleMarkers ? "CycleMarkertoCMX1"
                                   : args.to == kVipMarkers    ? "MarkertoSamplitudeVIP1"
                                                               : nullptr;
    const bool cycle_markers = export_component != nullptr;
    const auto target = cycle_markers ? std::nullopt : find_format(args.to);
    if (!target && !cycle_markers) {
        err << "reelwrangler-cli: unknown format \"" << args.to << "\"\n";
        return 2;
    }
    const std::string output = absolute(args.output);
    if (std::filesystem::exists(output) && !args.overwrite) {
        err << "reelwrangler-cli: " << args.output << " exists; give --overwrite to replace it\n";
        return 1;
    }
    CliAnswers answers = load_answers(args.load);
    answers.save_files.push_back(output);
    answers.options_step = [&](Options& o, const OptionsRequest& request) {
        if (std::find(request.pages.begin(), request.pages.end(), "Save/Export") == request.pages.end()) return;
        o.save_as_version15 = target && target->name->version15;
        if (args.clip_gain_reduce) o.clip_gain_reduce_position = *args.clip_gain_reduce;
        if (args.automation_gain_reduce) o.automation_gain_reduce_position = *args.automation_gain_reduce;
        if (args.no_automation) o.opt_save_automation = false;
        if (args.marker_track) o.opt_markertoclip = true;
        if (args.split) o.opt_split_stereo = true;
        if (args.no_split) o.opt_split_stereo = false;
        if (args.keep_offline) o.opt_export_Only_Used_Files = false;
        if (args.copy_audio) o.opt_copy_audio_to_subfolder = true;
        if (args.convert_bits) o.opt_convert_bit_rate = true;
        if (args.rename) {
            o.opt_rename_active = true;
            o.rename_mode = *args.rename;
            o.new_audio_file_name = utf8_to_cp1252(args.new_name).value_or(o.new_audio_file_name);
        }
        if (args.extension == "wav2bwf") o.opt_change_extension = 1;
        if (args.extension == "bwf2wav") o.opt_change_extension = 2;
    };
    if (steps.answers) steps.answers(answers);
    Run run(args.load, err, std::move(answers));
    if (!utf8_to_cp1252(args.new_name)) {
        err << "reelwrangler-cli: --new-name has characters outside Windows-1252\n";
        return 2;
    }
    if (!run.start(args.load)) return 2;
    run.session().replace_existing = args.overwrite;
    if (!run.load(args.load)) return 1;
    Session& s = run.session();

    // The offset and the session start as the Info page takes them; one it refuses (its message
    // box gives the reason) ends the command before anything is written.
    const auto refused = [&](size_t boxes, const std::string& what) {
        if (run.host().messages().size() == boxes) return false;
        err << "reelwrangler-cli: " << what << " was refused; nothing is written\n";
        return true;
    };
    if (args.offset) {
        const std::string& given = *args.offset;
        const bool sign = !given.empty() && (given.front() == '-' || given.front() == '+');
        const std::string tc = given.substr(sign ? 1 : 0);
        if (const int code = check_frames("--offset", tc, s, err)) return code;
        const size_t boxes = run.host().messages().size();
        if (sign) project_offset_sign_key(s, given.front(), tc);
        else enter_project_offset(s, tc);
        if (refused(boxes, "--offset " + given)) return 1;
    }
    if (args.session_start) {
        if (const int code = check_frames("--session-start", *args.session_start, s, err)) return code;
        const size_t boxes = run.host().messages().size();
        enter_session_start(s, *args.session_start);
        if (refused(boxes, "--session-start " + *args.session_start)) return 1;
    }
    if (args.bits) choose_bit_depth(s, run.app().views, *args.bits);
    if (args.dummy_audio) use_dummy_audio_changed(s, true);
    if (args.search) {
        const auto folder = model_folder_of(s, *args.search, err);
        if (!folder) return 1;
        // The folder search of the File view, aimed at the given folder.
        s.project.open_file_count = 0;
        s.project.import_mode = 0;
        s.project.rescan_mode = 1;
        s.media_location.folder_search_mode = true;
        search_offline_media(s, *folder);
        clear_edits(s);
        s.project.rescan_mode = 0;
        fill_views(s, run.app().views);
    }

    if (steps.before_save) {
        if (const int code = steps.before_save(run.app(), out, err)) return code;
    }

    if (cycle_markers) {
        if (!run.finished("export " + args.output, run_export_command(run.app(), *find_command(export_component))))
            return 1;
        out << output << "\n";
        return 0;
    }
    const MenuCommand* save = find_command(CommandKind::save, target->format->id);
    if (!save) {
        err << "reelwrangler-cli: " << target->format->name << " lists cannot be written\n";
        return 1;
    }
    const int64_t input_clips = selected_clip_count(s.project);
    run.app().save_choices = {args.keep_offline, !args.allow_empty};
    const CommandResult result = run_save_command(run.app(), *save);
    const SaveReport& report = s.save_report;
    if (steps.report) *steps.report = report;
    if (result == CommandResult::refused && !report.saved && report.removed_clips() > 0) {
        run.host().finish_line();
        err << "reelwrangler-cli: save " << args.output << ": refused: all " << report.removed_clips()
            << " clips would be left out (" << kRemovedOffline
            << "); give --keep-offline to keep them, or --allow-empty to write the list without them\n";
        return 1;
    }
    if (!run.finished("save " + args.output, result)) return 1;
    const std::string written = s.volumes.to_host(s.project.save_file_name).value_or(cp1252_to_utf8(s.project.save_file_name));
    if (!args.load.quiet) err << "reelwrangler-cli: " << written << ": " << report.summary() << "\n";
    out << written << "\n";
    if (input_clips > 0 && report.clips == 0 && !args.allow_empty) {
        err << "reelwrangler-cli: " << written << " holds none of the " << input_clips
            << " clips of the input; give --allow-empty to accept a list without clips\n";
        return 1;
    }
    return 0;
}

int run_info(const InfoArgs& args, std::ostream& out, std::ostream& err) {
    Run run(args.load, err, load_answers(args.load));
    if (!run.start(args.load)) return 2;
    if (!run.load(args.load)) return 1;
    const App& app = run.app();
    if (args.json) {
        write_project_json(run.session(), out);
        return 0;
    }
    std::string text = render_info(app.views);
    if (args.files) text += "\n" + render_files(app.views);
    if (args.tracks) text += "\n" + render_tracks(run.session().project, app.views);
    if (args.markers) text += "\n" + render_markers(app.views);
    if (!text.empty() && text.back() != '\n') text += '\n';
    out << cp1252_to_utf8(text);
    return 0;
}

void add_load_options(CLI::App* cmd, LoadArgs& a, bool with_input) {
    if (with_input) {
        cmd->add_option("INPUT", a.input, "the list file to load")->required();
        cmd->add_option("MORE", a.more_inputs, "further CMX lists chosen with INPUT: imported after the load");
        cmd->add_option("--import", a.imports, "a list file to import after the load (repeatable)");
    }
    cmd->add_option("--from", a.from, "the input format (default: from the extension and the content)")
        ->check(format_name_check());
    cmd->add_option("--rate", a.rate, "sample rate for the rate chooser (Hz)")->check(sample_rate_check());
    cmd->add_option("--fps", a.fps, "frame rate for the rate chooser (24, 25, 30)")->check(frame_rate_check());
    auto* yes = cmd->add_flag("--yes", a.yes, "answer Yes to every question");
    cmd->add_flag("--no", a.no, "answer No to every question")->excludes(yes);
    cmd->add_option("--set", a.sets, "set an option by its settings name: NAME=VALUE (repeatable)");
    cmd->add_option("--volume", a.volumes, "map a drive letter: D:=/host/folder[|Label] (repeatable)");
    cmd->add_flag("--quiet", a.quiet, "print only messages, questions and errors");
}

void add_save_options(CLI::App* c, ConvertArgs& a) {
    c->add_flag("--overwrite", a.overwrite, "replace an existing output file (never an input file)");
    c->add_option("--offset", a.offset, "project offset as timecode, '-' in front for a negative one")
        ->check(timecode_check(true));
    c->add_option("--session-start", a.session_start, "the project start as timecode")->check(timecode_check(false));
    c->add_option("--bits", a.bits, "project bit depth")->check(CLI::IsMember({16, 24}));
    c->add_option("--clip-gain-reduce", a.clip_gain_reduce, "dB taken from every clip gain")
        ->check(CLI::Range(0, 20));
    c->add_option("--automation-gain-reduce", a.automation_gain_reduce, "dB taken from every volume point")
        ->check(CLI::Range(0, 20));
    c->add_flag("--no-automation", a.no_automation, "write no volume and pan automation");
    c->add_flag("--marker-track", a.marker_track, "add a track with one clip per marker");
    c->add_flag("--dummy-audio", a.dummy_audio, "use DUMMY.WAV for offline media");
    c->add_option("--search", a.search, "look for offline media in this folder before saving");
    auto* split = c->add_flag("--split", a.split,
                              "split stereo and multichannel files into mono files and tracks; files of more than two "
                              "channels are split even without it, and the list and the mono files then go into a "
                              "new project folder beside the output");
    c->add_flag("--no-split", a.no_split, "split no file, not even those of more than two channels")->excludes(split);
    c->add_flag("--keep-offline", a.keep_offline,
                "keep the clips of offline media in the list (by default \"Export only used files\" leaves them out)");
    c->add_flag("--allow-empty", a.allow_empty,
                "accept a list that holds no clip although the input has clips (exit 0, not 1)");
    c->add_flag("--copy-audio", a.copy_audio, "copy all audio into the project's \"Audio Files\" folder");
    c->add_flag("--convert-bits", a.convert_bits, "convert audio to the project bit depth (--bits)");
    auto* rename = c->add_option("--rename", a.rename,
                                 "rename the audio files: 1 clip name, 2 clip and file name, 3 file and clip name, "
                                 "4 new name and number")
                       ->check(CLI::IsMember({1, 2, 3, 4}));
    c->add_option("--new-name", a.new_name, "the new file name of --rename 4")->needs(rename);
    c->add_option("--extension", a.extension, "change the audio files' extension")
        ->check(CLI::IsMember({"wav2bwf", "bwf2wav"}));
}

void add_convert_commands(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    auto convert = std::make_shared<ConvertArgs>();
    CLI::App* c = app.add_subcommand("convert", "load a list, import others, save it in another format");
    add_load_options(c, convert->load);
    std::vector<std::string> targets = format_cli_names();
    targets.push_back(kCmxCycleMarkers);
    c->add_option("--to", convert->to, "the output format, or cmx-cycle-markers for the cycle markers as a CMX list")
        ->required()
        ->check(CLI::IsMember(targets));
    c->add_option("-o,--output", convert->output, "the output file")->required();
    add_save_options(c, *convert);
    c->callback([convert, &out, &err, &exit_code] { exit_code = run_convert(*convert, out, err); });

    auto info = std::make_shared<InfoArgs>();
    CLI::App* i = app.add_subcommand("info", "load a list (and imports) and print the project");
    add_load_options(i, info->load);
    i->add_flag("--files", info->files, "print the File view");
    i->add_flag("--tracks", info->tracks, "print the tracks with their clips and automation");
    i->add_flag("--markers", info->markers, "print the markers");
    i->add_flag("--json", info->json, "print the whole project model as JSON");
    i->callback([info, &out, &err, &exit_code] { exit_code = run_info(*info, out, err); });
}

}  // namespace rw::cli
