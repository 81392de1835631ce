// reelwrangler-cli with OpenTL lists and VIPs, run as a user would: convert to and from OpenTL,
// load a VIP, and export-markers into a copy of a VIP.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "formats/samplitude_vip/vip_test_support.hpp"
#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;
using Output = test::CliOutput;

// Runs the program in dir; failing runs are reported with the text of dir/stderr.txt.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// Returns info --json for whatever list and options args holds. A failing run is reported, but
// parsing still goes ahead.
nlohmann::json project(const test::TempDir& dir, const std::string& args) {
    auto r = cli(dir, "info " + args + " --json");
    EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    return nlohmann::json::parse(r.out);
}

TEST(CliOpenTl, ExampleGoesToOpenTlAndBack) {
    test::TempDir dir;
    const std::string tl = (dir / "dialog.tl").string();
    auto r = cli(dir, "convert examples/dialog.edl --volume E:=examples/audio --fps 25 --to opentl -o " + tl);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    EXPECT_EQ(r.out, tl + "\n");
    // Writing OpenTL also creates a Track Files folder beside the output list.
    EXPECT_TRUE(fs::is_directory(dir / "Track Files"));

    // The EDL needs the volume mapping and 25 fps, while the written list is read with the mapping
    // only.
    const auto original = project(dir, "examples/dialog.edl --volume E:=examples/audio --fps 25");
    const auto written = project(dir, tl + " --volume E:=examples/audio");
    EXPECT_EQ(written["state"]["edl_version"], "OpenTL version 2.0");
    ASSERT_EQ(written["tracks"].size(), original["tracks"].size());
    for (size_t t = 0; t < original["tracks"].size(); ++t) {
        EXPECT_EQ(written["tracks"][t]["name"], original["tracks"][t]["name"]);
        ASSERT_EQ(written["tracks"][t]["clips"].size(), original["tracks"][t]["clips"].size());
        // Between the EDL and the OpenTL list only name, source path and record start are
        // compared, clip by clip.
        for (size_t c = 0; c < original["tracks"][t]["clips"].size(); ++c)
            for (const char* field : {"name", "source_path", "rec_in"})
                EXPECT_EQ(written["tracks"][t]["clips"][c][field], original["tracks"][t]["clips"][c][field]) << field;
    }

    // OpenTL to OpenTL keeps what was written.
    const std::string again = (dir / "again.tl").string();
    r = cli(dir, "convert " + tl + " --volume E:=examples/audio --from opentl --to opentl -o " + again);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    const auto second = project(dir, again + " --volume E:=examples/audio");
    // A second OpenTL pass keeps the markers and the number of tracks and clips.
    EXPECT_EQ(second["markers"], written["markers"]);
    ASSERT_EQ(second["tracks"].size(), written["tracks"].size());
    for (size_t t = 0; t < written["tracks"].size(); ++t)
        EXPECT_EQ(second["tracks"][t]["clips"].size(), written["tracks"][t]["clips"].size());
}

TEST(CliOpenTl, AMissingTrackFileIsReportedAndTheImportStillRuns) {
    test::TempDir dir;
    // A hand-written list with one track whose file entry names a path that does not exist. The
    // doubled backslashes in the list text come out single in the message.
    const auto list = dir.write("a.tl", "SMRT(4) FRRT(2) TKLS{ TRAK{ TKNM(One) TKDS{ FILE{ DSNM(\"\\\\Track "
                                        "Files\\\\gone\") } } } } #");
    const auto other = dir.write("b/b.tl", "SMRT(4) FRRT(2) TKLS{ TRAK{ TKNM(Two) } } #");
    // --import adds the tracks of b.tl after those of a.tl.
    auto r = cli(dir, "info " + list.string() + " --import " + other.string() + " --json");
    // The missing file is reported on stderr, yet the run still succeeds.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("find no file ! \\Track Files\\gone"), std::string::npos) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["tracks"].size(), 2u);
    EXPECT_EQ(json["tracks"][1]["name"], "Two");
}

TEST(CliOpenTl, UnknownRateCodeIsRefused) {
    test::TempDir dir;
    // Rate code 9 is refused, unlike the 4 used in the other lists.
    const auto bad = dir.write("bad.tl", "SMRT(9) FRRT(2) #");
    auto r = cli(dir, "convert " + bad.string() + " --to opentl -o " + (dir / "y.tl").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("force Samplerate."), std::string::npos) << r.err;
    // Nothing is written when the input is refused.
    EXPECT_FALSE(fs::exists(dir / "y.tl"));
}

TEST(CliVip, LoadsAVipAndExportsMarkersIntoACopy) {
    using namespace test::vip;
    test::TempDir dir;
    // A VIP built in memory with the test helpers: one track and two markers, at 48000 and 144000.
    const std::string vip = riff(proi() + list("trks", {list_of("trck", trci(0, 32767, 0, "Vip track"))}) +
                                 list("crss", {crsr(48000, 0, "one"), crsr(144000, 0, "three")}));
    const auto source = dir.write("proj.vip", vip);
    const auto json = project(dir, source.string());
    EXPECT_EQ(json["state"]["edl_version"], "11.50");
    ASSERT_EQ(json["tracks"].size(), 1u);
    EXPECT_EQ(json["tracks"][0]["name"], "Vip track");

    const auto list_file = dir.write("m.tl", "SMRT(4) FRRT(2) MKLS{ MARK{ MKNB(1) MKPT(96000) MKNM(\"two\") } } #");
    const std::string out = (dir / "merged.vip").string();
    // export-markers merges the list's marker at 96000 into a copy of the VIP written to out.
    auto r = cli(dir, "export-markers " + list_file.string() + " --into " + source.string() + " -o " + out);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    EXPECT_EQ(r.out, out + "\n");
    // The source VIP keeps its exact bytes.
    EXPECT_EQ(test::read_file_bytes(source), vip);
    const auto merged = project(dir, out);
    std::vector<std::string> names;
    for (const auto& m : merged["markers"]) names.push_back(m["name"]);
    // The merged markers come in the order of their positions: 48000, 96000, 144000.
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));

    // An existing output is kept without --overwrite.
    r = cli(dir, "export-markers " + list_file.string() + " --into " + source.string() + " -o " + out);
    // out exists from the run above, so without --overwrite the run fails and says so.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("exists"), std::string::npos);
}

}  // namespace
}  // namespace rw
