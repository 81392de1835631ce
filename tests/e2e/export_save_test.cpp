// A Samplitude EDL saved with the audio export options, through a scripted user: the project
// folder, the mono, copied and converted files in "Audio Files" (checked with Python's wave
// module), the saved list read back, the renaming question and an oversized fade.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "media/audio_check.hpp"
#include "media/riff_builder.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

// Builds one clip row of a Samplitude EDL track, using the parameters in the order the format
// expects. It fills in a zero volume, two zero flags and "*default" fade curve names, and ends the
// row with CRLF. A row longer than 511 characters would be cut short by snprintf, which keeps the
// buffer's last byte for the terminator.
std::string clip_line(int source, int track, int64_t play_in, int64_t play_out, int64_t rec_in, int64_t rec_out,
                      uint32_t fade_in, uint32_t fade_out, const std::string& name) {
    char line[512];
    // Every field is right-aligned to a fixed width, for example the source 1 becomes six spaces
    // then "1". The curve names are left-aligned in 34 columns. The clip name goes last in quotes.
    std::snprintf(line, sizeof line, "%7d%6d%12lld%12lld%12lld%12lld%9.2f%3d%3d%13u%6d %-34s%13u%6d %-34s \"%s\"\r\n",
                  source, track, static_cast<long long>(play_in), static_cast<long long>(play_out),
                  static_cast<long long>(rec_in), static_cast<long long>(rec_out), 0.0, 0, 0, fade_in, 0,
                  "\"*default\"", fade_out, 0, "\"*default\"", name.c_str());
    return line;
}

// Writes the head of one track block: the name with Solo and Mute off, then the two comment lines
// that come before the clip_line rows of that track.
std::string track_head(int n, const std::string& name) {
    return "Track " + std::to_string(n) + ": \"" + name + "\" Solo: 0 Mute: 0\r\n#Source Track\r\n#------ -----\r\n";
}

// The model path of the "Audio Files" folder inside the project folder scene1, which the save
// creates under Lists. Checks compare the saved source paths with it and turn it into a host path
// with host().
const std::string audio = "T:\\Lists\\scene1\\Audio Files\\";

// Each test writes the list, loads it through the load frame and saves it through the save frame
// with scripted answers. Setup must run first, so that T: resolves and the three recordings exist.
class ExportSave : public ::testing::Test {
protected:
    void SetUp() override {
        // Maps the model drive T: to the temporary folder, so "T:\Rec\st16.wav" in the list is the
        // file written below.
        s->volumes.build_volume_table("T:=" + dir.path().string());
        using namespace test;
        // Three sources: a 16-bit stereo file that carries a bext chunk, a 16-bit mono file and a
        // 24-bit mono file. Conversion, copying and splitting each hit a different one of them.
        dir.write("Rec/st16.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + bext_chunk(Bext{}) +
                                       chunk("data", noise(4 * 48000, 1))));
        dir.write("Rec/mono16.wav", riff(fmt_chunk(Fmt{1, 1, 48000, 16}) + chunk("data", noise(2 * 48000, 2))));
        dir.write("Rec/mono24.wav", riff(fmt_chunk(Fmt{1, 1, 48000, 24}) + chunk("data", noise(3 * 48000, 3))));
    }
    // The list: a stereo clip, and one clip on each mono file.
    void write_list(const std::string& extra_track = {}) {
        // Three tracks, each with one clip that starts at zero: the stereo clip runs to 48000, and
        // the two mono clips run to 24000. `extra_track` is placed after them, so a test can add a
        // fourth track.
        const std::string edl = "Samplitude EDL File Format Version 1.7\r\nTitle: \"Scene\"\r\nSample Rate: 48000\r\n"
                                "Output Channels: 2\r\n\r\nSource Table Entries: 3\r\n"
                                "   1 \"T:\\Rec\\st16.wav\" AUDIO\r\n   2 \"T:\\Rec\\mono16.wav\" AUDIO\r\n"
                                "   3 \"T:\\Rec\\mono24.wav\" AUDIO\r\n\r\n" +
                                track_head(1, "Stereo") + clip_line(1, 1, 0, 48000, 0, 48000, 0, 0, "Wide") + "\r\n" +
                                track_head(2, "Lav") + clip_line(2, 2, 0, 24000, 0, 24000, 0, 0, "Lav") + "\r\n" +
                                track_head(3, "Boom") + clip_line(3, 3, 0, 24000, 0, 24000, 0, 0, "Boom") + "\r\n" +
                                extra_track;
        // Kept so that load() can open the file the test just wrote.
        list = dir.write("Lists/scene.edl", edl);
    }
    // Each push feeds one dialog of the load frame, in the order it asks: the file chooser, OK on
    // the options step, then 48000 Hz at 25 fps in the rate chooser.
    CommandResult load(const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        s.host.rate_answers.push_back(Rates{48000, 25});
        return run_load_command(app, *find_command("LoadSamplitudeEDL"));
    }
    // The options step runs `options` on the save options before it answers OK. The file chooser
    // then returns Lists/out.edl, but the save may redirect it into a project folder.
    CommandResult save(const std::function<void(Options&)>& options) {
        s.host.edit_options_with = options;
        s.host.options_answers.push_back(true);
        s.host.save_files.push_back((dir / "Lists/out.edl").string());
        return run_save_command(app, *find_command("SaveSamplitudeEDL1"));
    }
    std::string host(const std::string& model) { return s->volumes.to_host(model).value(); }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::filesystem::path list;
};

