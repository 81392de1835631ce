// The Load, Import and Save frames around the Samplitude EDL, through a scripted user: every
// question, dialog, options step and status text is checked.

#include "app/frames.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/command_table.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

const char* const example_edl =
    "Samplitude EDL File Format Version 1.7\r\n"
    "Title: \"Scene\"\r\n"
    "Sample Rate: 48000\r\n"
    "Output Channels: 2\r\n"
    "\r\n"
    "Source Table Entries: 1\r\n"
    "   1 \"Q:\\take1.wav\" AUDIO\r\n"
    "\r\n"
    "Track 1: \"Dialog\" Solo: 0 Mute: 0\r\n"
    "#Source Track\r\n"
    "#------ -----\r\n"
    "      1     1       48000       96000           0       48000     0.00  0  0            0     0 \"*default\" "
    "                                   0     0 \"*default\"                         \"One\"\r\n"
    "\r\n";

class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        list = dir.write("scene.edl", example_edl);
    }
    // Queues the answers of one Samplitude Load: the file, the options step and the frame rate.
    void answer_load(const std::filesystem::path& file) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        s.host.rate_answers.push_back(Rates{48000, 25});
    }
    CommandResult load() { return run_load_command(app, *find_command("LoadSamplitudeEDL")); }
    CommandResult save() { return run_save_command(app, *find_command("SaveSamplitudeEDL1")); }
    // A save into a file the caller gives (the options step answered OK).
    CommandOutcome save_to(const std::filesystem::path& file) {
        s.host.options_answers.push_back(true);
        return run_save_command(app, *find_command("SaveSamplitudeEDL1"), CommandFiles{{}, file.string()});
    }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::filesystem::path list;
};

TEST_F(Frames, LoadShowsItsDialogsAndStatusTexts) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    ASSERT_EQ(s.host.file_dialogs.size(), 1u);
    EXPECT_EQ(s.host.file_dialogs[0].title, "Open Samplitude EDLs");
    EXPECT_EQ(s.host.file_dialogs[0].kind, FileDialogKind::choose);
    ASSERT_EQ(s.host.file_dialogs[0].filters.size(), 2u);
    EXPECT_EQ(s.host.file_dialogs[0].filters[0].pattern, "*.edl");
    EXPECT_EQ(s.host.file_dialogs[0].filters[1].caption, "All files (*.*)");
    ASSERT_EQ(s.host.options_requests.size(), 1u);
    EXPECT_EQ(s.host.options_requests[0].caption, "Set options to load Samplitude EDL");
    EXPECT_EQ(s.host.options_requests[0].kind, OptionsStepKind::load);
    EXPECT_EQ(s.host.options_requests[0].pages, (std::vector<std::string>{"Load/Import", "Samplitude/Sequoia"}));
    EXPECT_EQ(s.host.rate_requests.at(0).caption, "Select framerate:");

    const auto texts = s.host.status_texts(0);
    const std::vector<std::string> expected_order = {"select a SAMPLITUDE-EDL file...          ", "reseting ...",
                                                     "loading EDL ...", "prepare EDL..."};
    size_t at = 0;
    for (const auto& t : texts)
        if (at < expected_order.size() && t == expected_order[at]) ++at;
    EXPECT_EQ(at, expected_order.size());
    EXPECT_EQ(texts.back(), "... " + test::on_host(s.session, "T:\\scene.edl") + " is loaded");
    EXPECT_EQ(s->project.loaded_file_name, "T:\\scene.edl");
    EXPECT_EQ(s->options.opt_source_path, "T:\\");
    EXPECT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.project_loaded, 1);
    EXPECT_EQ(app.window.caption, "Reelwrangler6 .. scene.edl");
    EXPECT_TRUE(s.host.unexpected.empty());
}

