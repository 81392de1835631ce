#pragma once
// `batch`: converts many lists at once, each on its own session, several at a time. One list's
// failure never stops the others; Ctrl+C lets the running conversions stop cleanly and starts no
// new one.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/convert_command.hpp"
#include "model/save_report.hpp"

namespace CLI {
class App;
}

namespace rw::cli {

struct BatchArgs {
    ConvertArgs convert;              // the options every conversion takes (input and output unset)
    std::vector<std::string> inputs;  // list files, or folders walked for list files
    std::string out_dir;
    int jobs = 0;                     // 0: as many as the machine has cores
    bool json = false;
};

// What happened to one input.
struct BatchResult {
    std::string input, output;        // host paths
    enum class Status { done, failed, not_run } status = Status::not_run;
    std::string reason;               // why it failed or did not run
    std::string log;                  // what the conversion printed on stderr
    SaveReport report;                // what the save wrote (report.saved), or left out when refused
};

// The list files a batch converts: files as given, folders walked (sub-folders too, sorted) for
// files with the extension of a format that can be loaded (`from`: only that format's) whose
// content that format accepts. A path that does not exist is kept, to be reported.
std::vector<std::string> collect_batch_inputs(const std::vector<std::string>& paths, const std::string& from);

// Runs the batch; the results in input order.
std::vector<BatchResult> run_batch_jobs(const BatchArgs& args, const std::vector<std::string>& inputs,
                                        std::ostream& err);

int run_batch(const BatchArgs& args, std::ostream& out, std::ostream& err);

void add_batch_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