TEST_F(ExportSave, SplitCopyAndConvertBuildTheProjectFolder) {
    write_list();
    ASSERT_EQ(load(list), CommandResult::done);
    // A snapshot of all three sources, taken before the save, so that the check below proves the
    // save wrote only new files.
    const std::string sources_before = test::read_file_bytes(dir / "Rec/st16.wav") +
                                       test::read_file_bytes(dir / "Rec/mono16.wav") +
                                       test::read_file_bytes(dir / "Rec/mono24.wav");
    ASSERT_EQ(save([](Options& o) {
                  o.opt_split_stereo = true;
                  o.opt_copy_audio_to_subfolder = true;
                  o.opt_convert_bit_rate = true;
              }),
              CommandResult::done);
    // Any dialog the script did not expect is recorded here, so an empty list means the frames
    // asked only what was queued.
    EXPECT_TRUE(s.host.unexpected.empty()) << testing::PrintToString(s.host.unexpected);

    // Copying to a subfolder moved the chosen Lists\out.edl into the scene1 project folder next to
    // "Audio Files".
    EXPECT_EQ(s->project.save_file_name, "T:\\Lists\\scene1\\out.edl");
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1"), (std::vector<std::string>{"Audio Files", "out.edl"}));
    // The split gives the stereo file two mono files, st16.wav and st16#1.wav. The mono files keep
    // their names.
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1/Audio Files"),
              (std::vector<std::string>{"mono16.wav", "mono24.wav", "st16#1.wav", "st16.wav"}));
    EXPECT_EQ(s.host.messages.back().title, "Attention");
    EXPECT_EQ(s.host.messages.back().text, "Create project in the directory " + test::on_host(s.session, "T:\\Lists\\scene1"));
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, "T:\\Lists\\scene1\\out.edl") + " is created ! ");

    // Stereo split and converted to 24 bits, 16-bit mono converted, 24-bit mono copied.
    auto check = test::run_python(test::python_check_split, {(dir / "Rec/st16.wav").string(), host(audio + "st16.wav"),
                                                             host(audio + "st16#1.wav")});
    // The Python script's exit code is the verdict, and its output is shown only when the check
    // fails.
    EXPECT_EQ(check.code, 0) << check.out;
    check = test::run_python(test::python_check_conversion, {(dir / "Rec/mono16.wav").string(), host(audio + "mono16.wav")});
    EXPECT_EQ(check.code, 0) << check.out;
    // Byte equality proves that the 24-bit mono file was copied unchanged, because it already has
    // the target depth.
    EXPECT_EQ(test::read_file_bytes(host(audio + "mono24.wav")), test::read_file_bytes(dir / "Rec/mono24.wav"));
    EXPECT_EQ(test::read_file_bytes(dir / "Rec/st16.wav") + test::read_file_bytes(dir / "Rec/mono16.wav") +
                  test::read_file_bytes(dir / "Rec/mono24.wav"),
              sources_before);

    // The saved list points at the new files only, with the second channel on a track of its own.
    const std::string out = test::read_file_bytes(dir / "Lists/scene1/out.edl");
    // There are four entries, one more than were loaded, because the second stereo channel became
    // a source of its own.
    EXPECT_NE(out.find("Source Table Entries: 4\r\n"), std::string::npos) << out;
    for (const char* f : {"st16.wav", "st16#1.wav", "mono16.wav", "mono24.wav"})
        EXPECT_NE(out.find("\"" + audio + f + "\""), std::string::npos) << f;
    EXPECT_EQ(out.find("T:\\Rec\\"), std::string::npos) << out;

    // A fresh session with the same T: mapping loads the saved list. This proves the list can be
    // read back without the first session's state.
    test::TestSession again;
    again->volumes.build_volume_table("T:=" + dir.path().string());
    App reread{*again};
    again.host.open_files.push_back({(dir / "Lists/scene1/out.edl").string()});
    again.host.options_answers.push_back(true);
    again.host.rate_answers.push_back(Rates{48000, 25});
    ASSERT_EQ(run_load_command(reread, *find_command("LoadSamplitudeEDL")), CommandResult::done);
    // There are four tracks because the split channel got a track of its own.
    EXPECT_EQ(again->project.track_count, 4);
    EXPECT_EQ(again->project.offline_file_count, 0);
    for (const audioliste* m : each(again->project.media_list.head())) {
        EXPECT_EQ(m->channels, 1) << m->file_path;
        EXPECT_EQ(m->bits, 24) << m->file_path;
    }
}