TEST_F(Frames, NoToLoadNewEdlKeepsTheProject) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s.host.answers.push_back(button_no);
    EXPECT_EQ(load(), CommandResult::cancelled);
    const auto& q = s.host.messages.back();
    EXPECT_EQ(q.title, "Load in Reelwrangler");
    EXPECT_EQ(q.text, "Load new EDL?");
    EXPECT_EQ(q.preselected, button_no);
    EXPECT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s.host.file_dialogs.size(), 1u);  // no second dialog
}

TEST_F(Frames, CancelInTheOptionsStepKeepsTheOldProject) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s.host.answers.push_back(button_yes);
    s.host.open_files.push_back({list.string()});
    s.host.options_answers.push_back(false);
    EXPECT_EQ(load(), CommandResult::cancelled);
    EXPECT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.project_loaded, 1);
}

// A folder name that is not UTF-8 (written by a Latin-1 system): the message names the file with
// '?' for the byte it cannot show, never with the byte itself, which would not be text.
TEST_F(Frames, AFileNameThatIsNotUtf8IsNamedReadably) {
    const std::string latin1 = "caf\xE9";
    std::filesystem::create_directory(dir / std::filesystem::path(latin1));
    const auto file = dir.write(latin1 + "/scene.edl", example_edl);
    answer_load(file);
    EXPECT_EQ(load(), CommandResult::refused);
    bool named = false;
    for (const auto& m : s.host.messages)
        if (m.text.find("cannot be used") != std::string::npos) {
            named = true;
            EXPECT_NE(m.text.find(dir.path().string() + "/caf?/scene.edl"), std::string::npos) << m.text;
            EXPECT_EQ(m.text.find(latin1), std::string::npos) << m.text;
        }
    EXPECT_TRUE(named);
    EXPECT_EQ(s->project.project_loaded, 0);
}

// A folder named in Japanese is a folder like any other.
TEST_F(Frames, AListInAJapaneseFolderLoads) {
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
    std::filesystem::create_directory(dir / std::filesystem::path(nihon));
    const auto file = dir.write(nihon + "/scene.edl", example_edl);
    answer_load(file);
    ASSERT_EQ(load(), CommandResult::done);
    EXPECT_EQ(s->project.loaded_file_name, "T:\\" + nihon + "\\scene.edl");
    EXPECT_EQ(s->project.project_loaded, 1);
}

TEST_F(Frames, AnUnreadableFileEndsTheLoadBeforeTheReset) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s.host.answers.push_back(button_yes);
    s.host.open_files.push_back({(dir / "missing.edl").string()});
    s.host.options_answers.push_back(true);
    EXPECT_EQ(load(), CommandResult::refused);
    EXPECT_EQ(s.host.last_status(0), "file is offline: " + test::on_host(s.session, "T:\\missing.edl"));
    EXPECT_EQ(s->project.track_count, 1);
}

TEST_F(Frames, SaveNeedsASelectedTrackOrMarkers) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s->project.track_list.head()->selected = 0;
    EXPECT_EQ(save(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().title, "ERROR");
    EXPECT_EQ(s.host.messages.back().text, "No Track is selected!");

    // With a marker the save goes on to its options step (cancelled here).
    s->project.marker_list.append();
    s.host.options_answers.push_back(false);
    EXPECT_EQ(save(), CommandResult::cancelled);
    ASSERT_EQ(s.host.options_requests.size(), 2u);
    EXPECT_EQ(s.host.options_requests[1].caption, "Set options to save Samplitude EDL");
    EXPECT_EQ(s.host.options_requests[1].kind, OptionsStepKind::save);
    EXPECT_EQ(s.host.options_requests[1].save_status,
              "0/1 Tracks selected to save, 0/1 Media Files online. 0 are used (0 MB).");
}

