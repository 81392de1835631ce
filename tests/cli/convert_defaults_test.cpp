// What convert and batch do by default with a list whose media lie on another machine, and the
// one summary line that says what a save wrote and what it left out.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "media/audio_check.hpp"
#include "media/riff_builder.hpp"
#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;
using Output = test::CliOutput;

// Passes true to the runner; tests using this helper give relative paths such as
// examples/dialog.edl, while the split test calls run_cli without the flag and uses absolute
// paths.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// Maps drive E: to the examples' audio folder, so the example list's three files are online.
const std::string volume = " --volume E:=examples/audio";

// The example list names its three files on drive E:, unmapped here: all four clips are offline.
TEST(CliDefaults, AListWhoseMediaAreAllOfflineIsRefusedUntilTheUserChooses) {
    test::TempDir dir;
    const auto out = dir / "x.adl";
    // Without a choice about offline media, the save is refused with code 1, and the message
    // counts the clips that would be lost and points to --keep-offline.
    auto r = cli(dir, "convert examples/dialog.edl --fps 25 --to aes31 -o " + out.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(fs::exists(out)) << "a list without its clips was written";
    EXPECT_NE(r.err.find("all 4 clips would be left out (offline media); give --keep-offline"), std::string::npos)
        << r.err;

    // --keep-offline writes all four offline clips, and no offline question is asked.
    r = cli(dir, "convert examples/dialog.edl --fps 25 --to aes31 --keep-offline -o " + out.string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(": 3 tracks, 4 clips, 2 markers and 3 media written\n"), std::string::npos) << r.err;
    EXPECT_NE(test::read_file_bytes(out).find("(Entry)  4  (Cut)"), std::string::npos);
    EXPECT_EQ(r.err.find("There are offline medias"), std::string::npos) << "asked although the user chose: " << r.err;

    // --allow-empty drops every clip and its media but keeps tracks and markers; --overwrite is
    // needed because x.adl exists from the run before.
    r = cli(dir, "convert examples/dialog.edl --fps 25 --to aes31 --allow-empty --overwrite -o " + out.string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(": 3 tracks, 0 clips, 2 markers and 0 media written; 4 clips removed (4 offline media)\n"),
              std::string::npos)
        << r.err;
    // No entry lines remain in the written list.
    EXPECT_EQ(test::read_file_bytes(out).find("(Entry)"), std::string::npos);
}

// Every writer counts what it puts into its list.
TEST(CliDefaults, EveryWriterSaysWhatItWrote) {
    struct Case {
        const char* to;
        const char* file;
        const char* summary;
    };
    // vegas and cmx report 0 markers while the others report 2; every format keeps 3 tracks, 4
    // clips and 3 media.
    const Case cases[] = {
        {"aes31", "x.adl", "3 tracks, 4 clips, 2 markers and 3 media written"},
        {"samplitude", "x.edl", "3 tracks, 4 clips, 2 markers and 3 media written"},
        {"samplitude15", "x.edl", "3 tracks, 4 clips, 2 markers and 3 media written"},
        {"vegas", "x.txt", "3 tracks, 4 clips, 0 markers and 3 media written"},
        {"opentl", "x.tl", "3 tracks, 4 clips, 2 markers and 3 media written"},
        {"nuendo-xml", "x.xml", "3 tracks, 4 clips, 2 markers and 3 media written"},
        {"cmx", "x.edl", "3 tracks, 4 clips, 0 markers and 3 media written"},
        {"pt5", "x.pt5", "3 tracks, 4 clips, 2 markers and 3 media written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // A fresh folder per case keeps one format's output and project folder from affecting the
        // next.
        test::TempDir dir;
        // A copy of the list: a save that produces audio makes its project folder beside its input.
        const auto list = dir.write("dialog.edl", test::read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl"));
        // --yes answers any question, and the E: mapping brings the media online, so each format
        // writes every clip.
        const auto r = cli(dir, "convert " + list.string() + " --fps 25 --yes" + volume + " --to " + c.to + " -o " +
                                    (dir / c.file).string());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find(std::string(": ") + c.summary + "\n"), std::string::npos) << r.err;
    }
}

// A file of four channels: a save splits it unless told not to, and moves the list into a new
// project folder when it does.
TEST(CliDefaults, ASaveThatMustSplitCanBeToldNotTo) {
    using namespace test;
    TempDir dir;
    // Four channels at 16 bits make 8 bytes per frame, so the data holds 4800 frames.
    dir.write("Rec/quad.wav", riff(fmt_chunk(Fmt{1, 4, 48000, 16}) + chunk("data", noise(8 * 4800, 3))));
    const std::string row = "#Source Track\r\n#------ -----\r\n";
    dir.write("Lists/scene.edl",
              "Samplitude EDL File Format Version 1.7\r\nTitle: \"Scene\"\r\nSample Rate: 48000\r\n"
              "Output Channels: 2\r\n\r\nSource Table Entries: 1\r\n   1 \"T:\\Rec\\quad.wav\" AUDIO\r\n\r\n"
              "Track 1: \"Quad\" Solo: 0 Mute: 0\r\n" + row +
              "      1     1           0        4800           0        4800     0.00  0  0            0     0 "
              "\"*default\"                                    0     0 \"*default\"                         \"Quad\"\r\n\r\n");
    // Every run shares this prefix, including --yes, so only the split options differ.
    const std::string convert = "convert " + (dir / "Lists/scene.edl").string() + " --volume T:=" + dir.path().string() +
                                " --fps 25 --to samplitude --yes ";

    // --no-split keeps the original file reference and writes to the -o path, with no project
    // folder.
    auto r = run_cli(dir, convert + "--no-split -o " + (dir / "Lists/kept.edl").string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "Lists/kept.edl").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "Lists/scene1"));
    EXPECT_NE(read_file_bytes(dir / "Lists/kept.edl").find("\"T:\\Rec\\quad.wav\""), std::string::npos);

    // By default the four-channel file is split, giving 4 tracks, and the list moves into
    // Lists/scene1.
    r = run_cli(dir, convert + "-o " + (dir / "Lists/split.edl").string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "Lists/scene1/split.edl").string() + "\n");
    EXPECT_NE(r.err.find(": 4 tracks, 4 clips"), std::string::npos) << r.err;

    // Giving both --split and --no-split is a usage error with code 2.
    EXPECT_EQ(run_cli(dir, convert + "--split --no-split -o " + (dir / "Lists/both.edl").string()).code, 2);
}

