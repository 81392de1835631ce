// Load and Save Pro Tools 5 sessions through the frames, with a scripted user.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "formats/protools5/pt5_resources.hpp"
#include "formats/protools5/protools5_test_support.hpp"
#include "formats/samplitude/samplitude_test_support.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

// SetUp writes a mono take of 96000 samples and a resource-file session cut.pt5 whose file entry
// names take.wav in T:\, so the media of a loaded session is online.
class Protools5Frames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        dir.write("take.wav", test::wav_bytes(1, 48000, 96000));
        test::Be files;
        files.bytes({0, 0, 0, 2}).zeros(8).u32(1);
        test::floc_entry(files, "T", "T:\\", "take.wav", "wav", 48000, 16, 96000);
        session = dir.write("cut.pt5", test::resource_file({
                                           {"PTBD", 1000, "", test::ptbd(16)},
                                           {"PMsc", 1000, "", test::pmsc(48000, 1)},
                                           {"floc", 1000, "", files.b},
                                           {"AREg", 1000, "", test::regn({{0, "one", 0, 48000}})},
                                           {"APla", 1000, "Dialog", test::apla({{0, 0, 48000, 48000, 1, 0}})},
                                           {"MLc2", 1000, "", test::melc({{1, "cue", 4000}})},
                                       }));
    }
    // Queues Yes for "Load new EDL?" only when a project is already loaded, since the command asks
    // only then; the file answer and an OK options step follow.
    CommandResult load(const fs::path& file) {
        if (s->project.project_loaded) s.host.answers.push_back(button_yes);  // "Load new EDL?"
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        return run_load_command(app, *find_command("ProTools5Session1"));
    }
    // Queues an OK options step and the output name; the save puts the file inside a folder named
    // after it, so dir/out.pt5 is written as dir/out/out.pt5.
    CommandResult save(const fs::path& file) {
        s.host.options_answers.push_back(true);
        s.host.save_files.push_back(file.string());
        return run_save_command(app, *find_command("SaveProTools5Session"));
    }
    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    fs::path session;
};

TEST_F(Protools5Frames, LoadSaveWithCompanionAndZip) {
    ASSERT_EQ(load(session), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.at(0).title, "Open ProTools 5 Sessions");
    EXPECT_EQ(s.host.file_dialogs.at(0).filters.at(0).caption, "ProTools 5 files (*.pt5)");
    EXPECT_EQ(s.host.options_requests.at(0).caption, "Set options to load Session");
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, "T:\\cut.pt5") + " is loaded");
    EXPECT_EQ(app.window.caption, "Reelwrangler6 .. cut.pt5");
    ASSERT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.media_list.head()->offline, 0);

    // Besides the session the save writes a companion with a ._ prefix and a zip of both, all in
    // the new folder.
    ASSERT_EQ(save(dir / "out.pt5"), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "Save as ProTools 5 session");
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to save PT5 sessions");
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, "T:\\out\\out.pt5") + " is created ! ");
    EXPECT_FALSE(s->options.opt_clip_gain_as_automation);  // unchecked again after the save
    const fs::path folder = dir / "out";
    const std::string written = test::read_file_bytes(folder / "out.pt5");
    ASSERT_TRUE(looks_like_protools5_session(written));
    // The companion must hold exactly pt5_apple_double of the written session bytes.
    EXPECT_EQ(test::read_file_bytes(folder / "._out.pt5"), pt5_apple_double(written));
    const fs::path zip = folder / "_MacOS_UseThisZip out.zip";
    ASSERT_TRUE(fs::exists(zip));
    // Each zip check runs only where its tool is on the path, since command -v exits 0 only then;
    // elsewhere it is skipped without failing the test.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("unzip -tq '" + zip.string() + "' >/dev/null").c_str()), 0);
    if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
        // The script exits 0 only if testzip finds no bad entry, the names are exactly out.pt5
        // then ._out.pt5, and the zipped out.pt5 equals the file on disk; sys.exit(False) exits
        // with 0.
        const std::string check = "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                  "sys.exit(z.testzip() is not None or z.namelist() != ['out.pt5', '._out.pt5'] or "
                                  "z.read('out.pt5') != open(sys.argv[2], 'rb').read())\" '" +
                                  zip.string() + "' '" + (folder / "out.pt5").string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }

    // The written session loads again; a second save into the folder keeps the first archive.
    ASSERT_EQ(load(folder / "out.pt5"), CommandResult::done);
    ASSERT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.marker_count, 1);
    // The loaded file is now folder/out.pt5, the very file this save would write, so the save is
    // refused with ERROR.
    ASSERT_EQ(save(dir / "out.pt5"), CommandResult::refused);  // it would write over the loaded session
    EXPECT_EQ(s.host.messages.back().title, "ERROR");
    // Loading the first session again makes folder/out.pt5 an existing file rather than the loaded
    // one.
    ASSERT_EQ(load(session), CommandResult::done);
    // The session of the first save is there: replaced only after the question says Yes.
    const size_t asked = s.host.messages.size();
    // Now the save asks "Overwrite" first; with no Yes queued it is refused and the earlier
    // session keeps its bytes.
    ASSERT_EQ(save(dir / "out.pt5"), CommandResult::refused);
    ASSERT_GT(s.host.messages.size(), asked);
    EXPECT_EQ(s.host.messages[asked].title, "Overwrite");
    EXPECT_EQ(test::read_file_bytes(folder / "out.pt5"), written);
    s.host.answers.push_back(button_yes);
    ASSERT_EQ(save(dir / "out.pt5"), CommandResult::done);
    // After Yes the session is replaced, yet the first zip stays and the new archive gets #1
    // before its extension.
    EXPECT_TRUE(fs::exists(folder / "_MacOS_UseThisZip out#1.zip"));
    EXPECT_TRUE(s.host.unexpected.empty());
}

