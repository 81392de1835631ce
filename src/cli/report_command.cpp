/*
 * Runs the report subcommand: it checks the arguments, loads one list into a fresh Session through
 * the program's load command, then writes one report through the same commands the menus use and
 * prints the written path. The parser fills a shared ReportArgs whose callback calls run_report
 * and hands the exit code back through the caller's int. Every failure is reported on err with the
 * program's prefix. Exit code 2 marks usage errors; 1 marks a refused overwrite, an unusable input
 * or a command that did not finish.
 */
#include "cli/report_command.hpp"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "app/reports.hpp"
#include "app/settings.hpp"
#include "app/startup.hpp"
#include "cli/cli_common.hpp"
#include "cli/cli_host.hpp"
#include "model/session.hpp"
#include "platform/codepage.hpp"
#include "platform/settings_store.hpp"

namespace rw::cli {


int run_report(const ReportArgs& args, std::ostream& out, std::ostream& err) {
    // Each non-empty path counts as a bool promoted to int, so chosen is 0 to 3. No report, or two
    // or more, is a usage error. The parser's excludes already reject pairs, but this check also
    // covers a direct call with a ReportArgs.
    const int chosen = !args.log.empty() + !args.markers_csv.empty() + !args.edits_csv.empty();
    if (chosen != 1) {
        err << "reelwrangler-cli: report takes exactly one of --log, --markers-csv and --edits-csv\n";
        return 2;
    }
    // Uses the same precedence as the check above (log, then markers CSV, then edits CSV), so the
    // one non-empty path is picked and passed through absolute.
    const std::string output = absolute(!args.log.empty() ? args.log : !args.markers_csv.empty() ? args.markers_csv
                                                                                                 : args.edits_csv);
    // The log file asks before it replaces a file; the CSV files are checked here, as `convert`
    // checks its output.
    if (args.log.empty() && std::filesystem::exists(output) && !args.overwrite) {
        err << "reelwrangler-cli: " << output << " exists; give --overwrite to replace it\n";
        return 1;
    }
    // A non-empty reason means the input cannot be used as a file; the reason is printed after the
    // path.
    if (const std::string why = not_a_file_reason(args.input); !why.empty()) {
        err << "reelwrangler-cli: " << args.input << " " << why << "\n";
        return 1;
    }
    // An empty result leaves the message to input_format, which also gets err, so only the usage
    // exit code is returned here.
    const auto format = input_format(args.input, args.from, err);
    if (!format) return 2;
    // The format's load command must exist and have an open step; otherwise the format is known
    // but cannot be loaded.
    const MenuCommand* load = find_command(CommandKind::load, *format);
    if (!load || !load->open) {
        err << "reelwrangler-cli: " << format_io(*format).name << " lists cannot be loaded\n";
        return 1;
    }

    CliAnswers answers;
    // --overwrite answers yes to the host's questions, which covers the log command asking before
    // it replaces a file.
    answers.yes = args.overwrite;
    answers.sample_rate = args.rate;
    answers.frame_rate = args.fps;
    // Progress is drawn as a live line only when err is the process's standard error and that is a
    // terminal. The last argument is false under --quiet.
    CliHost host(err, std::move(answers), &err == &std::cerr && isatty(STDERR_FILENO) != 0, !args.quiet);
    Session session(host);
    App app(session);

    // Applies --set and --volume before the load; a failure here counts as a usage error.
    if (!start_cli_session(session, args.sets, args.volumes, err)) return 2;
    session.replace_existing = args.overwrite;

    // Ends the host's progress line before any message, so an error never lands on a half-written
    // line. Returns true only for CommandResult::done.
    auto finished = [&](const std::string& what, CommandResult r) {
        host.finish_line();
        if (r == CommandResult::done) return true;
        err << "reelwrangler-cli: " << what << ": " << result_text(r) << "\n";
        return false;
    };
    // The load gets the input as an absolute path and no output file.
    if (!finished("load " + args.input, run_load_command(app, *load, CommandFiles{{absolute(args.input)}, std::nullopt})))
        return 1;

    // The report command gets no input files, only the output path.
    const CommandFiles report{{}, output};
    CommandResult r;
    if (!args.log.empty()) {
        // show_timecode at 0 makes the log show sample counts; it is set before the save so the
        // log is written that way.
        if (args.samples) session.project.show_timecode = 0;
        r = run_save_log_command(app, report);
    } else {
        // Looked up by command name: the markers CSV command when --markers-csv was given,
        // otherwise the edits CSV command.
        r = run_command(app, *find_command(args.markers_csv.empty() ? "Editstocsvfile1" : "Markertocsvfile1"), report);
    }
    if (!finished("report " + output, r)) return 1;
    // Only the path goes to out, so a script can read where the report was written.
    out << output << "\n";
    return 0;
}

// The options live in a shared ReportArgs that the callback keeps alive after this function
// returns. --samples needs --log, and the three report options exclude each other.
void add_report_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    auto a = std::make_shared<ReportArgs>();
    CLI::App* c = app.add_subcommand("report", "load a list and write the log file, the marker CSV or the edits CSV");
    c->add_option("INPUT", a->input, "the list file to load")->required();
    c->add_option("--from", a->from, "the input format (default: from the extension and the content)")
        ->check(format_name_check());
    c->add_option("--rate", a->rate, "sample rate for the rate chooser (Hz)")->check(sample_rate_check());
    c->add_option("--fps", a->fps, "frame rate for the rate chooser (24, 25, 30)")->check(frame_rate_check());
    c->add_option("--set", a->sets, "set an option by its settings name: NAME=VALUE (repeatable)");
    c->add_option("--volume", a->volumes, "map a drive letter: D:=/host/folder[|Label] (repeatable)");
    auto* log = c->add_option("--log", a->log, "write the log file");
    auto* markers = c->add_option("--markers-csv", a->markers_csv, "write the marker CSV")->excludes(log);
    c->add_option("--edits-csv", a->edits_csv, "write the edits CSV")->excludes(log)->excludes(markers);
    c->add_flag("--samples", a->samples, "the log file shows sample counts instead of timecode")->needs(log);
    c->add_flag("--overwrite", a->overwrite, "replace an existing report file");
    c->add_flag("--quiet", a->quiet, "print only messages, questions and errors");
    c->callback([a, &out, &err, &exit_code] { exit_code = run_report(*a, out, err); });
}

}  // namespace rw::cli
