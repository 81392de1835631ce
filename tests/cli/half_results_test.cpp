// reelwrangler-cli never reports a half result as done: a refused load, a stopped writer or a save
// whose parts fail ends the command with an error and leaves nothing under the final names.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

std::string q(const fs::path& p) { return shell_quote(p.string()); }

std::string be32(uint32_t v) {
    std::string b(4, '\0');
    for (int k = 0; k < 4; ++k) b[k] = static_cast<char>(v >> (24 - 8 * k));
    return b;
}

// A Nuendo arrangement refused by its reader: the header passes the format check, what follows
// it does not.
TEST(CliHalfResults, ARefusedArrangementFailsTheLoad) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string head = "RIFF" + be32(64) + "NUNDROOT" + be32(0);
    const Case cases[] = {
        {"no_archive", head + "ARCX" + be32(0) + std::string(40, '\0'), "force Nuendo Header!"},
        {"no_arrangement", head + "ARCH" + be32(0) + std::string(40, '\0'), "force Nuendo Format!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = dir.write(std::string(c.name) + ".npr", c.bytes);
        for (const std::string& command :
             {"info " + q(list), "convert " + q(list) + " --to cmx -o " + q(dir / (std::string(c.name) + ".edl"))}) {
            SCOPED_TRACE(command);
            const auto r = run_cli(dir, command);
            EXPECT_EQ(r.code, 1) << r.out;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(dir / (std::string(c.name) + ".edl")));
        }
    }
}

}  // namespace
}  // namespace rw::test
