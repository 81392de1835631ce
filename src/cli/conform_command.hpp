#pragma once
// `conform`: loads a list, runs the steps of the Media Conforming dialog on its checked tracks
// against a folder of recordings or a BWF Viewer CSV list, prints the rows and what Apply did,
// and saves the result like `convert`.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert_command.hpp"

namespace CLI {
class App;
}

namespace rw::cli {

struct ConformArgs {
    ConvertArgs convert;               // load and save, as `convert` takes them
    std::string media;                 // host folder to search
    std::string csv;                   // or a BWF Viewer CSV list
    std::optional<int> preset;         // item of "Presets:"
    std::vector<int> tracks;           // the tracks to conform (1-based); empty: the checked ones
};

int run_conform(const ConformArgs& args, std::ostream& out, std::ostream& err);

void add_conform_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
