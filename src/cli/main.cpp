#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "platform/exit_cleanup.hpp"

int main(int argc, char** argv) {
    // Ended by SIGTERM or Ctrl+C, no command leaves its temporaries behind.
    rw::install_exit_cleanup_handlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    return rw::cli::run_cli(args, std::cout, std::cerr);
}
