/*
 * Implements `convert` and `info` on top of a Run, which bundles a CliHost, a Session and an App.
 * Each Run is started with the settings, --set and --volume values, and then loads the input and
 * imports through the menu commands. convert checks the target and the output file first. After
 * the load it applies the offset, session start, bit depth, dummy audio and offline search, then
 * calls the optional before_save step. It then either runs one of the two marker exports or saves
 * through save_list. Every exit passes through `ended`, which records the last message and status
 * line in the ConvertOutcome. The add_* functions register the CLI11 options.
 */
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
#include "platform/model_text.hpp"
#include "platform/model_path.hpp"
#include "platform/settings_store.hpp"

namespace rw::cli {
namespace {

// One run of the frames on the command line: a session on a CliHost, started up with the
// settings file, the --set options and the --volume drive letters.
class Run {
public:
    // Members are initialised in declaration order, so host_ exists before session_ is built on
    // it, and session_ exists before app_. The terminal flag is true only when err is std::cerr
    // and stderr is a terminal.
    Run(const LoadArgs& args, std::ostream& err, ProgramLines& say, CliAnswers answers)
        : say_(say),
          host_(err, std::move(answers), &err == &std::cerr && isatty(STDERR_FILENO) != 0, !args.quiet),
          session_(host_),
          app_(session_) {
        // The host gets the address of the session's break flag. Both are members, so the flag
        // lives as long as the host.
        host_.watch_break(&session_.break_requested);
    }

    // Reads the settings and applies the command line's options; false on a bad --set.
    bool start(const LoadArgs& args) { return start_cli_session(session_, args.sets, args.volumes, say_); }

    // Load and the Imports; false (the reason printed) when any of them did not finish.
    bool load(const LoadArgs& args) {
        // On nullopt, input_format has already said why.
        const auto format = input_format(args.input, args.from, say_);
        if (!format) return false;
        const MenuCommand* load = find_command(CommandKind::load, *format);
        if (!load || !load->open) {
            say_(format_io(*format).name + " lists cannot be loaded");
            return false;
        }
        // Several inputs are accepted only for formats with multi_select.
        if (!args.more_inputs.empty() && !format_io(*format).multi_select) {
            say_("only CMX lists are loaded several at a time; give the others with --import");
            return false;
        }
        // All inputs go in one selection, made absolute, so they load as a single multi-selection.
        // There is no output path.
        CommandFiles selection{{absolute(args.input)}, std::nullopt};
        for (const auto& f : args.more_inputs) selection.inputs.push_back(absolute(f));
        // Imports run only after a finished load, in the given order. The first one that does not
        // finish stops the rest.
        if (!finished("load " + args.input, run_load_command(app_, *load, selection))) return false;
        for (const auto& file : args.imports) {
            const auto f = input_format(file, "", say_);
            if (!f) return false;
            const MenuCommand* import = find_command(CommandKind::import, *f);
            if (!import || !import->open) {
                say_(format_io(*f).name + " lists cannot be imported");
                return false;
            }
            if (!finished("import " + file, run_import_command(app_, *import, CommandFiles{{absolute(file)}, std::nullopt})))
                return false;
        }
        return true;
    }

    // Ends the current status line before any message. Only CommandResult::done counts as
    // finished; any other result prints "what: reason" and returns false.
    bool finished(const std::string& what, CommandResult r) {
        host_.finish_line();
        if (r == CommandResult::done) return true;
        say_(what + ": " + result_text(r));
        return false;
    }

