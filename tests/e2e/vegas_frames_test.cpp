// Load Vegas EDL and Save Vegas EDL through the frames, with a scripted user.

#include <gtest/gtest.h>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "formats/samplitude/samplitude_test_support.hpp"
#include "formats/vegas/vegas_edl.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

class VegasFrames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        dir.write("take.wav", test::wav_bytes(2, 48000, 4800));
        list = dir.write("cut.txt", std::string(vegas_header_line) +
                                        "\r\n1; 0;    0.0000;  100.0000; 1.0000; TRUE; FALSE; 0; FALSE; FALSE; AUDIO; "
                                        "\"T:\\take.wav\"; 0;    0.0000;  100.0000;   10.0000;    0.0000;  1.000000; "
                                        "2; 0; 1; 0; 0; -1; -2; 1; 0.000000; FALSE; 0; 0\r\n");
    }
    CommandResult load(const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        s.host.rate_answers.push_back(Rates{48000, 25});
        return run_load_command(app, *find_command("LoadVegasEDL1"));
    }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::filesystem::path list;
};

TEST_F(VegasFrames, LoadsAndSavesWithTheirTexts) {
    ASSERT_EQ(load(list), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.at(0).title, "Open Vegas EDLs");
    EXPECT_EQ(s.host.file_dialogs.at(0).filters.at(0).caption, "Text files (*.txt)");
    EXPECT_EQ(s.host.options_requests.at(0).caption, "Set options to load Vegas EDL");
    EXPECT_EQ(s.host.options_requests.at(0).pages, std::vector<std::string>{"Load/Import"});
    EXPECT_EQ(s.host.rate_requests.at(0).caption, "Select samplerate and framerate:");
    EXPECT_EQ(s.host.last_status(0), "... T:\\cut.txt is loaded");
    EXPECT_EQ(s->project.project_name, "cut.txt");
    ASSERT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.track_list.head()->name, "Track 0 AUDIO");
    EXPECT_EQ(s->project.track_list.head()->has_multichannel, 1);

    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / "again.txt").string());
    ASSERT_EQ(run_save_command(app, *find_command("SaveVegasEDL2")), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "Save as Vegas Text EDL");
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to save Vegas EDL");
    EXPECT_EQ(s.host.options_requests.back().save_status,
              "1/1 Tracks selected to save, 1/1 Media Files online. 1 are used (0 MB).");
    EXPECT_EQ(s.host.last_status(0), "... T:\\again.txt is created ! ");
    EXPECT_EQ(test::read_file_bytes(dir / "again.txt"), test::read_file_bytes(list));
}

TEST_F(VegasFrames, AWrongHeaderLeavesAnEmptyProject) {
    const auto bad = dir.write("bad.txt", "ID;Track;StartTime;Length\r\n1;0;0;100\r\n");
    EXPECT_EQ(load(bad), CommandResult::refused);
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().text, "force Vegas EDL Header!\r\nIO-Error Nr 0");
    EXPECT_EQ(s->project.track_count, 0);
    EXPECT_EQ(s->project.project_loaded, 0);
}

}  // namespace
}  // namespace rw