TEST_F(Frames, SaveRefusesUnknownRates) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s->project.project_frame_rate = 0;
    EXPECT_EQ(save(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "force framerate!");
    s->project.project_sample_rate = 0;
    EXPECT_EQ(save(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "force samplerate!");
}

TEST_F(Frames, SaveWritesWithoutOfflineClipsAndRestoresTheReferences) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    // Offline media with "export only used files": written without asking and without the clip.
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / "out.edl").string());
    ASSERT_EQ(save(), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "Save as Samplitude EDL");
    EXPECT_EQ(s.host.file_dialogs.back().file_name, "scene1");
    for (const auto& m : s.host.messages) EXPECT_NE(m.title, "Offline Files in Project!");
    const std::string out = test::read_file_bytes(dir / "out.edl");
    EXPECT_NE(out.find("Source Table Entries: 0\r\n"), std::string::npos);
    EXPECT_EQ(out.find("\"One\""), std::string::npos);
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, "T:\\out.edl") + " is created ! ");
    EXPECT_EQ(s.host.progress_values.back(), 100);
    EXPECT_EQ(s->project.track_list.head()->clips->source_index, 1);
}

TEST_F(Frames, SaveNeverWritesOverTheLoadedList) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    const std::string before = test::read_file_bytes(list);
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back(list.string());
    EXPECT_EQ(save(), CommandResult::refused);
    EXPECT_EQ(test::read_file_bytes(list), before);
    EXPECT_EQ(s.host.messages.back().title, "ERROR");
}

TEST_F(Frames, OfflineQuestionWhenOfflineMediaAreExported) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s->options.opt_export_Only_Used_Files = false;
    s->options.opt_AddFileNameToClipName = true;
    s.host.options_answers.push_back(true);
    s.host.answers.push_back(button_no);
    EXPECT_EQ(save(), CommandResult::cancelled);
    EXPECT_EQ(s.host.messages.back().title, "Offline Files in Project!");
    EXPECT_EQ(s.host.messages.back().text, "There are offline medias. Do you continue saving with offline files?");
    // The No leaves the clips as the list gave them: no " @file" suffix for the next save to add again.
    EXPECT_EQ(s->project.track_list.head()->clips->name, "One");

    s.host.options_answers.push_back(true);
    s.host.answers.push_back(button_yes);
    s.host.save_files.push_back((dir / "out.edl").string());
    ASSERT_EQ(save(), CommandResult::done);
    const std::string out = test::read_file_bytes(dir / "out.edl");
    EXPECT_NE(out.find("\"One @take1.wav\"\r\n"), std::string::npos) << out;
    EXPECT_EQ(s->project.track_list.head()->clips->name, "One");
}

// An unexpected error in the middle of a save (here in its options step, after the clips were
// pointed at the export list and renamed for it) still puts the clips back as the list gave them.
TEST_F(Frames, AnErrorDuringTheSavePutsTheClipsBack) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s->options.opt_export_Only_Used_Files = false;
    s->options.opt_AddFileNameToClipName = true;
    s->options.opt_ShowErrorMessages = true;
    s.host.answers.push_back(button_yes);  // "Offline Files in Project!"
    s.host.edit_options_with = [](Options&) { throw std::runtime_error("the dialog broke"); };
    const CommandOutcome outcome = run_save_command(app, *find_command("SaveSamplitudeEDL1"));
    EXPECT_EQ(outcome.result, CommandResult::failed);
    EXPECT_EQ(outcome.reason, "the dialog broke");
    EXPECT_NE(s.host.messages.back().text.find("the dialog broke"), std::string::npos);
    const eventliste* clip = s->project.track_list.head()->clips;
    EXPECT_EQ(clip->name, "One");
    EXPECT_EQ(clip->source_index, 1);

    // The next save writes the clip's name with one suffix, not two.
    s.host.edit_options_with = nullptr;
    s.host.answers.push_back(button_yes);
    ASSERT_EQ(save_to(dir / "after.edl").result, CommandResult::done);
    EXPECT_NE(test::read_file_bytes(dir / "after.edl").find("\"One @take1.wav\"\r\n"), std::string::npos);
}

