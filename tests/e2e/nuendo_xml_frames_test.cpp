// Load and Save a Nuendo XML track archive through the frames, with a scripted user: dialogs,
// options, status texts, the warnings after the Load and the questions and notices of the Save.

#include <gtest/gtest.h>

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

class NuendoXmlFrames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        dir.write("take.wav", test::wav_bytes(1, 48000, 96000));
    }
    CommandResult load(const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        return run_load_command(app, *find_command("NuendoXMLTrackArchive1"));
    }
    CommandResult save(const std::string& name) {
        s.host.options_answers.push_back(true);
        s.host.save_files.push_back((dir / name).string());
        return run_save_command(app, *find_command("SaveNuendoXMLTrackArchive1"));
    }
    std::vector<std::string> message_titles() const {
        std::vector<std::string> titles;
        for (const auto& m : s.host.messages) titles.push_back(m.title);
        return titles;
    }
    test::TempDir dir;
    test::TestSession s;
    App app{*s};
};

TEST_F(NuendoXmlFrames, TheLoadWarnsAboutOversizedFadesAndRemovedClips) {
    // A clip split at its two segments keeps a fade-in longer than its first piece; a clip
    // inside the one before it is taken out by edit clearing.
    const std::string fade = "<obj class=\"MFadeIn\"><item><float name=\"X\" value=\"0\"/></item>"
                             "<item><float name=\"X\" value=\"700\"/></item></obj>";
    const auto list = dir.write(
        "two.xml", xml_head() +
                       xml_clip(100, 10, 11, "take.wav", "T:\\", xml_segment(11, 0, 600, 0) + xml_segment(11, 600, 600, 600)) +
                       xml_tracks(xml_track("A", xml_event(5, "0", 1000, 0, 100, fade) +
                                                     xml_event(6, "0.001", 100, 0, 100) + xml_event(7, "10", 100, 0, 100))));
    // The two segments lie in the same file, so the split keeps one file for both pieces.
    ASSERT_EQ(load(list), CommandResult::done);
    EXPECT_EQ(s->project.oversized_fade_count, 1);
    EXPECT_EQ(message_titles(), (std::vector<std::string>{"Attention!", "Please Check!"}));
    EXPECT_EQ(s.host.messages[0].text, "There are oversized fades!\r\nYou should consolidate this files!");
    EXPECT_EQ(s.host.messages[0].icon, Icon::warning);
    EXPECT_EQ(s.host.messages[1].text,
              "Several clips removed!\r\nSave the Log file to check this clips! (see Program/Logfile)");
    EXPECT_EQ(s.host.messages[1].icon, Icon::information);
    EXPECT_EQ(s->project.removed_clips.size(), 1u);
}

TEST_F(NuendoXmlFrames, AFrameRateWithoutCodeIsConvertedOrNothingIsWritten) {
    const auto list = dir.write("cut.xml", xml_head() + xml_tracks(xml_track("A", "")));
    ASSERT_EQ(load(list), CommandResult::done);
    s->project.project_frame_rate = 29;
    dir.write("keep.xml", "old contents");

    s.host.answers.push_back(button_no);
    EXPECT_EQ(save("keep.xml"), CommandResult::refused);
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().title, "convert?");
    EXPECT_EQ(s.host.messages.back().text, "no supported Framerate!\r\r\nconvert to 25 fps frame rate?");
    EXPECT_EQ(test::read_file_bytes(dir / "keep.xml"), "old contents");

    s.host.answers.push_back(button_yes);
    ASSERT_EQ(save("new.xml"), CommandResult::done);
    const std::string written = test::read_file_bytes(dir / "new.xml");
    EXPECT_NE(written.find("<int name=\"FrameType\" value=\"3\"/>"), std::string::npos);
    EXPECT_EQ(s->project.project_frame_rate, 29);
}

}  // namespace
}  // namespace rw
