#pragma once
// reelwrangler-cli split: the Audio File Splitter on the command line.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace rw::cli {

struct SplitRequest {
    std::vector<std::string> paths;  // folders or files (host paths)
    bool recursive = true;
    std::optional<int> bits;         // convert the outputs to 16 or 24 bits
    bool json = false;
    std::vector<std::string> volumes;
};

// One line per listed file ("Splitted. ok.", "no splitting", "Error" ...) or a JSON array. Exit
// code 0, 1 when a file could not be split or a path not be used, 130 after Ctrl+C.
int run_split(const SplitRequest& request, std::ostream& out, std::ostream& err);

void add_split_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
