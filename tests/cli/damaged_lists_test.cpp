// Lists cut off by the end of their file (a copy stopped half way, a download broken off): every
// reader leaves out the record the end cut short, reads the rest, and the load ends with a
// warning; the command still succeeds, since what was read is sound. A whole file says nothing.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWarning = ": the file ends in the middle of an event: the last event was not read";

std::string fixture(const std::string& relative) { return test::read_file_bytes(fs::path(RW_FIXTURES) / relative); }

// A Vegas list of two events, as the Vegas writer lays them out.
std::string vegas_list() {
    const std::string header =
        "\"ID\";\"Track\";\"StartTime\";\"Length\";\"PlayRate\";\"Locked\";\"Normalized\";\"StretchMethod\";"
        "\"Looped\";\"OnRuler\";\"MediaType\";\"FileName\";\"Stream\";\"StreamStart\";\"StreamLength\";"
        "\"FadeTimeIn\";\"FadeTimeOut\";\"SustainGain\";\"CurveIn\";\"GainIn\";\"CurveOut\";\"GainOut\";\"Layer\";"
        "\"Color\";\"CurveInR\";\"CurveOutR\";\"PlayPitch\";\"LockPitch\";\"FirstChannel\";\"Channels\"\r\n";
    auto event = [](int id, const std::string& start, const std::string& path) {
        return std::to_string(id) + "; 1; " + start + "; 500.0000; 1.0000; FALSE; FALSE; 0; FALSE; FALSE; AUDIO; \"" +
               path + "\"; 0; 0.0000; 0; 0; 0; 1.000000; 1; 0; 1; 0; 0; -1; 1; 1; 0.000000; FALSE; 0; 0\r\n";
    };
    return header + event(1, "0.0000", "Q:\\a.wav") + event(2, "1000.0000", "Q:\\b.wav");
}

struct Counts {
    int clips = 0, points = 0, markers = 0;
    bool operator==(const Counts&) const = default;
};

Counts counts_of(const nlohmann::json& project) {
    Counts n;
    for (const auto& t : project["tracks"]) {
        n.clips += static_cast<int>(t["clips"].size());
        for (const char* list : {"gain_points", "pan_points", "mute_points"}) {
            for (const auto& point : t[list]) {
                ++n.points;
                EXPECT_NE(point["value"], "") << "a point without a value on " << t["name"];
            }
        }
    }
    n.markers = static_cast<int>(project["markers"].size());
    return n;
}

std::ostream& operator<<(std::ostream& os, const Counts& n) {
    return os << n.clips << " clips, " << n.points << " points, " << n.markers << " markers";
}

