// Load, Import and Save AES31 through the frames, with a scripted user.

#include <gtest/gtest.h>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "formats/aes31/aes31_test_support.hpp"
#include "formats/samplitude/samplitude_test_support.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

class Aes31Frames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        dir.write("take.wav", test::wav_bytes(1, 48000, 96000));
        list = dir.write("cut.adl", test::adl_head() +
                                        "<TRACKLIST>\r\n (Track) 1 \"Dialog\"\r\n</TRACKLIST>\r\n"
                                        "<SOURCE_INDEX>\r\n (Index) 1 (F) \"URL:file://localhost/T:/take.wav\" _ "
                                        "00:00:00:00/0000 _ \"take.wav\" N\r\n</SOURCE_INDEX>\r\n"
                                        "<EVENT_LIST>\r\n (Entry) 1 (Cut) I 1 1 1 00:00:00:00/0000 "
                                        "00:00:01:00/0000 00:00:01:10/0000 _\r\n  (Rem) NAME \"one\"\r\n"
                                        "</EVENT_LIST>\r\n</ADL>\r\n");
    }
    CommandResult run(const char* command, const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        return command[0] == 'L' ? run_load_command(app, *find_command(command))
                                 : run_import_command(app, *find_command(command));
    }
    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::filesystem::path list;
};

TEST_F(Aes31Frames, LoadSaveAndImportWithTheirTexts) {
    ASSERT_EQ(run("LoadAES311", list), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.at(0).title, "Open AES31 EDLs");
    EXPECT_EQ(s.host.file_dialogs.at(0).filters.at(0).caption, "AES31 files (*.adl)");
    EXPECT_EQ(s.host.options_requests.at(0).caption, "Set options to load EDL");
    EXPECT_TRUE(s.host.rate_requests.empty());  // the list carries its rates
    EXPECT_EQ(s.host.last_status(0), "... T:\\cut.adl is loaded");
    EXPECT_EQ(app.window.caption, "Reelwrangler6 .. cut.adl");
    ASSERT_EQ(s->project.track_count, 1);
    ASSERT_NE(s->project.track_list.head()->clips, nullptr);
    EXPECT_EQ(s->project.media_list.head()->offline, 0);

    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / "again.adl").string());
    ASSERT_EQ(run_save_command(app, *find_command("SaveAES_1")), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "Save as AES31 EDL");
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to save AES31 EDL");
    EXPECT_EQ(s.host.last_status(0), "... T:\\again.adl is created ! ");
    const std::string written = test::read_file_bytes(dir / "again.adl");
    EXPECT_NE(written.find("\"URL:file://localhost/T:/take.wav\""), std::string::npos);

    ASSERT_EQ(run("ImportAES31", dir / "again.adl"), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "improt AES31 EDLs");
    EXPECT_EQ(s->project.track_count, 2);
    EXPECT_EQ(s->project.import_mode, 1);
    EXPECT_TRUE(s.host.unexpected.empty());
}

TEST_F(Aes31Frames, AnUnknownFrameRateEndsTheLoad) {
    const auto bad = dir.write("bad.adl", test::adl_head("S48000", "29.97"));
    EXPECT_EQ(run("LoadAES311", bad), CommandResult::refused);
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().text, "force framerate.\r\n\r\nIO-Error Nr 0");
    EXPECT_EQ(s->project.project_frame_rate, 0);
    EXPECT_EQ(s->project.project_loaded, 0);
}

}  // namespace
}  // namespace rw
