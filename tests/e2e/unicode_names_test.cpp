// Names outside Windows-1252 through the frames: a list in a folder named in Japanese loads, a
// Unicode list keeps Japanese and Korean names, and an 8-bit list writes them as '_' and counts
// each one in the save's report.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <string>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "formats/nuendo_xml/nuendo_xml_test_support.hpp"
#include "formats/samplitude/samplitude_test_support.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using test::xml_clip;
using test::xml_event;
using test::xml_head;
using test::xml_segment;
using test::xml_track;
using test::xml_tracks;

const std::string folder = "\xE6\x97\xA5\xE6\x9C\xAC";           // 日本
const std::string clip_name = "\xE5\x8F\xB0\xE8\xA9\x9E 1";      // 台詞 1
const std::string track_name = "\xEB\x8C\x80\xEC\x82\xAC";        // 대사
const std::string accented = "Caf\xC3\xA9";                       // Café, which Windows-1252 holds

class UnicodeNames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        std::filesystem::create_directory(dir / folder);
        dir.write(folder + "/take.wav", test::wav_bytes(1, 48000, 96000));
        const std::string description = "<string name=\"Description\" value=\"" + clip_name + "\" wide=\"true\"/>\r\n";
        list = dir.write(folder + "/reel.xml",
                         xml_head() +
                             xml_clip(100, 10, 11, "take.wav", "T:\\" + folder + "\\", xml_segment(11, 0, 48000, 0)) +
                             xml_tracks(xml_track(track_name + " " + accented,
                                                  xml_event(5, "0", 48000, 0, 100, description))));
    }
    CommandOutcome load() {
        s.host.options_answers.push_back(true);
        return run_load_command(app, *find_command("NuendoXMLTrackArchive1"), CommandFiles{{list.string()}, {}});
    }
    CommandOutcome save(const char* command, const std::string& name) {
        s.host.options_answers.push_back(true);
        return run_save_command(app, *find_command(command), CommandFiles{{}, (dir / name).string()});
    }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::filesystem::path list;
};

TEST_F(UnicodeNames, AListInAJapaneseFolderKeepsItsNamesInUnicodeLists) {
    const CommandOutcome loaded = load();
    ASSERT_TRUE(loaded.done()) << loaded.reason;
    const trackliste* track = s->project.track_list.head();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->clips, nullptr);
    EXPECT_EQ(track->clips->name, clip_name);
    const audioliste* media = s->project.media_list.head();
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->file_path, "T:\\" + folder + "\\take.wav");
    EXPECT_FALSE(media->offline) << "the file in the Japanese folder is found";

    const CommandOutcome saved = save("SaveNuendoXMLTrackArchive1", "again.xml");
    ASSERT_TRUE(saved.done()) << saved.reason;
    EXPECT_EQ(saved.report.unencodable_characters, 0);
    EXPECT_EQ(saved.report.summary().find("cannot hold"), std::string::npos) << saved.report.summary();
    const std::string xml = test::read_file_bytes(dir / "again.xml");
    EXPECT_NE(xml.find("\"" + clip_name + "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("\"" + track_name + " " + accented + "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("\"T:\\" + folder + "\\\""), std::string::npos) << xml;
}

TEST_F(UnicodeNames, AnEightBitListWritesWhatItCannotHoldAsUnderscoresAndCountsThem) {
    ASSERT_TRUE(load().done());
    const CommandOutcome saved = save("SaveAES_1", "again.adl");
    ASSERT_TRUE(saved.done()) << saved.reason;
    const std::string adl = test::read_file_bytes(dir / "again.adl");
    // The clip name, the folder of the file's path and the Korean part of the track name (two
    // characters each) become '_'; the accent of the track name keeps its Windows-1252 byte.
    EXPECT_EQ(adl.find("\xE5\x8F\xB0"), std::string::npos) << "no UTF-8 bytes in the 8-bit list";
    // Every character written as '_' is counted, each time the list writes it.
    const auto occurrences = [&](const std::string& what) {
        int64_t n = 0;
        for (size_t at = adl.find(what); at != std::string::npos; at = adl.find(what, at + 1)) ++n;
        return n;
    };
    const int64_t clip_names = occurrences("\"__ 1\""), folders = occurrences("\\__\\") + occurrences("/__/"),
                  track_names = occurrences("__ Caf\xE9");
    EXPECT_GT(clip_names, 0);
    EXPECT_GT(folders, 0);
    EXPECT_GT(track_names, 0);
    EXPECT_EQ(saved.report.unencodable_characters, 2 * (clip_names + folders + track_names)) << adl;
    // The save says so.
    EXPECT_NE(saved.report.summary().find("; " + std::to_string(saved.report.unencodable_characters) +
                                          " characters the list cannot hold written as '_'"),
              std::string::npos)
        << saved.report.summary();
}

}  // namespace
}  // namespace rw
