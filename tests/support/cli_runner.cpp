/*
 * Runs the command-line program through a shell pipe and returns its exit code, its standard
 * output, and its standard error read back from a file in the test folder.
 */
#include "support/cli_runner.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace rw::test {

CliOutput run_cli(const TempDir& dir, const std::string& args, bool in_checkout, const std::string& setup) {
    // Setup runs first and the cd second, so RW_SETTINGS is set for the program alone; args go in
    // unquoted.
    const std::string command =
        (setup.empty() ? std::string() : setup + " && ") +
        (in_checkout ? "cd " + shell_quote(std::filesystem::path(RW_EXAMPLES).parent_path().string()) + " && " : std::string()) +
        "RW_SETTINGS=" + shell_quote((dir / "settings.reg").string()) + " " + shell_quote(RW_CLI_PATH) + " " + args +
        " 2>" + shell_quote((dir / "stderr.txt").string());
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    return {WEXITSTATUS(status), out, read_file_bytes(dir / "stderr.txt")};
}

}  // namespace rw::test
