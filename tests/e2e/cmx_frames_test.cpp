// The CMX commands through a scripted user: the Load with its header check and several files,
// the Import's rate rule, the save's track limits and options, the cycle-marker export.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

// Reel A holds one audio event, R1, and one video event, P1; reel B holds one event on audio track
// A2, placed after reel A's audio.
const char* const reel_a =
    "TITLE: REEL A\r\n"
    "001  R1  A   C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\n"
    "* FROM CLIP NAME: a1\r\n"
    "002  P1  V   C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n"
    "* FROM CLIP NAME: shot 1\r\n";
const char* const reel_b =
    "TITLE: REEL B\r\n"
    "001  R2  A2  C  00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00\r\n"
    "* FROM CLIP NAME: b1\r\n";

class CmxFrames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("T:=" + dir.path().string());
        a = dir.write("a.edl", reel_a);
        b = dir.write("b.edl", reel_b);
    }
    // The scripted host takes its answers in the order they were queued: the file selection, OK in
    // the options step, then 48000 Hz at 25 frames per second.
    void answer_load(std::vector<std::string> files) {
        s.host.open_files.push_back(std::move(files));
        s.host.options_answers.push_back(true);
        s.host.rate_answers.push_back(Rates{48000, 25});
    }
    CommandResult load() { return run_load_command(app, *find_command("LoadCMXEDLs1")); }
    CommandResult import() { return run_import_command(app, *find_command("ImportCMXEDL")); }
    CommandResult save() { return run_save_command(app, *find_command("SaveCMX1")); }
    CommandResult export_markers() { return run_export_command(app, *find_command("CycleMarkertoCMX1")); }
    // Searches every status text written to field 0, not just the last one.
    bool shown(const std::string& text) const {
        const auto texts = s.host.status_texts(0);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::filesystem::path a, b;
};

// The project name comes from the list's TITLE line, and both the sample rate and the frame rate
// are asked for.
TEST_F(CmxFrames, LoadShowsItsDialogsAndAsksBothRates) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    const FileDialog& d = s.host.file_dialogs.at(0);
    EXPECT_EQ(d.title, "Open CMX EDLs");
    EXPECT_TRUE(d.multi_select);
    EXPECT_EQ(d.filters.at(0).caption, "CMX files (*.edl)");
    EXPECT_EQ(s.host.options_requests.at(0).caption, "Set options to load EDL");
    EXPECT_EQ(s.host.options_requests.at(0).pages, (std::vector<std::string>{"Load/Import", "CMX "}));
    EXPECT_EQ(s.host.rate_requests.at(0).caption, "Select samplerate and framerate:");
    EXPECT_TRUE(s.host.rate_requests.at(0).show_sample_rate);
    EXPECT_TRUE(shown("select a CMX EDL file...          "));
    EXPECT_TRUE(shown("loading EDL ..."));
    EXPECT_EQ(s.host.last_status(0), "... T:\\a.edl is loaded");
    EXPECT_EQ(s->project.project_name, "REEL A");
    EXPECT_EQ(s->project.track_count, 2);
}

// After Yes to "Load new EDL?", the Samplitude header is refused before the project is reset. Reel
// A's name and tracks stay, and no second rate question is asked.
TEST_F(CmxFrames, ANonCmxFileIsRefusedBeforeTheReset) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    const auto samplitude = dir.write("s.edl", "Samplitude EDL File Format Version 1.7\r\n");
    s.host.answers.push_back(button_yes);  // Load new EDL?
    answer_load({samplitude.string()});
    EXPECT_EQ(load(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "This is a Samplitude EDL!\r\nIO-Error Nr 0");
    EXPECT_EQ(s.host.rate_requests.size(), 1u);  // not asked again
    EXPECT_EQ(s->project.track_count, 2);
    EXPECT_EQ(s->project.project_name, "REEL A");
}

// Yes resets the project before the rate question, so cancelling the chooser leaves it empty, with
// no tracks and a sample rate of 0.
TEST_F(CmxFrames, CancellingTheRateChooserLeavesAnEmptyProject) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    s.host.answers.push_back(button_yes);
    s.host.open_files.push_back({a.string()});
    s.host.options_answers.push_back(true);
    s.host.rate_answers.push_back(std::nullopt);
    EXPECT_NE(load(), CommandResult::done);
    EXPECT_EQ(s->project.track_count, 0);
    EXPECT_EQ(s->project.project_sample_rate, 0);
}

