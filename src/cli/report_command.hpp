#pragma once
// reelwrangler-cli report INPUT [--from FORMAT] (--log FILE | --markers-csv FILE | --edits-csv FILE)
// [--samples]: loads a list as `convert` does and writes one of the three reports through the
// same commands as the desktop program ("Save Log File", "Marker to csv file", "Edits to csv
// file"). Prints the report's path on stdout. Exit code 0 when it was written, 1 when the load or
// the report did not finish (an existing file is kept unless --overwrite), 2 for usage errors.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace rw::cli {

struct ReportArgs {
    std::string input;                   // host path
    std::string from;                    // format name; empty: from the extension and the content
    std::optional<int> rate, fps;        // answers of the rate chooser
    std::vector<std::string> sets;       // NAME=VALUE
    std::vector<std::string> volumes;    // D:=/host/folder
    std::string log, markers_csv, edits_csv;  // host paths; exactly one is given
    bool samples = false;                // the log file shows sample counts
    bool overwrite = false;
    bool quiet = false;
};

int run_report(const ReportArgs& args, std::ostream& out, std::ostream& err);

// Adds the subcommand to the program's parser; when it runs, its exit code goes to exit_code.
void add_report_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
