// Load Vegas EDL through the frames, with a scripted user: a list the frame refuses. (The round
// trip with its texts is in format_frames_test.cpp.)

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
    void SetUp() override { s->volumes.build_volume_table("T:=" + dir.path().string()); }
    CommandResult load(const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        s.host.rate_answers.push_back(Rates{48000, 25});
        return run_load_command(app, *find_command("LoadVegasEDL1"));
    }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
};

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
