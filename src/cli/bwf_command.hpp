#pragma once
// reelwrangler-cli bwf: the BWF Viewer on the command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace rw::cli {

struct BwfRequest {
    std::string path;                 // folder to list
    bool recursive = true;
    std::string csv;                  // --csv FILE: write the Viewer CSV list there
    bool force = false;               // the CSV may replace a file
    std::string separator;            // ";", ",", "#" or "tab"; empty: the settings' CSV_sign
    bool json = false;
    std::string read_csv;             // --read-csv FILE
    std::string write_channel_names;  // --write-channel-names PATH
    bool yes = false;
    std::vector<std::string> volumes;
};

// A table of the listed files, JSON objects keyed by the Viewer's column captions, or the CSV
// list. Exit code 0; 1 when the folder or list could not be read, a file failed or a channel
// name edit was not confirmed; 130 after Ctrl+C.
int run_bwf(const BwfRequest& request, std::ostream& out, std::ostream& err);

void add_bwf_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
