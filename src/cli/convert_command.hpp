#pragma once
// The subcommands that run the command frames: `convert` (Load, Imports, Save) and `info`
// (Load, Imports, then the project views or the whole model as JSON).

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/save_report.hpp"

namespace CLI {
class App;
}

namespace rw {
struct App;
}

namespace rw::cli {

// What Load and the Imports take from the command line (shared by convert and info).
struct LoadArgs {
    std::string input;                  // host path
    std::vector<std::string> more_inputs;  // chosen together with `input` (a CMX multi-selection)
    std::vector<std::string> imports;   // host paths
    std::string from;                   // format name; empty: from the extension and the content
    std::optional<int> rate, fps;       // answers of the rate chooser
    bool yes = false, no = false;       // answers of every question
    std::vector<std::string> sets;      // NAME=VALUE
    std::vector<std::string> volumes;   // D:=/host/folder
    bool quiet = false;                 // no status or log lines on stderr
};

struct ConvertArgs {
    LoadArgs load;
    std::string to;                     // format name
    std::string output;                 // host path
    bool overwrite = false;
    std::optional<std::string> offset, session_start;
    std::optional<int> bits;
    std::optional<int> clip_gain_reduce, automation_gain_reduce;
    bool no_automation = false, marker_track = false, dummy_audio = false;
    std::optional<std::string> search;  // host folder for the offline search
    // The export-audio choices of the save's options step.
    bool split = false, copy_audio = false, convert_bits = false;
    bool no_split = false;              // not even files of more than two channels are split
    bool keep_offline = false;          // clips of offline media stay in the list
    bool allow_empty = false;           // a list without clips from an input with clips is not a failure
    std::optional<int> rename;          // rename_mode 1..4
    std::string new_name;               // the new file name of rename mode 4 (UTF-8)
    std::string extension;              // "wav2bwf" or "bwf2wav"
    std::string into;                   // the VIP an export of the markers writes into (host path)
};

struct InfoArgs {
    LoadArgs load;
    bool files = false, tracks = false, markers = false, json = false;
};

// What a subcommand adds to `convert`: a step between the load (with the offset and search
// steps) and the save. A non-zero result of `before_save` ends the command with that exit code.
struct ConvertSteps {
    std::function<int(App&, std::ostream& out, std::ostream& err)> before_save;
};

// What a conversion did.
struct ConvertOutcome {
    int exit_code = 0;
    // Why it stopped (exit code not 0): its last line in the program's name, without the name.
    std::string reason;
    // The status text shown last before it stopped, as its status line printed it (empty when
    // status lines are not printed), which names what the reader or writer met.
    std::string status;
    // What the save wrote, or would have left out when it was refused for that.
    SaveReport report;
};

// Runs the conversion; its messages go to `err`, the name of the file written to `out`.
ConvertOutcome convert(const ConvertArgs& args, std::ostream& out, std::ostream& err, const ConvertSteps& steps = {});
// The same, for the command line: the exit code.
int run_convert(const ConvertArgs& args, std::ostream& out, std::ostream& err, const ConvertSteps& steps = {});
int run_info(const InfoArgs& args, std::ostream& out, std::ostream& err);

// What --to takes besides the format names: "cmx-cycle-markers" (the Export "Cycle Marker to CMX").
inline constexpr const char* kCmxCycleMarkers = "cmx-cycle-markers";
// The target of `export-markers`: the Export "Marker to Sequoia/Samplitude VIP".
inline constexpr const char* kVipMarkers = "vip-markers";

// The options of Load and the Imports (with_input: the INPUT, MORE and --import arguments too),
// and those of the save step after --to and --output; shared by the subcommands that convert.
void add_load_options(CLI::App* cmd, LoadArgs& a, bool with_input = true);
void add_save_options(CLI::App* cmd, ConvertArgs& a);

// Registers `convert` and `info`; the one that runs sets `exit_code`.
void add_convert_commands(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