// The second file is imported onto the loaded first one and adds its own track, "Track 3 A2".
// import_mode 1 and the "importing" status show that import path, and both paths are kept in T:
// form.
TEST_F(CmxFrames, SeveralSelectedFilesAreLoadedAndImported) {
    answer_load({a.string(), b.string()});
    ASSERT_EQ(load(), CommandResult::done);
    // One dialog, one options step, one rate question for the whole selection.
    EXPECT_EQ(s.host.file_dialogs.size(), 1u);
    EXPECT_EQ(s.host.options_requests.size(), 1u);
    EXPECT_EQ(s.host.rate_requests.size(), 1u);
    const Project& p = s->project;
    EXPECT_EQ(p.track_count, 3);
    EXPECT_EQ(p.track_list.head()->next->next->name, "Track 3 A2");
    EXPECT_EQ(p.import_mode, 1);
    EXPECT_EQ(p.project_name, "REEL A");
    EXPECT_TRUE(shown("import EDL ..."));
    EXPECT_EQ(s.host.last_status(0), "importing T:\\b.edl");
    EXPECT_EQ(app.input_files, (std::vector<std::string>{"T:\\a.edl", "T:\\b.edl"}));
}

// The import reuses the loaded project's rates, so the count of rate questions stays at the load's
// one.
TEST_F(CmxFrames, ImportAsksNoRatesOfALoadedProject) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    s.host.open_files.push_back({b.string()});
    s.host.options_answers.push_back(true);
    ASSERT_EQ(import(), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, "import CMX EDLs");
    EXPECT_EQ(s.host.rate_requests.size(), 1u);
    EXPECT_EQ(s.host.last_status(0), "importing T:\\b.edl");
    EXPECT_EQ(s->project.track_count, 3);
}

// Seven more selected tracks are added to the loaded ones, and the save refuses a selection over
// eight. It also refuses when nothing is selected, even with markers present. Both refusals come
// before the options step, so only the load's request is recorded.
TEST_F(CmxFrames, SaveRefusesMoreThanEightTracksAndNone) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    Project& p = s->project;
    for (int k = 0; k < 7; ++k) p.track_list.append(trackliste{})->selected = 1;
    EXPECT_EQ(save(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().title, "ERROR");
    EXPECT_EQ(s.host.messages.back().text, "To many tracks selected!\r\nCMX allowed 8 tracks maximal.");

    for (trackliste* t : each(p.track_list.head())) t->selected = 0;
    ASSERT_FALSE(p.marker_list.empty());  // markers do not stand in for tracks here
    EXPECT_EQ(save(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "No track selected.");
    EXPECT_TRUE(s.host.options_requests.size() == 1u);  // the load's only
}

// The save clears six options for its own run: the options step sees them off, and afterwards they
// are as the user set them. The queued answers cover the offline-files question, the options step
// and the save path. In the output, event R1 is written with reel "1" and source file "?:\R1".
TEST_F(CmxFrames, SaveClearsTheOptionsACmxListCannotUseAndSetsThemAgain) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    Options& o = s->options;
    o.opt_export_Only_Used_Files = o.opt_RemoveNotUsedFiles = o.opt_save_automation = true;
    o.opt_export_load_marker = o.opt_export_import_marker = o.opt_autofade = true;

    // The options step sees them cleared; the reels are offline, which the save asks about.
    Options seen;
    s.host.edit_options_with = [&](Options& now) { seen = now; };
    s.host.answers.push_back(button_yes);  // offline files: continue
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / "out.edl").string());
    ASSERT_EQ(save(), CommandResult::done);
    EXPECT_FALSE(seen.opt_export_Only_Used_Files);
    EXPECT_FALSE(seen.opt_RemoveNotUsedFiles);
    EXPECT_FALSE(seen.opt_save_automation);
    EXPECT_FALSE(seen.opt_export_load_marker);
    EXPECT_FALSE(seen.opt_export_import_marker);
    EXPECT_FALSE(seen.opt_autofade);
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to save CMX EDL");
    EXPECT_EQ(s.host.options_requests.back().pages, (std::vector<std::string>{"Save/Export", "CMX "}));
    EXPECT_EQ(s.host.file_dialogs.back().title, "Save as CMX EDL");
    EXPECT_TRUE(shown("creating CMX EDL ..."));
    EXPECT_EQ(s.host.last_status(0), "... T:\\out.edl is created ! ");

    // They were cleared for the save's own run: afterwards all six are as the user had them, automatic
    // fades included.
    EXPECT_TRUE(o.opt_export_Only_Used_Files && o.opt_RemoveNotUsedFiles && o.opt_save_automation &&
                o.opt_export_load_marker && o.opt_export_import_marker && o.opt_autofade);

    const std::string out = test::read_file_bytes(dir / "out.edl");
    EXPECT_EQ(out.substr(0, 15), "TITLE: REEL A\r\n");
    EXPECT_NE(out.find("001       1 A      C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\n"
                       "* FROM CLIP NAME: a1\r\n* SOURCE FILE: ?:\\R1\r\n"),
              std::string::npos);
}

