// reelwrangler-cli convert to and from the Nuendo XML track archive, run as a user would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

// Runs the program in dir; when a run fails, callers print its stderr from dir/stderr.txt.
test::CliOutput cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// Lists a project as JSON with the example volume mapping and 25 fps. A failing run is reported,
// but parsing still goes ahead.
nlohmann::json project(const test::TempDir& dir, const std::string& list) {
    auto r = cli(dir, "info " + list + " --volume E:=examples/audio --fps 25 --json");
    EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    return nlohmann::json::parse(r.out);
}

TEST(CliNuendoXml, ExampleGoesToAnArchiveAndBack) {
    test::TempDir dir;
    const std::string xml = (dir / "dialog.xml").string();
    auto r = cli(dir, "convert examples/dialog.edl --volume E:=examples/audio --fps 25 --to nuendo-xml -o " + xml);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    // On success stdout carries only the written path.
    EXPECT_EQ(r.out, xml + "\n");
    EXPECT_NE(r.err.find("Steinberg XML: Please save in Nuendo or Cubase AND reopen it to correct replaying!"),
              std::string::npos);
    // xmllint --noout exits with 0 only if the archive is well-formed XML.
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);

    const auto original = project(dir, "examples/dialog.edl");
    const auto written = project(dir, xml);
    // The example's three source files are found through the volume mapping.
    EXPECT_EQ(written["state"]["online_file_count"], 3);
    EXPECT_EQ(written["markers"].size(), original["markers"].size());
    // The audio tracks come first; the marker track follows them.
    ASSERT_GE(written["tracks"].size(), original["tracks"].size());
    for (size_t t = 0; t < original["tracks"].size(); ++t) {
        const auto& a = original["tracks"][t];
        const auto& b = written["tracks"][t];
        EXPECT_EQ(a["name"], b["name"]);
        ASSERT_EQ(a["clips"].size(), b["clips"].size());
        for (size_t c = 0; c < a["clips"].size(); ++c) {
            // Name, path, mute and lock must match exactly; gain is compared only as a number
            // below.
            for (const char* field : {"name", "source_path", "muted", "locked"})
                EXPECT_EQ(a["clips"][c][field], b["clips"][c][field]) << field;
            // The list writes three decimals, the archive's reader two.
            EXPECT_DOUBLE_EQ(std::stod(a["clips"][c]["gain_db"].get<std::string>()),
                             std::stod(b["clips"][c]["gain_db"].get<std::string>()));
        }
    }

    // Read as an archive and written as one again: the same clips.
    const std::string back = (dir / "back.xml").string();
    // The archive is read with --from nuendo-xml and written again to a second file.
    r = cli(dir, "convert " + xml + " --volume E:=examples/audio --from nuendo-xml --to nuendo-xml -o " + back);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    const auto again = project(dir, back);
    // Here play, record and fade positions are compared too, between two projects that have both
    // passed through the archive.
    for (size_t t = 0; t < original["tracks"].size(); ++t)
        for (size_t c = 0; c < written["tracks"][t]["clips"].size(); ++c)
            for (const char* field : {"name", "source_path", "play_in", "play_out", "rec_in", "rec_out", "fade_in",
                                      "fade_out", "gain_db"})
                EXPECT_EQ(again["tracks"][t]["clips"][c][field], written["tracks"][t]["clips"][c][field]) << field;
    // The markers survive the second pass unchanged.
    EXPECT_EQ(again["markers"], written["markers"]);
}

TEST(CliNuendoXml, AClipOfTwoFilesBecomesOneClipPerFile) {
    test::TempDir dir;
    // The fixture holds a clip that refers to two files, and it is read without a volume mapping.
    auto r = cli(dir, "info tests/fixtures/nuendo_xml/two_takes.xml --json");
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    const auto p = nlohmann::json::parse(r.out);
    const auto& clips = p["tracks"][0]["clips"];
    // The two files of one clip plus a second clip give three clips.
    ASSERT_EQ(clips.size(), 3u);
    struct Want { const char* name; const char* path; int64_t play_in, play_out, rec_in, rec_out; };
    // In each clip the play and record spans have the same length: 48000, 24000 and 24000 samples.
    // The first clip records from 0 while it plays from 48000, and the second uses the same
    // positions for both.
    const Want want[] = {
        {"Line 1", "Q:\\Dialog\\take 1 & 2.wav", 48000, 96000, 0, 48000},
        {"Line 1", "?:\\Day 2\\Caf\u00e9 take.wav", 96000, 120000, 96000, 120000},
        {"Line 2", "?:\\Day 2\\Caf\u00e9 take.wav", 119520, 143520, 108000, 132000},
    };
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(clips[k]["name"], want[k].name);
        EXPECT_EQ(clips[k]["source_path"], want[k].path);
        EXPECT_EQ(clips[k]["play_in"], want[k].play_in);
        EXPECT_EQ(clips[k]["play_out"], want[k].play_out);
        EXPECT_EQ(clips[k]["rec_in"], want[k].rec_in);
        EXPECT_EQ(clips[k]["rec_out"], want[k].rec_out);
    }
    EXPECT_EQ(p["markers"][0]["name"], "Scene 12 _b_");
    // Gain point values come as text with two decimals.
    EXPECT_EQ(p["tracks"][0]["gain_points"][0]["value"], "0.00");
}

TEST(CliNuendoXml, ArchivesOfANewerVersionAreRefusedWithTheMessage) {
    test::TempDir dir;
    // This file from the corpus is refused by the reader, and its message must reach stderr.
    const std::string corpus = std::string(RW_CORPUS) + "/nuendo/dawfilekit_BasicMarkers.xml";
    auto r = cli(dir, "convert " + test::shell_quote(corpus) + " --to aes31 -o " + (dir / "y.adl").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("force line content! "), std::string::npos);
    // A refused input leaves no output file.
    EXPECT_FALSE(std::filesystem::exists(dir / "y.adl"));
}

}  // namespace
}  // namespace rw
