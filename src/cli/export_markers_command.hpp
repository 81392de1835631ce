#pragma once
// reelwrangler-cli export-markers INPUT --into SOURCE.vip -o OUT.vip: loads a list (and imports)
// as `convert` does and runs the Export "Marker to Sequoia/Samplitude VIP": OUT.vip becomes a
// copy of SOURCE.vip with the project's markers merged into its marker list; SOURCE.vip is only
// read. Prints OUT.vip's path on stdout. Exit code 0 when it was written, 1 when the load or the
// export did not finish (an existing OUT.vip is kept unless --overwrite), 2 for usage errors.

#include <iosfwd>

namespace CLI {
class App;
}

namespace rw::cli {

void add_export_markers_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code);

}  // namespace rw::cli