TEST(DamagedLists, TheRecordTheEndCutShortIsLeftOutWithAWarning) {
    struct Case {
        const char* name;
        std::string whole;      // the list as it was written
        const char* file;       // its name (the extension tells the format)
        const char* cut_after;  // the file ends right behind these bytes
        Counts read;            // what the cut list still holds
    };
    const std::string cmx = fixture("cmx/dialog_reel.edl");
    const std::string edl = fixture("samplitude/night_scene_17.edl");
    const std::string adl = fixture("aes31/other_daw.adl");
    const std::string xml = fixture("nuendo_xml/two_takes.xml");
    const Case cases[] = {
        {"cmx half event line", cmx, "reel.edl",
         "002  R2       A     C        00:20:00:00 00:20:04:00 01:00:05:00 01:0", {1, 1, 0}},
        // The second half's first half goes with it: a lone zero-length cut is no clip.
        {"cmx half of a dissolve's second line", cmx, "reel.edl",
         "003  R3       A     D    020 00:30:00:00 00:3", {2, 1, 0}},
        {"samplitude clip line", edl, "night.edl",
         "      2     1      200000      248003       10000       58000     2.25  0  0            0     0 \"*default\"",
         {2, 0, 0}},
        {"samplitude pan point without its value", edl, "night.edl",
         "Pan for Track 1:\r\n#Play-In      Pan(0...2)\r\n#----------- ---------\r\n           0   1.00000\r\n       48000",
         {5, 3, 0}},
        {"vegas event line", vegas_list(), "cut.txt", "2; 1; 1000.0000; 500.0000; 1.0000; FALSE; FALSE; 0; FA",
         {1, 0, 0}},
        {"aes31 entry without </ADL>", adl, "mix.adl", "(ENTRY) 2 (CUT) I 2 1~2 3~4 00|00|01|00/0000 00|00|01|0",
         {1, 0, 0}},
        {"aes31 pan point without its value", adl, "mix.adl", "(PP) 1 00|00|00|00/0000", {2, 3, 2}},
        {"nuendo xml automation point without </tracklist>", xml, "two.xml",
         "<obj class=\"MParamEvent\" ID=\"9\">\n                           <float name=\"Start\" value=\"1\"/>",
         {3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t at = c.whole.find(c.cut_after);
        ASSERT_NE(at, std::string::npos);
        test::TempDir dir;
        const fs::path list = dir.write(c.file, c.whole.substr(0, at + std::string(c.cut_after).size()));
        auto r = test::run_cli(dir, "info '" + list.string() + "' --rate 48000 --fps 25 --json");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find(list.filename().string() + kWarning), std::string::npos) << r.err;
        EXPECT_EQ(counts_of(nlohmann::json::parse(r.out)), c.read);

        // The whole list says nothing of the kind.
        const fs::path whole = dir.write(std::string("whole_") + c.file, c.whole);
        r = test::run_cli(dir, "info '" + whole.string() + "' --rate 48000 --fps 25 --json --quiet");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("the file ends"), std::string::npos) << r.err;
    }
}

// An ADL cut off behind a section's end has no record cut short: it says it may be cut off.
TEST(DamagedLists, AnAdlEndingAfterASectionSaysItMayBeCutOff) {
    test::TempDir dir;
    const std::string adl = fixture("aes31/other_daw.adl");
    const std::string end = "</EVENT_LIST>";
    const fs::path list = dir.write("mix.adl", adl.substr(0, adl.find(end) + end.size()) + "\r\n");
    auto r = test::run_cli(dir, "info '" + list.string() + "' --json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("mix.adl: the file ends before </ADL>: the list may be cut off"), std::string::npos) << r.err;
    EXPECT_EQ(counts_of(nlohmann::json::parse(r.out)).clips, 2);
}

// OpenTL keeps its events in track files beside the list: an event cut short there is left out.
TEST(DamagedLists, AnOpenTlTrackFileCutInAnEvent) {
    test::TempDir dir;
    const fs::path list = dir.write("Song.tl", fixture("opentl/Song.tl"));
    const std::string track = fixture("opentl/Track Files/Song_Track1");
    const std::string cut_after = "DSNM(\"\\\\Aud";
    ASSERT_NE(track.find(cut_after), std::string::npos);
    dir.write("Track Files/Song_Track1", track.substr(0, track.find(cut_after) + cut_after.size()));
    auto r = test::run_cli(dir, "info '" + list.string() + "' --json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Song.tl" + std::string(kWarning)), std::string::npos) << r.err;
    EXPECT_EQ(counts_of(nlohmann::json::parse(r.out)), (Counts{0, 0, 2}));
}

// A Pro Tools 5 session keeps its resource map at its end: a cut file cannot be read at all, and
// the load is refused with the reason.
TEST(DamagedLists, AProTools5SessionCutShortIsRefused) {
    test::TempDir dir;
    const std::string whole = fixture("protools5/dialog.pt5");
    const fs::path list = dir.write("dialog.pt5", whole.substr(0, whole.size() / 2));
    auto r = test::run_cli(dir, "info '" + list.string() + "' --json");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not a Pro Tools 5 session (resource file expected): its resource map lies outside the file"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace rw
