// reelwrangler-cli convert with the export-audio options, run as a user would: the project folder,
// its "Audio Files" and a list that points at them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "media/audio_check.hpp"
#include "media/riff_builder.hpp"
#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Output = test::CliOutput;

// Runs the CLI inside the fixture's temporary folder and captures its code, stdout and stderr.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args); }

// A list on drive T: with a 16-bit stereo file and a 24-bit mono file.
class CliAudio : public ::testing::Test {
protected:
    // Each WAV file holds 4800 frames of noise: a 16-bit stereo frame is 4 bytes and a 24-bit mono
    // frame is 3, hence 4*4800 and 3*4800 data bytes.
    void SetUp() override {
        using namespace test;
        dir.write("Rec/wide.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(4 * 4800, 1))));
        dir.write("Rec/boom.wav", riff(fmt_chunk(Fmt{1, 1, 48000, 24}) + chunk("data", noise(3 * 4800, 2))));
        // Column header rows shared by both tracks' clip tables.
        const std::string row = "#Source Track\r\n#------ -----\r\n";
        // The list refers to its sources on drive T:, which exists only through the --volume
        // mapping that convert() adds.
        dir.write("Lists/scene.edl",
                  "Samplitude EDL File Format Version 1.7\r\nTitle: \"Scene\"\r\nSample Rate: 48000\r\n"
                  "Output Channels: 2\r\n\r\nSource Table Entries: 2\r\n   1 \"T:\\Rec\\wide.wav\" AUDIO\r\n"
                  "   2 \"T:\\Rec\\boom.wav\" AUDIO\r\n\r\n"
                  "Track 1: \"Wide\" Solo: 0 Mute: 0\r\n" + row +
                  "      1     1           0        4800           0        4800     0.00  0  0            0     0 "
                  "\"*default\"                                    0     0 \"*default\"                         \"Wide\"\r\n\r\n"
                  "Track 2: \"Boom\" Solo: 0 Mute: 0\r\n" + row +
                  "      2     2           0        4800           0        4800     0.00  0  0            0     0 "
                  "\"*default\"                                    0     0 \"*default\"                         \"Boom\"\r\n\r\n");
    }
    // Every run converts the same list to Samplitude with T: mapped onto the temporary folder, and
    // the options go last.
    std::string convert(const std::string& options) {
        return "convert " + (dir / "Lists/scene.edl").string() + " --volume T:=" + dir.path().string() +
               " --fps 25 --to samplitude -o " + (dir / "Lists/out.edl").string() + " " + options;
    }
    test::TempDir dir;
};

TEST_F(CliAudio, SplitCopyAndConvertToTheProjectBitDepth) {
    // Splitting, copying and converting to 24 bits all happen in one save.
    const auto r = cli(dir, convert("--split --copy-audio --convert-bits --bits 24"));
    ASSERT_EQ(r.code, 0) << r.err;
    // A copying save moves the output into a new project folder, scene1 beside the list, and
    // prints that final path instead of the -o path.
    EXPECT_EQ(r.out, (dir / "Lists/scene1/out.edl").string() + "\n");
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1"), (std::vector<std::string>{"Audio Files", "out.edl"}));
    // The stereo file becomes two files, wide.wav and wide#1.wav, and the mono file is copied
    // once, giving three entries.
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1/Audio Files"),
              (std::vector<std::string>{"boom.wav", "wide#1.wav", "wide.wav"}));
    // An external Python check compares the original stereo file with its two split halves.
    const auto check = test::run_python(test::python_check_split,
                                        {(dir / "Rec/wide.wav").string(), (dir / "Lists/scene1/Audio Files/wide.wav").string(),
                                         (dir / "Lists/scene1/Audio Files/wide#1.wav").string()});
    EXPECT_EQ(check.code, 0) << check.out;

    const std::string list = test::read_file_bytes(dir / "Lists/scene1/out.edl");
    // The list now names three sources, all inside the new Audio Files folder, and none under Rec.
    EXPECT_NE(list.find("Source Table Entries: 3\r\n"), std::string::npos) << list;
    for (const char* f : {"wide.wav", "wide#1.wav", "boom.wav"})
        EXPECT_NE(list.find(std::string("\"T:\\Lists\\scene1\\Audio Files\\") + f + "\""), std::string::npos) << f;
    EXPECT_EQ(list.find("T:\\Rec\\"), std::string::npos) << list;
    EXPECT_NE(r.err.find("Create project in the directory " + (dir / "Lists/scene1").string()), std::string::npos) << r.err;
}

TEST_F(CliAudio, RenameWithANewNameAndExtension) {
    // Rename mode 4 with a new name and the wav2bwf extension produces Reel_1.bwf and Reel_2.bwf
    // for the two sources.
    const auto r = cli(dir, convert("--copy-audio --rename 4 --new-name Reel --extension wav2bwf"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1/Audio Files"),
              (std::vector<std::string>{"Reel_1.bwf", "Reel_2.bwf"}));
    // Renaming applies to the copies only; the recordings in Rec keep their names.
    EXPECT_EQ(test::folder_names(dir / "Rec"), (std::vector<std::string>{"boom.wav", "wide.wav"}));
    EXPECT_NE(r.err.find("Audio source files will be renamed!"), std::string::npos) << r.err;
}

TEST_F(CliAudio, UsageErrors) {
    // --new-name without --rename, rename mode 5 and the extension wav2aif are each refused with
    // code 2 before anything is written.
    for (const char* bad : {"--new-name Reel", "--rename 5", "--extension wav2aif"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(cli(dir, convert(bad)).code, 2);
        EXPECT_FALSE(std::filesystem::exists(dir / "Lists/out.edl"));
    }
}

}  // namespace
}  // namespace rw
