// reelwrangler-cli convert to and from Pro Tools 5 sessions, run as a user would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;
using Output = test::CliOutput;

// Every run in this file goes through this helper; stderr ends up in stderr.txt in the temporary
// folder.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// Reads a list or session back with the info command, with drive E: mapped to the example audio.
// `more` appends options such as the frame rate. A failed run is recorded, but its output is still
// parsed.
nlohmann::json project(const test::TempDir& dir, const std::string& list, const std::string& more = "") {
    auto r = cli(dir, "info " + list + " --volume E:=examples/audio --json" + more);
    EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    return nlohmann::json::parse(r.out);
}

TEST(CliProtools5, ExampleGoesToASessionAndBack) {
    test::TempDir dir;
    const std::string target = (dir / "dialog.pt5").string();
    // A copy of the list: the session's audio goes into a project folder beside its input.
    const auto list = dir.write("dialog.edl", test::read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl"));
    auto r = cli(dir, "convert " + list.string() + " --volume E:=examples/audio --fps 25 --to pt5 -o " + target);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    // The session goes into a folder named after the output's stem, beside it: dialog.pt5 becomes
    // dialog/dialog.pt5. stdout prints that final path.
    const fs::path session = dir / "dialog" / "dialog.pt5";
    EXPECT_EQ(r.out, session.string() + "\n");
    // The "._" file and the zip are written by default; the next test switches them off.
    EXPECT_TRUE(fs::exists(dir / "dialog" / "._dialog.pt5"));
    EXPECT_TRUE(fs::exists(dir / "dialog" / "_MacOS_UseThisZip dialog.zip"));

    // The original list is read with the same frame rate the conversion used, so the two sides are
    // comparable.
    const auto original = project(dir, "examples/dialog.edl", " --fps 25");
    const auto written = project(dir, session.string());
    // All three audio files of the example must be found online through the E: mapping.
    EXPECT_EQ(written["state"]["online_file_count"], 3);
    ASSERT_EQ(written["tracks"].size(), original["tracks"].size());
    // Tracks and clips are matched by position. Only names and source paths are compared here,
    // since the first save moves clip gains into automation.
    for (size_t t = 0; t < original["tracks"].size(); ++t) {
        const auto& a = original["tracks"][t];
        const auto& b = written["tracks"][t];
        EXPECT_EQ(a["name"], b["name"]);
        ASSERT_EQ(a["clips"].size(), b["clips"].size());
        for (size_t c = 0; c < a["clips"].size(); ++c)
            for (const char* field : {"name", "source_path"}) EXPECT_EQ(a["clips"][c][field], b["clips"][c][field]) << field;
    }
    EXPECT_EQ(written["markers"].size(), original["markers"].size());

    // A session written from a session has the same clips and markers. (Its volume automation
    // is made again from the clip gains, which the first save moved into the automation.)
    const std::string again = (dir / "again.pt5").string();
    // --from pt5 sets the input format explicitly for the second round trip.
    r = cli(dir, "convert " + session.string() + " --volume E:=examples/audio --from pt5 --to pt5 -o " + again);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    const auto twice = project(dir, (dir / "again" / "again.pt5").string());
    ASSERT_EQ(twice["tracks"].size(), written["tracks"].size());
    // After the second pass the clips are compared whole, not just by name and path.
    for (size_t t = 0; t < written["tracks"].size(); ++t) EXPECT_EQ(twice["tracks"][t]["clips"], written["tracks"][t]["clips"]);
    EXPECT_EQ(twice["markers"], written["markers"]);
}

TEST(CliProtools5, MacOutputCanBeSwitchedOff) {
    test::TempDir dir;
    const auto list = dir.write("dialog.edl", test::read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl"));
    auto r = cli(dir, "convert " + list.string() + " --volume E:=examples/audio --fps 25 --to pt5 "
                      "--set MacOSX_Output_Generate=0 -o " + (dir / "plain.pt5").string());
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    EXPECT_TRUE(fs::exists(dir / "plain" / "plain.pt5"));
    EXPECT_FALSE(fs::exists(dir / "plain" / "._plain.pt5"));
    EXPECT_FALSE(fs::exists(dir / "plain" / "_MacOS_UseThisZip plain.zip"));
}

TEST(CliProtools5, SessionsOfLaterVersionsAreRefused) {
    // Sessions in later formats must be refused with exit 1, a message, and no output file.
    for (const char* name : {"ptformat_Damien_monos.pts", "ptformat_Fa_16_48.pts", "ptformat_goodplaylists2.ptf"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const fs::path input = fs::path(RW_CORPUS) / "protools" / name;
        // The input is shell-quoted because corpus names may hold characters the shell would split
        // or expand.
        auto r = cli(dir, "convert " + test::shell_quote(input.string()) + " --from pt5 --to aes31 -o " + (dir / "x.adl").string());
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("not a Pro Tools 5 session (resource file expected)"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "x.adl"));
    }
}

}  // namespace
}  // namespace rw
