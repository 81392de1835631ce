/*
 * Builds the CLI11 application, registers every subcommand against the same streams and exit_code,
 * and parses the arguments. The chosen subcommand's callback runs during parse and stores its
 * result in exit_code, which is returned afterwards. Help, version and parse errors are turned
 * into exit codes 0, 0 and 2, and a call with no subcommand prints the help.
 */
#include "cli/cli.hpp"

#include <CLI/CLI.hpp>

#include <ostream>

#include "cli/batch_command.hpp"
#include "cli/bwf_command.hpp"
#include "cli/conform_command.hpp"
#include "cli/convert_command.hpp"
#include "cli/export_markers_command.hpp"
#include "cli/probe_command.hpp"
#include "cli/report_command.hpp"
#include "cli/split_command.hpp"
#include "platform/version.hpp"

namespace rw::cli {

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Reelwrangler: converts edit lists and sessions between audio workstations, "
                 "checks and fixes their audio files.",
                 "reelwrangler-cli"};
    app.set_version_flag("--version", std::string("reelwrangler-cli ") + version_text());
    // Zero or one subcommand: none falls through to the help below, and two are a parse error.
    app.require_subcommand(0, 1);

    // Subcommands: each sets the exit code when it runs.
    int exit_code = 0;
    // exit_code is captured by reference in each callback; it is a local of this function, so it
    // outlives parse.
    add_convert_commands(app, out, err, exit_code);
    add_export_markers_command(app, out, err, exit_code);
    add_probe_command(app, out, err, exit_code);
    add_report_command(app, out, err, exit_code);
    add_batch_command(app, out, err, exit_code);
    add_conform_command(app, out, err, exit_code);
    add_split_command(app, out, err, exit_code);
    add_bwf_command(app, out, err, exit_code);

    // CLI11's vector overload of parse takes the arguments in reverse order, so they are reversed
    // here.
    std::vector<std::string> argv_rev(args.rbegin(), args.rend());
    try {
        app.parse(argv_rev);
    } catch (const CLI::CallForHelp& e) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "reelwrangler-cli: " << e.what() << "\n" << "Run with --help for more information.\n";
        return 2;  // every usage error
    }
    if (app.get_subcommands().empty()) {
        out << app.help();
        return 0;
    }
    return exit_code;
}

}  // namespace rw::cli