    Session& session() { return session_; }
    App& app() { return app_; }
    CliHost& host() { return host_; }

private:
    // A reference: the ProgramLines must outlive the Run.
    ProgramLines& say_;
    CliHost host_;
    Session session_;
    App app_;
};

// Copies the question and rate answers; the caller adds options_step where it needs one.
CliAnswers load_answers(const LoadArgs& a) {
    CliAnswers answers;
    answers.yes = a.yes;
    answers.no = a.no;
    answers.sample_rate = a.rate;
    answers.frame_rate = a.fps;
    return answers;
}

// The model path of a host folder, or a message.
std::optional<std::string> model_folder_of(Session& s, const std::string& host, ProgramLines& say) {
    // Only the absolute path is mapped; nullopt leads the caller to exit 1.
    auto model = s.volumes.to_model(absolute(host));
    if (!model) say(host + " is on no mapped drive or its name is not Windows-1252");
    return model;
}

// The frames of a timecode option against the loaded list's frame rate (the form was checked
// with the other arguments); 2 with the reason when they pass it.
int check_frames(const char* option, const std::string& tc, const Session& s, ProgramLines& say) {
    // The timecode has the form HH:MM:SS:FF, so characters 9 and 10 are the frame digits.
    // "01:00:00:24" returns 2 at 24 fps and 0 at 25 fps. A non-positive fps skips the check.
    const int fps = s.project.project_frame_rate;
    const int frames = (tc[9] - '0') * 10 + (tc[10] - '0');
    if (fps <= 0 || frames < fps) return 0;
    say(std::string(option) + " " + tc + ": frame " + std::to_string(frames) + " does not exist at the list's " +
        std::to_string(fps) + " fps");
    return 2;
}

}  // namespace

namespace {

// What the options step of the save (or the export) takes from the command line.
std::function<void(Options&, const OptionsRequest&)> save_options_step(const ConvertArgs& args,
                                                                       const std::optional<NamedFormat>& target) {
    // Captures args by reference, so the ConvertArgs must outlive the save that calls this step.
    // Requests of any other kind leave the options untouched.
    return [&args, target](Options& o, const OptionsRequest& request) {
        if (request.kind != OptionsStepKind::save && request.kind != OptionsStepKind::export_list) return;
        // An export has no target, so version 15 is written only for a target format flagged
        // version15.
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
            // An invalid UTF-8 name keeps the old one, although convert already refuses one before
            // the load.
            o.new_audio_file_name = utf8_to_model(args.new_name).value_or(o.new_audio_file_name);
        }
        // An empty extension leaves opt_change_extension as the options had it.
        if (args.extension == "wav2bwf") o.opt_change_extension = 1;
        if (args.extension == "bwf2wav") o.opt_change_extension = 2;
    };
}

// The offset and the session start as the Info page takes them, the bit depth, the dummy audio
// and the offline search, between the load and the save. An offset or start the Info page
// refuses (its message box gives the reason) ends the command before anything is written: the
// exit code, or 0 to go on.
int apply_project_changes(Run& run, const ConvertArgs& args, ProgramLines& say) {
    Session& s = run.session();
    // A non-empty refusal text means the Info page refused the entry. The message is printed and
    // the caller returns 1.
    const auto refused = [&](const OffsetDisplay& shown, const std::string& what) {
        if (shown.refusal.empty()) return false;
        say(what + " was refused; nothing is written");
        return true;
    };
    if (args.offset) {
        const std::string& given = *args.offset;
        // "-00:00:10:00" gives sign '-' and tc "00:00:10:00", which goes through the sign key. An
        // unsigned value is entered directly.
        const bool sign = !given.empty() && (given.front() == '-' || given.front() == '+');
        const std::string tc = given.substr(sign ? 1 : 0);
        // The frames are checked against the loaded list before the Info page sees the value.
        if (const int code = check_frames("--offset", tc, s, say)) return code;
        const OffsetDisplay shown = sign ? project_offset_sign_key(s, given.front(), tc) : enter_project_offset(s, tc);
        if (refused(shown, "--offset " + given)) return 1;
    }
    if (args.session_start) {
        if (const int code = check_frames("--session-start", *args.session_start, s, say)) return code;
        if (refused(enter_session_start(s, *args.session_start), "--session-start " + *args.session_start)) return 1;
    }
    if (args.bits) choose_bit_depth(s, run.app().views, *args.bits);
    if (args.dummy_audio) use_dummy_audio_changed(s, true);
    if (args.search) {
        const auto folder = model_folder_of(s, *args.search, say);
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
    return 0;
}

// The save into `output` and what the command line says about it: the exit code.
int save_list(Run& run, const ConvertArgs& args, const NamedFormat& target, const std::string& output,
              ProgramLines& say, SaveReport& report, std::ostream& out) {
    Session& s = run.session();
    const MenuCommand* save = find_command(CommandKind::save, target.format->id);
    if (!save) {
        say(target.format->name + " lists cannot be written");
        return 1;
    }
    // Counted before the save, so the check below can compare input and output.
    const int64_t input_clips = selected_clip_count(s.project);
    // The first choice keeps offline clips, and the second refuses an empty list unless
    // --allow-empty is given.
    run.app().save_choices = {args.keep_offline, !args.allow_empty};
    const CommandOutcome outcome = run_save_command(run.app(), *save, CommandFiles{{}, output});
    report = outcome.report;
    // This case gets its own message because the save was refused only for leaving every clip out.
    if (outcome.result == CommandResult::refused && !report.saved && report.removed_clips() > 0) {
        run.host().finish_line();
        say("save " + args.output + ": refused: all " + std::to_string(report.removed_clips()) +
            " clips would be left out (" + kRemovedOffline +
            "); give --keep-offline to keep them, or --allow-empty to write the list without them");
        return 1;
    }
    if (!run.finished("save " + args.output, outcome)) return 1;
    // Falls back to the UTF-8 model name when the saved path maps to no host folder.
    const std::string written = s.volumes.to_host(s.project.save_file_name).value_or(model_to_utf8(s.project.save_file_name));
    if (!args.load.quiet) say(written + ": " + report.summary());
    // The file name is printed even with --quiet, which suppresses only the summary.
    out << written << "\n";
    // The file is already written and named on out, yet the exit code is 1.
    if (input_clips > 0 && report.clips == 0 && !args.allow_empty) {
        say(written + " holds none of the " + std::to_string(input_clips) +
            " clips of the input; give --allow-empty to accept a list without clips");
        return 1;
    }
    return 0;
}

}  // namespace

// Fills a ConvertOutcome; every return goes through `ended`.
ConvertOutcome convert(const ConvertArgs& args, std::ostream& out, std::ostream& err, const ConvertSteps& steps) {
    ConvertOutcome outcome;
    ProgramLines say(err);
    // Stays null until the Run exists, so failures before that carry no status line.
    const CliHost* host = nullptr;
    const auto ended = [&](int code) {
        outcome.exit_code = code;
        if (code != 0) {
            outcome.reason = say.last();
            if (host) outcome.status = host->last_status_line();
        }
        return outcome;
    };
    // The exports that take the place of the save.
    const char* export_component = args.to == kCmxCycleMarkers ? "CycleMarkertoCMX1"
                                   : args.to == kVipMarkers    ? "MarkertoSamplitudeVIP1"
                                                               : nullptr;
    const bool exporting = export_component != nullptr;
    // Exports have no save format, so target stays empty for them.
    const auto target = exporting ? std::nullopt : find_format(args.to);
    if (!target && !exporting) {
        say("unknown format \"" + args.to + "\"");
        return ended(2);
    }
    const std::string output = absolute(args.output);
    // Checked before the load, so an existing file stops the command before any work.
    if (std::filesystem::exists(output) && !args.overwrite) {
        say(args.output + " exists; give --overwrite to replace it");
        return ended(1);
    }
    CliAnswers answers = load_answers(args.load);
    answers.options_step = save_options_step(args, target);
    Run run(args.load, err, say, std::move(answers));
    // From here on, failures also record the host's last status line.
    host = &run.host();
    // Checked even without --rename; an empty name converts.
    if (!utf8_to_model(args.new_name)) {
        say("--new-name is not valid UTF-8");
        return ended(2);
    }
    if (!run.start(args.load)) return ended(2);
    // Follows --overwrite, after start has applied the settings.
    run.session().replace_existing = args.overwrite;
    if (!run.load(args.load)) return ended(1);
    if (const int code = apply_project_changes(run, args, say)) return ended(code);
    // A non-zero code from the subcommand's step ends the command before anything is written.
    if (steps.before_save) {
        if (const int code = steps.before_save(run.app(), out, err)) return ended(code);
    }
    if (exporting) {
        CommandFiles files{{}, output};
        // For the VIP export, --into becomes the command's input file.
        if (!args.into.empty()) files.inputs.push_back(absolute(args.into));
        if (!run.finished("export " + args.output, run_export_command(run.app(), *find_command(export_component), files)))
            return ended(1);
        out << output << "\n";
        return ended(0);
    }
    // save_list fills outcome.report directly, so the report survives a refused save.
    return ended(save_list(run, args, *target, output, say, outcome.report, out));
}

int run_convert(const ConvertArgs& args, std::ostream& out, std::ostream& err, const ConvertSteps& steps) {
    return convert(args, out, err, steps).exit_code;
}

// Loads but never saves. --json prints only the model and skips the views.
int run_info(const InfoArgs& args, std::ostream& out, std::ostream& err) {
    ProgramLines say(err);
    Run run(args.load, err, say, load_answers(args.load));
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
    // Adds a newline only to non-empty text that lacks one.
    if (!text.empty() && text.back() != '\n') text += '\n';
    out << model_to_utf8(text);
    return 0;
}

// with_input false leaves out INPUT, MORE and --import for subcommands that take their inputs
// otherwise.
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
    // Only 16 and 24 are accepted.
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
    // --no-split and --split exclude each other, so save_options_step never sees both.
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
    // --new-name is refused unless --rename is given too.
    c->add_option("--new-name", a.new_name, "the new file name of --rename 4")->needs(rename);
    c->add_option("--extension", a.extension, "change the audio files' extension")
        ->check(CLI::IsMember({"wav2bwf", "bwf2wav"}));
}

void add_convert_commands(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    auto convert = std::make_shared<ConvertArgs>();
    CLI::App* c = app.add_subcommand("convert", "load a list, import others, save it in another format");
    add_load_options(c, convert->load);
    std::vector<std::string> targets = format_cli_names();
    // Only cmx-cycle-markers is added here; vip-markers is not a --to value of convert.
    targets.push_back(kCmxCycleMarkers);
    c->add_option("--to", convert->to, "the output format, or cmx-cycle-markers for the cycle markers as a CMX list")
        ->required()
        ->check(CLI::IsMember(targets));
    c->add_option("-o,--output", convert->output, "the output file")->required();
    add_save_options(c, *convert);
    // Runs with empty ConvertSteps, so no before_save step.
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
