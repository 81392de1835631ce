// AES31 through the Load frame, with a scripted user: a list the frame refuses. (The round trip
// with its texts is in format_frames_test.cpp.)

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
    void SetUp() override { s->volumes.build_volume_table("T:=" + dir.path().string()); }
    CommandResult run(const char* command, const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        return command[0] == 'L' ? run_load_command(app, *find_command(command))
                                 : run_import_command(app, *find_command(command));
    }
    test::TempDir dir;
    test::TestSession s;
    App app{*s};
};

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