// Cancel in the options step gives cancelled and restores each of the options, including the one
// the user had off.
TEST_F(CmxFrames, ACancelledSaveLeavesTheOptionsAsTheUserHadThem) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    Options& o = s->options;
    o.opt_autofade = o.opt_export_import_marker = true;
    o.opt_save_automation = false;
    s.host.options_answers.push_back(false);  // Cancel in the options step
    EXPECT_EQ(save(), CommandResult::cancelled);
    EXPECT_TRUE(o.opt_autofade);
    EXPECT_TRUE(o.opt_export_import_marker);
    EXPECT_FALSE(o.opt_save_automation);
}

// Only the video event P1 becomes a cycle marker, reported as "1 locators", and it is written as a
// TAPE video event named after its clip. A second export aimed at a.edl, the list the project was
// loaded from, is refused and leaves that file's bytes unchanged.
TEST_F(CmxFrames, CycleMarkersAreExportedAsACmxList) {
    answer_load({a.string()});
    ASSERT_EQ(load(), CommandResult::done);
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / "markers.edl").string());
    ASSERT_EQ(export_markers(), CommandResult::done);
    EXPECT_EQ(s.host.options_requests.back().caption, "Set options to export cycle marker to CMX");
    EXPECT_EQ(s.host.options_requests.back().save_status, "1 locators");
    const FileDialog& d = s.host.file_dialogs.back();
    EXPECT_EQ(d.title, "export as CMX EDL file");
    EXPECT_EQ(d.filters.at(0).caption, "EDL file (*.edl)");
    EXPECT_EQ(d.filters.at(0).pattern, "*.edl;*.txt");
    EXPECT_EQ(d.default_extension, ".edl");
    EXPECT_TRUE(shown("export Cycle Marker to CMX EDL file..."));
    EXPECT_TRUE(shown("creating CMX file ..."));
    EXPECT_EQ(s.host.last_status(0), "... T:\\markers.edl is created ! ");
    EXPECT_EQ(test::read_file_bytes(dir / "markers.edl"),
              "TITLE: REEL A\r\n"
              "001  TAPE      V     C        00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00 \r\n"
              "* shot 1 \r\n");

    // Never over a list the project was read from.
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back(a.string());
    EXPECT_EQ(export_markers(), CommandResult::refused);
    EXPECT_EQ(test::read_file_bytes(a), reel_a);
}

// With rates set by hand but nothing loaded, the project has no markers, so the export is refused
// before any file dialog opens.
TEST_F(CmxFrames, CycleMarkerExportNeedsMarkers) {
    s->project.project_sample_rate = 48000;
    s->project.project_frame_rate = 25;
    s.host.options_answers.push_back(true);
    EXPECT_EQ(export_markers(), CommandResult::refused);
    EXPECT_EQ(s.host.messages.back().text, "No markers in Project! Can not export marker!");
    EXPECT_TRUE(s.host.file_dialogs.empty());
}

}  // namespace
}  // namespace rw
