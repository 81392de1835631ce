#pragma once
// Runs the real reelwrangler-cli, as a user would.

#include <string>

#include "support/test_session.hpp"

namespace rw::test {

struct CliOutput {
    int code;
    std::string out;
    std::string err;  // also kept in dir/stderr.txt
};

// Runs the program with a settings file of its own in `dir`, so the user's settings play no
// part. With `in_checkout` it runs from the checkout's root, where examples/ lies.
// `setup` (shell commands, "ulimit -f 64") runs in the same shell before the program.
CliOutput run_cli(const TempDir& dir, const std::string& args, bool in_checkout = false, const std::string& setup = "");

}  // namespace rw::test
