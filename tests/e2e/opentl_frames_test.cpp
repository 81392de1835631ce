// OpenTL and VIP through the menu commands' frames, with a scripted user: Load, Import, Save and
// "Marker to Sequoia/Samplitude VIP", with their dialogs and status texts.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "formats/opentl/opentl_test_support.hpp"
#include "formats/samplitude_vip/vip_test_support.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;
using namespace test::vip;

class ListFrames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        serial = s->volumes.entry('T')->serial;
    }
    CommandResult open(const char* component, const fs::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        const MenuCommand& c = *find_command(component);
        return c.kind == CommandKind::load ? run_load_command(app, c) : run_import_command(app, c);
    }
    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::string serial;
};

TEST_F(ListFrames, OpenTlLoadSaveAndImport) {
    dir.write("Track Files/Song_Track1",
              test::tl_track_file("Lead", test::tl_event("one", 48000, 96000, 0, 0, 0, "\\\\Audio\\\\x.wav")));
    const auto list = dir.write("Song.tl", test::tl_list(test::tl_trak("Lead", serial, "\\\\Track Files\\\\Song_Track1"),
                                                         "MKLS{ MARK{ MKNB(1) MKPT(100) MKNM(\"m\") } }\r\n"));
    ASSERT_EQ(open("LoadOpenTL1", list), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.at(0).title, "Open OpenTL files");
    EXPECT_EQ(s.host.file_dialogs.at(0).filters.at(0).caption, "OpenTL files (*.tl)");
    EXPECT_EQ(s.host.options_requests.at(0).caption, "Set options to load EDL");
    EXPECT_EQ(s.host.options_requests.at(0).pages, (std::vector<std::string>{"Load/Import", "OpenTL"}));
    const auto statuses = s.host.status_texts(0);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "loading OpenTL ..."), statuses.end());
    EXPECT_EQ(s.host.last_status(0), "... T:\\Song.tl is loaded");
    EXPECT_EQ(app.window.caption, "Reelwrangler6 .. Song.tl");
    ASSERT_EQ(s->project.track_count, 1);
    ASSERT_NE(s->project.track_list.head()->clips, nullptr);

    s->options.opt_export_Only_Used_Files = false;  // the audio is offline
    s.host.answers.push_back(button_yes);             // "Offline Files in Project!"
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / "Out" / "Copy.tl").string());
    fs::create_directory(dir / "Out");
    ASSERT_EQ(run_save_command(app, *find_command("SaveOpenTL")), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "Save as OpenTL EDL");
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to save OpenTL EDL");
    EXPECT_EQ(s.host.last_status(0), "... T:\\Out\\Copy.tl is created ! ");
    EXPECT_TRUE(fs::is_regular_file(dir / "Out" / "Track Files" / "Copy_Track.trk"));

    ASSERT_EQ(open("ImportOpenTL", dir / "Out" / "Copy.tl"), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "import OpenTL files");
    EXPECT_EQ(s.host.last_status(0), "...T:\\Out\\Copy.tl is imported");
    ASSERT_EQ(s->project.track_count, 2);
    EXPECT_EQ(test::tl_clips(s->project.track_list.head()->next).size(), 1u);
    EXPECT_EQ(s->project.marker_count, 2);
    EXPECT_TRUE(s.host.unexpected.empty());
}

TEST_F(ListFrames, VipLoadImportAndMarkerExport) {
    const std::string vip = riff(proi() + list("phys", {file("T:\\a.wav")}) +
                                 list("trks", {list_of("trck", trci(0, 0, 0, "One") + object({0, 0, 10, 0, 10, 0, 0, 0, 65535, 0, 0, "c"}))}) +
                                 list("crss", {crsr(48000, 0, "vip marker")}));
    const auto path = dir.write("p.vip", vip);
    const auto not_vip = dir.write("bad.vip", "RIFF\4\0\0\0WAVE");

    // A file that is no VIP is refused before the project is reset.
    ASSERT_EQ(open("LoadSamplitudeVIPs", path), CommandResult::done);
    EXPECT_EQ(s.host.last_status(0), "... T:\\p.vip is loaded");
    s.host.answers.push_back(button_yes);  // "Load new EDL?"
    EXPECT_EQ(open("LoadSamplitudeVIPs", not_vip), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "force Samplitude EDL Header!\r\nIO-Error Nr 0");
    EXPECT_EQ(s->project.track_count, 1);

    s.host.answers.push_back(button_yes);  // mix markers
    ASSERT_EQ(open("ImportSamplitudeVIP", path), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "import Samplitude/Sequoia VIP");
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to load VIP");
    EXPECT_EQ(s.host.last_status(0), "importing T:\\p.vip");
    EXPECT_EQ(s->project.track_count, 2);
    EXPECT_EQ(s->project.marker_count, 2);

    s.host.options_answers.push_back(true);
    s.host.open_files.push_back({path.string()});
    s.host.save_files.push_back((dir / "merged.vip").string());
    ASSERT_EQ(run_export_command(app, *find_command("MarkertoSamplitudeVIP1")), CommandResult::done);
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to export marker to Samplitude VIPs");
    EXPECT_EQ(s.host.options_requests.back().save_status, "2 locators");
    const auto& dialogs = s.host.file_dialogs;
    EXPECT_EQ(dialogs[dialogs.size() - 2].title, "select a Samplitude VIP to export the marker");
    EXPECT_EQ(dialogs.back().title, "Save as samplitude VIP");
    EXPECT_EQ(dialogs.back().file_name, "p#1.vip");
    EXPECT_EQ(s.host.last_status(0), "...T:\\merged.vip is created !");
    EXPECT_EQ(test::read_file_bytes(dir / "p.vip"), vip);
    EXPECT_EQ(test::read_file_bytes(dir / "merged.vip").size(), vip.size() + 2 * (8 + 232));
    EXPECT_TRUE(s.host.unexpected.empty());
}

}  // namespace
}  // namespace rw
