// reelwrangler-cli with CMX lists: several inputs as one selection, --to cmx and
// --to cmx-cycle-markers.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Output = test::CliOutput;

// Runs the CLI inside the fixture's temporary folder and returns its code, stdout and stderr.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args); }

// Writes two CMX lists to disk per test; a and b hold their full paths for building command lines.
class CliCmx : public ::testing::Test {
protected:
    void SetUp() override {
        // List A has an audio event on reel R1 and a video event on P1, each followed by a
        // clip-name comment, with CRLF line endings like the written output.
        a = dir.write("a.edl",
                      "TITLE: A\r\n001  R1  A   C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\n"
                      "* FROM CLIP NAME: one\r\n"
                      "002  P1  V   C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n* FROM CLIP NAME: shot\r\n")
                .string();
        // List B's single event uses channel A2 and records from 01:00:10:00, just after A's ten
        // seconds.
        b = dir.write("b.edl", "TITLE: B\r\n001  R2  A2  C  00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00\r\n"
                               "* FROM CLIP NAME: two\r\n")
                .string();
    }
    test::TempDir dir;
    std::string a, b;
};

TEST_F(CliCmx, SeveralInputsAreLoadedAsOneSelection) {
    // Both lists load as one project of three tracks, the third named after B's A2 channel, while
    // the project name comes from the first list's title.
    const auto info = cli(dir, "info " + a + " " + b + " --fps 25 --quiet --json");
    ASSERT_EQ(info.code, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    ASSERT_EQ(j["tracks"].size(), 3u);
    EXPECT_EQ(j["tracks"][2]["name"], "Track 3 A2");
    EXPECT_EQ(j["state"]["project_name"], "A");

    const std::string out = (dir / "out.edl").string();
    // --yes answers the offline-reel question so the save goes through, and the written path is
    // the only line on stdout.
    const auto r = cli(dir, "convert " + a + " " + b + " --fps 25 --yes --quiet --to cmx -o " + out);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, out + "\n");
    const std::string written = test::read_file_bytes(out);
    EXPECT_NE(written.find("* FROM CLIP NAME: one\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("* FROM CLIP NAME: two\r\n"), std::string::npos) << written;
    // B's record times come through the merge unchanged.
    EXPECT_NE(written.find("01:00:10:00 01:00:20:00\r\n"), std::string::npos) << written;
}

TEST_F(CliCmx, OfflineReelsAreAskedAbout) {
    // The reels are offline; without --yes the question keeps its preselected No.
    const std::string out = (dir / "no.edl").string();
    // Exit code 1 together with the missing file shows the save was cancelled, not written empty.
    const auto r = cli(dir, "convert " + a + " --fps 25 --quiet --to cmx -o " + out);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("There are offline medias. Do you continue saving with offline files?"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliCmx, OnlyCmxListsAreChosenSeveralAtATime) {
    // The Samplitude header makes this input a non-CMX list, so it cannot be combined with another
    // input.
    const auto samplitude = dir.write("s.edl", "Samplitude EDL File Format Version 1.7\r\n").string();
    const auto r = cli(dir, "info " + samplitude + " " + b + " --fps 25");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("only CMX lists are loaded several at a time"), std::string::npos);
}

TEST_F(CliCmx, CycleMarkersAsACmxList) {
    const std::string out = (dir / "markers.edl").string();
    // This save succeeds without --yes, unlike the plain cmx save in the previous test.
    const auto r = cli(dir, "convert " + a + " --fps 25 --quiet --to cmx-cycle-markers -o " + out);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, out + "\n");
    // Only the video event is exported, on tape TAPE, with its clip name as a comment; the audio
    // event does not appear.
    EXPECT_EQ(test::read_file_bytes(out),
              "TITLE: A\r\n001  TAPE      V     C        00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00 \r\n"
              "* shot \r\n");
}

}  // namespace
}  // namespace rw