// With the Mac output option off, the folder holds the session alone: no companion and no zip.
TEST_F(Protools5Frames, WithoutMacOutputOnlyTheSessionIsWritten) {
    ASSERT_EQ(load(session), CommandResult::done);
    s->options.opt_MacOSX_Output_Generate = false;
    ASSERT_EQ(save(dir / "plain.pt5"), CommandResult::done);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "plain")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"plain.pt5"});
}

TEST_F(Protools5Frames, TheSessionFolderIsTheChosenNameWithoutItsExtension) {
    ASSERT_EQ(load(session), CommandResult::done);
    s->options.opt_MacOSX_Output_Generate = false;
    ASSERT_EQ(save(dir / "Reel 3.PT5"), CommandResult::done);
    EXPECT_TRUE(fs::exists(dir / "Reel 3" / "Reel 3.PT5"));
    ASSERT_EQ(save(dir / "reel4"), CommandResult::done);
    EXPECT_TRUE(fs::exists(dir / "reel4" / "reel4"));
    EXPECT_EQ(s->project.save_file_name, "T:\\reel4\\reel4");
}

// A project_end past the limit makes the save ask "Project too long!"; No cancels it, and no
// folder dir/cut is made.
TEST_F(Protools5Frames, TooLongProjectAnsweredNoWritesNothing) {
    ASSERT_EQ(load(session), CommandResult::done);
    s->project.project_end = 1974000001;
    s.host.answers.push_back(button_no);
    EXPECT_EQ(run_save_command(app, *find_command("SaveProTools5Session")), CommandResult::cancelled);
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().title, "Project too long!");
    EXPECT_FALSE(fs::exists(dir / "cut"));
}

TEST_F(Protools5Frames, ALaterSessionIsRefusedAndTheProjectStays) {
    ASSERT_EQ(load(session), CommandResult::done);
    // RW_CORPUS names the folder of sample files; a session of a later format, copied under a .pt5
    // name, is refused for its layout, whatever its extension.
    const fs::path later = fs::path(RW_CORPUS) / "protools" / "ptformat_goodplaylists2.ptf";
    const fs::path copy = dir.write("later.pt5", test::read_file_bytes(later));
    EXPECT_EQ(load(copy), CommandResult::refused);
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().text,
              "not a Pro Tools 5 session (resource file expected): its data area does not begin at byte 256\r\nIO-Error Nr 0");
    // The refused load leaves the earlier project in place: one track, still loaded from cut.pt5.
    EXPECT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.loaded_file_name, "T:\\cut.pt5");
}

}  // namespace
}  // namespace rw
