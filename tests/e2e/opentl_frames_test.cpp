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
    // Queues the file answer and an OK for the options step, then picks the runner from the
    // command's kind: a load command goes through run_load_command and every other kind through
    // run_import_command. Any other question the command asks must be queued by the test
    // beforehand.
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

TEST_F(ListFrames, VipLoadImportAndMarkerExport) {
    // One source file, one track named "One" and one marker; the counts after the import below
    // rest on these single entries.
    const std::string vip = riff(proi() + list("phys", {file("T:\\a.wav")}) +
                                 list("trks", {list_of("trck", trci(0, 0, 0, "One") + object({0, 0, 10, 0, 10, 0, 0, 0, 65535, 0, 0, "c"}))}) +
                                 list("crss", {crsr(48000, 0, "vip marker")}));
    const auto path = dir.write("p.vip", vip);
    const auto not_vip = dir.write("bad.vip", "RIFF\4\0\0\0WAVE");

    // A file that is no VIP is refused before the project is reset.
    ASSERT_EQ(open("LoadSamplitudeVIPs", path), CommandResult::done);
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, "T:\\p.vip") + " is loaded");
    // The project from the first load is still there, so the command asks first; Yes lets it reach
    // the file, where it is refused and the one loaded track stays.
    s.host.answers.push_back(button_yes);  // "Load new EDL?"
    EXPECT_EQ(open("LoadSamplitudeVIPs", not_vip), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "force Samplitude EDL Header!\r\nIO-Error Nr 0");
    EXPECT_EQ(s->project.track_count, 1);

    // Importing into a project that holds a marker asks whether to mix markers; Yes keeps the
    // loaded marker and adds the file's, giving 1 + 1 = 2 markers, just as the tracks become 1 + 1
    // = 2.
    s.host.answers.push_back(button_yes);  // mix markers
    ASSERT_EQ(open("ImportSamplitudeVIP", path), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "import Samplitude/Sequoia VIP");
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to load VIP");
    EXPECT_EQ(s.host.last_status(0), "importing " + test::on_host(s.session, "T:\\p.vip"));
    EXPECT_EQ(s->project.track_count, 2);
    EXPECT_EQ(s->project.marker_count, 2);

    // The marker export asks in this order: the options step, a VIP to put the markers into, then
    // the output name; the checks on the last two dialogs follow that order.
    s.host.options_answers.push_back(true);
    s.host.open_files.push_back({path.string()});
    s.host.save_files.push_back((dir / "merged.vip").string());
    ASSERT_EQ(run_export_command(app, *find_command("MarkertoSamplitudeVIP1")), CommandResult::done);
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to export marker to Samplitude VIPs");
    EXPECT_EQ(s.host.options_requests.back().save_status, "2 locators");
    const auto& dialogs = s.host.file_dialogs;
    EXPECT_EQ(dialogs[dialogs.size() - 2].title, "select a Samplitude VIP to export the marker");
    EXPECT_EQ(dialogs.back().title, "Save as samplitude VIP");
    // The suggested name is the chosen VIP's name with #1 added before its extension.
    EXPECT_EQ(dialogs.back().file_name, "p#1.vip");
    EXPECT_EQ(s.host.last_status(0), "...T:\\merged.vip is created !");
    // The chosen VIP is only read; the output is its bytes plus 2 × (8 + 232) = 480, one addition
    // for each of the two locators shown in the save status.
    EXPECT_EQ(test::read_file_bytes(dir / "p.vip"), vip);
    EXPECT_EQ(test::read_file_bytes(dir / "merged.vip").size(), vip.size() + 2 * (8 + 232));
    EXPECT_TRUE(s.host.unexpected.empty());
}

}  // namespace
}  // namespace rw
