// The cue list the menu hides, reached with --from xls.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Output = test::CliOutput;

// Unlike the convert tests, this helper calls run_cli with its two arguments only.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args); }

TEST(CliCueList, LoadsWithFromXls) {
    test::TempDir dir;
    // One record of 234 zero bytes with text written at fixed offsets: "12" at 0, two timecodes at
    // 18 and 30, two more at 140 and 152.
    std::string row(234, '\0');
    row.replace(0, 2, "12");
    row.replace(18, 11, "01:00:00:00");
    row.replace(30, 11, "01:00:02:00");
    row.replace(140, 11, "00:00:10:00");
    row.replace(152, 11, "00:00:12:00");
    // Five zero bytes come before the record; --from xls below chooses the reader, since the .dat
    // name gives no format.
    const auto list = dir.write("cues.dat", std::string(5, '\0') + row);
    const auto r = cli(dir, "info " + list.string() + " --from xls --rate 48000 --fps 25 --json");
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    const auto project = nlohmann::json::parse(r.out);
    ASSERT_EQ(project["tracks"].size(), 1u);
    EXPECT_EQ(project["tracks"][0]["name"], "empty");
    ASSERT_EQ(project["tracks"][0]["clips"].size(), 1u);
    // 3600 × 48000 = 172800000 samples, one hour at the given 48000 rate.
    EXPECT_EQ(project["tracks"][0]["clips"][0]["play_in"], 3600 * 48000);
    EXPECT_EQ(project["markers"].size(), 1u);
}

}  // namespace
}  // namespace rw