TEST(CliDefaults, BatchCountsEveryListAndTheWhole) {
    test::TempDir dir;
    const std::string list = test::read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl");
    // Two identical copies, so the totals line must be exactly double one list's counts.
    dir.write("in/a.edl", list);
    dir.write("in/b.edl", list);
    auto r = cli(dir, "batch " + (dir / "in").string() + " --to aes31 -o " + (dir / "out").string() +
                          " --fps 25 --yes -j 1" + volume);
    ASSERT_EQ(r.code, 0) << r.err;
    // Each list gets its own counts, and the total line sums them: 3, 4, 2 and 3 doubled give 6
    // tracks, 8 clips, 4 markers and 6 media.
    EXPECT_NE(r.out.find("a.adl (3 tracks, 4 clips, 2 markers and 3 media written)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 of 2 converted; 6 tracks, 8 clips, 4 markers and 6 media written\n"), std::string::npos)
        << r.out;

    // Without the media, each list is refused, and the JSON says what would have been removed.
    r = cli(dir, "batch " + (dir / "in").string() + " --to aes31 -o " + (dir / "out2").string() +
                     " --fps 25 -j 1 --json");
    // Without the E: mapping every clip is offline, so each job fails and batch exits 1.
    EXPECT_EQ(r.code, 1);
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json.size(), 2u);
    // Each failed job has a null written field, counts its 4 clips under removed as offline media,
    // and names --keep-offline in its reason.
    for (const auto& job : json) {
        EXPECT_EQ(job["status"], "failed");
        EXPECT_TRUE(job["written"].is_null());
        EXPECT_EQ(job["removed"]["offline media"], 4);
        EXPECT_NE(job["reason"].get<std::string>().find("--keep-offline"), std::string::npos) << job["reason"];
    }
    r = cli(dir, "batch " + (dir / "in").string() + " --to aes31 -o " + (dir / "out3").string() +
                     " --fps 25 -j 1 --json --keep-offline");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const auto& job : nlohmann::json::parse(r.out)) {
        // --keep-offline makes each job write all 4 clips on 3 tracks.
        EXPECT_EQ(job["written"]["clips"], 4);
        EXPECT_EQ(job["written"]["tracks"], 3);
        // Nothing is removed, so removed is empty.
        EXPECT_TRUE(job["removed"].empty());
    }
}

}  // namespace
}  // namespace rw