// Files the caller gives go to the commands: no dialog opens, and the outcome tells what was written.
TEST_F(Frames, GivenFilesOpenNoDialogAndTheOutcomeCountsTheSave) {
    s.host.options_answers.push_back(true);
    s.host.rate_answers.push_back(Rates{48000, 25});
    ASSERT_EQ(run_load_command(app, *find_command("LoadSamplitudeEDL"), CommandFiles{{list.string()}, std::nullopt}),
              CommandResult::done);
    const CommandOutcome saved = save_to(dir / "given.edl");
    ASSERT_EQ(saved.result, CommandResult::done);
    EXPECT_TRUE(s.host.file_dialogs.empty());
    EXPECT_TRUE(saved.report.saved);
    EXPECT_EQ(saved.report.clips, 0);
    EXPECT_EQ(saved.report.removed, (std::vector<std::pair<std::string, int64_t>>{{kRemovedOffline, 1}}));
    EXPECT_TRUE(std::filesystem::exists(dir / "given.edl"));
}

// A break left set by earlier work (the offline search of the File view sets it for the views to
// clear) does not stop the next command before it began.
TEST_F(Frames, AnOldBreakDoesNotStopTheNextSave) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s->break_requested = true;
    EXPECT_EQ(save_to(dir / "after_break.edl").result, CommandResult::done);
    EXPECT_TRUE(std::filesystem::exists(dir / "after_break.edl"));
}

// A file the caller gives was never confirmed by the user: one that exists is not replaced
// (only the desktop program's dialog asks about it), and the outcome says why.
TEST_F(Frames, AGivenOutputThatExistsIsNotReplaced) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    const auto existing = dir.write("taken.edl", "keep me");
    const CommandOutcome outcome = save_to(existing);
    EXPECT_EQ(outcome.result, CommandResult::refused);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(test::read_file_bytes(existing), "keep me");
    EXPECT_FALSE(outcome.report.saved);

    // When the caller allows replacing, it is replaced.
    s->replace_existing = true;
    EXPECT_EQ(save_to(existing).result, CommandResult::done);
    EXPECT_NE(test::read_file_bytes(existing), "keep me");
}

// A list cut off inside its last clip line loads without that clip and ends with a warning.
TEST_F(Frames, AListCutOffInItsLastLineLoadsWithAWarning) {
    const std::string whole = test::read_file_bytes(list);
    const size_t name = whole.find("\"One\"");
    const auto cut = dir.write("cut.edl", whole.substr(0, name + 3));
    answer_load(cut);
    ASSERT_EQ(load(), CommandResult::done);
    EXPECT_EQ(s->project.track_list.head()->clips, nullptr);
    ASSERT_FALSE(s.host.messages.empty());
    const auto& warning = s.host.messages.back();
    EXPECT_EQ(warning.title, "Attention !");
    EXPECT_EQ(warning.text, test::on_host(s.session, "T:\\cut.edl") + ": the file ends in the middle of an event: the last event was not read");
    EXPECT_EQ(warning.icon, Icon::warning);

    // The whole list loads without it.
    s.host.answers.push_back(button_yes);
    answer_load(list);
    const size_t shown = s.host.messages.size();
    ASSERT_EQ(load(), CommandResult::done);
    EXPECT_EQ(s.host.messages.size(), shown + 1);  // only "Load new EDL?"
    EXPECT_NE(s->project.track_list.head()->clips, nullptr);
}

TEST_F(Frames, ImportAppendsTracksAndReportsIt) {
    answer_load(list);
    ASSERT_EQ(load(), CommandResult::done);
    s.host.open_files.push_back({list.string()});
    s.host.options_answers.push_back(true);
    ASSERT_EQ(run_import_command(app, *find_command("ImportSamplitudeEDL")), CommandResult::done);
    EXPECT_EQ(s->project.track_count, 2);
    EXPECT_EQ(s->project.import_mode, 1);
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to load EDL");
    EXPECT_EQ(s.host.last_status(0), "..." + test::on_host(s.session, "T:\\scene.edl") + "is imported");
}

}  // namespace
}  // namespace rw