// A No answer to the renaming question cancels the whole save, before any folder or file is made.
TEST_F(ExportSave, NoToRenamingProducesNothing) {
    write_list();
    ASSERT_EQ(load(list), CommandResult::done);
    s.host.answers.push_back(button_no);
    EXPECT_EQ(save([](Options& o) {
                  o.opt_split_stereo = true;
                  o.opt_copy_audio_to_subfolder = true;
                  o.opt_rename_active = true;
              }),
              CommandResult::cancelled);
    // The question is the last message shown. Its text, including its spelling, is checked
    // exactly.
    const MessageBox& q = s.host.messages.back();
    EXPECT_EQ(q.title, "Attention !");
    EXPECT_EQ(q.text, "Audio source files will be renamed!\r\nOther software can`t find this files!\r\n\nDo you wish "
                      "to continue really?");
    EXPECT_FALSE(std::filesystem::exists(dir / "Lists/scene1"));
    // The loaded project keeps its three tracks.
    EXPECT_EQ(s->project.track_count, 3);
}

// Here the copies take names made from the clip name and the source name, for example Wide_st16.
// Extension mode 1 gives them ".bwf".
TEST_F(ExportSave, RenamingAfterClipNamesWithBwfExtension) {
    write_list();
    ASSERT_EQ(load(list), CommandResult::done);
    ASSERT_EQ(save([](Options& o) {
                  o.opt_copy_audio_to_subfolder = true;
                  o.opt_rename_active = true;
                  o.rename_mode = 2;
                  o.opt_change_extension = 1;
              }),
              CommandResult::done);
    // The copies are renamed; the sources keep their names.
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1/Audio Files"),
              (std::vector<std::string>{"Boom_mono24.bwf", "Lav_mono16.bwf", "Wide_st16.bwf"}));
    EXPECT_EQ(test::folder_names(dir / "Rec"), (std::vector<std::string>{"mono16.wav", "mono24.wav", "st16.wav"}));
    // Without the split, the list is read from the place chosen in the save dialog, while the
    // renamed copies sit in scene1/Audio Files.
    const std::string out = test::read_file_bytes(dir / "Lists/out.edl");
    EXPECT_NE(out.find("\"" + audio + "Wide_st16.bwf\""), std::string::npos) << out;
}

// Swell plays 12000 samples (a quarter second at 48000) but has a fade-in of 24000 (half a
// second), so its fade is longer than the clip. Rest continues from 108000 in the same file.
TEST_F(ExportSave, OversizedFadeIsConsolidatedBeforeTheListIsWritten) {
    // A quarter second with a half-second fade-in, then the rest of the file without a gap.
    write_list(track_head(4, "Fade") + clip_line(2, 4, 96000, 108000, 0, 12000, 24000, 0, "Swell") +
               clip_line(2, 4, 108000, 144000, 12000, 48000, 0, 0, "Rest") + "\r\n");
    ASSERT_EQ(load(list), CommandResult::done);
    // Readers that know oversized fades count them (the Nuendo XML reader); this one does not.
    s->project.oversized_fade_count = 1;
    ASSERT_EQ(save([](Options&) {}), CommandResult::done);
    // The warning about oversized fades is the first message of the save.
    EXPECT_EQ(s.host.messages.front().title, "Oversized Fades in Project!");
    EXPECT_EQ(s->project.save_file_name, "T:\\Lists\\scene1\\out.edl");
    const std::string out = test::read_file_bytes(dir / "Lists/scene1/out.edl");
    // The consolidated clip carries the suffix "_FadeInConsolidate", and no clip named Rest is
    // written.
    EXPECT_NE(out.find("\"Swell_FadeInConsolidate\""), std::string::npos) << out;
    EXPECT_EQ(out.find("\"Rest\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"" + audio + "mono16.wav\""), std::string::npos) << out;
    // Only mono16.wav, the source of the fade track's two clips, ends up in Audio Files.
    EXPECT_EQ(test::folder_names(dir / "Lists/scene1/Audio Files"), (std::vector<std::string>{"mono16.wav"}));
}

}  // namespace
}  // namespace rw
