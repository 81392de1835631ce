#pragma once
// reelwrangler-cli: the headless program. run_cli parses the arguments and runs a subcommand;
// it returns the process exit code.

#include <iosfwd>
#include <string>
#include <vector>

namespace rw::cli {

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rw::cli
