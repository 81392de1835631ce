#pragma once
// reelwrangler-cli probe FILE... [--rate HZ] [--json]: reads the header of each audio file as a
// list load would (read_media_header) and prints every field it fills, one block of
// "field: value" lines per file, or with --json one JSON array of objects keyed by the record's
// field names (texts as UTF-8). The messages the reader logs go to stderr. Exit code 0 when
// every file was read (online), 1 when any stayed offline.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace rw::cli {

struct ProbeRequest {
    std::vector<std::string> files;      // host paths (UTF-8), absolute or relative to the current folder
    std::optional<int32_t> sample_rate;  // the project's rate while reading (time references convert to it)
    bool json = false;
};

int run_probe(const ProbeRequest& request, std::ostream& out, std::ostream& err);

// Adds the subcommand to the program's parser; when it runs, its exit code goes to exit_code.
void add_probe_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
