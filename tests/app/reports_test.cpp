// The log file, the marker CSV and the edits CSV: whole texts against expected files for one
// small fixed project, the choices inside them, and the commands around them.

#include "app/reports.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <string>
#include <vector>

#include "app/command_table.hpp"
#include "model/project_ops.hpp"
#include "platform/version.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

// Sample rate of the fixture project; `second` is one second in samples, so the positions below
// read as seconds.
constexpr int64_t rate = 48000;
constexpr int64_t second = rate;

// The expected texts carry "@VERSION@" where the log file names the program's version.
std::string expected(const std::string& name) {
    // RW_FIXTURES names the fixture folder; only the first "@VERSION@" is replaced, which suits
    // texts that name the version once.
    std::string text = test::read_file_bytes(std::filesystem::path(RW_FIXTURES) / "reports" / name);
    const std::string mark = "@VERSION@";
    if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), version_text());
    return text;
}

// Compares a report with its expected file. With RW_UPDATE_EXPECTED set, the file is written
// from the report instead (to be read through before it is kept).
void expect_text(const std::string& actual, const std::string& name) {
    // In update mode nothing is compared, so the test passes whatever the report holds.
    if (std::getenv("RW_UPDATE_EXPECTED")) {
        std::string text = actual;
        // Only a version followed by CR LF is turned back into the mark, and only at its first
        // such place, so a version text elsewhere in a line stays literal.
        if (const size_t at = text.find(version_text() + "\r\n"); at != std::string::npos)
            text.replace(at, version_text().size(), "@VERSION@");
        std::filesystem::create_directories(std::filesystem::path(RW_FIXTURES) / "reports");
        // Written in binary so that the report's CR LF line ends reach the file unchanged.
        std::ofstream(std::filesystem::path(RW_FIXTURES) / "reports" / name, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(actual, expected(name));
}

// Splits on CR LF; a final CR LF adds no empty line, while an empty line inside the text stays as
// an empty element, which the volume test uses to find the end of a block.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        v.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return v;
}

// The fixed clock (2026-01-02 03:04:05 UTC) prints the same everywhere.
struct UtcClock : ::testing::Environment {
    void SetUp() override {
        // Runs before any test, since the environment is registered during static initialisation;
        // tzset makes the C time functions take the new zone.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};
// Google Test owns the environment once it is added; the pointer is kept only so that the call
// runs at start-up.
const auto* const utc = ::testing::AddGlobalTestEnvironment(new UtcClock);

class Reports : public ::testing::Test {
protected:
    test::TestSession ts;
    Session& s = ts.session;
    Project& p = s.project;

    // A small project: two media files, two tracks, three markers, one logged message.
    Reports() {
        // The counters are set by hand, so the reports print exactly these numbers whatever the
        // lists below hold.
        p.project_loaded = 1;
        p.loaded_file_name = "T:\\Lists\\sc\xC3\xA8ne.edl";
        p.project_name = "Sc\xC3\xA8ne";
        p.edl_version = "Samplitude EDL version 1.7";
        p.project_sample_rate = rate;
        p.project_frame_rate = 25;
        p.project_offset = 10 * second;
        p.project_start = 2 * second;
        p.project_end = 20 * second;
        p.automation_point_count = 1;
        p.mono_file_count = 0;
        p.stereo_file_count = 1;
        p.wav_count = 1;
        p.wav_timestamp_count = 1;
        p.offline_file_count = 1;
        p.diff_rate_file_count = 1;
        p.hard_cut_count = 3;
        p.fade_in_count = 1;
        p.fade_out_count = 2;

        audioliste a;
        a.file_index = 1;
        a.file_path = "T:\\Audio\\dialog.wav";
        a.file_format = 1;
        a.channels = 2;
        a.sample_rate = 48000;
        a.bits = 24;
        // One hour in samples at the file's 48000 Hz rate.
        a.time_reference = 3600 * second;
        a.origination_date = "2025-11-30";
        a.origination_time = "14:05:00";
        a.min_rec_in = 1 * second;
        a.max_rec_out = 9 * second;
        a.reference_count = 2;
        a.nuendo_id_text = "N17";
        a.nuendo_id = 17;
        p.media_list.append(std::move(a));
        audioliste b;
        b.file_index = 2;
        b.file_path = "Q:\\Atmo\\room.w64";
        b.file_format = 0;
        b.channels = 3;
        b.sample_rate = 44100;
        b.bits = 32;
        // 44100 samples, one second at this file's own rate, while the project runs at 48000.
        b.time_reference = 44100;
        b.reference_count = 1;
        p.media_list.append(std::move(b));

        trackliste* dialog = append_track(p);
        dialog->name = "Dialog";
        add_clip(*dialog, 1, "line one", 2 * second, 6 * second, 1 * second, 5 * second, 480, 0, "-3.00");
        // This clip ends two samples past the ten-second mark, off a frame boundary of 1920
        // samples.
        add_clip(*dialog, 1, "line two", 6 * second, 10 * second + 2, 5 * second, 9 * second, 0, 960, "0.00");
        gain_liste& g = p.gain_pool.emplace_back();
        g.position = 4 * second;
        g.value = "-6.000";
        dialog->gain_points = &g;
        trackliste* atmo = append_track(p);
        atmo->name = "Atmo";
        add_clip(*atmo, 2, "room", 12 * second, 20 * second, 0, 8 * second, 0, 0, "");

        // The first marker is a five-second cycle marker; the other two are point markers of
        // length 0, the second of them without a name.
        add_marker(1, 0, 5 * second, "Cycle Marker", "Scene 1", 3);
        add_marker(2, 7 * second, 0, "Marker", "", 0);
        add_marker(3, 9 * second, 0, "Marker", "Cue", 0);
        log_message(s, "Loading: Resampling at 1 T:\\Audio\\dialog.wav 00:00:16:00 2");
    }

    void add_clip(trackliste& t, int64_t source, const std::string& name, int64_t play_in, int64_t play_out,
                  int64_t rec_in, int64_t rec_out, uint32_t fade_in, uint32_t fade_out, const std::string& gain) {
        eventliste c;
        c.source_index = source;
        c.name = name;
        c.play_in = play_in;
        c.play_out = play_out;
        c.rec_in = rec_in;
        c.rec_out = rec_out;
        c.fade_in = fade_in;
        c.fade_out = fade_out;
        c.gain_db = gain;
        c.muted = "0";
        c.source_path = source == 1 ? "T:\\Audio\\dialog.wav" : "Q:\\Atmo\\room.w64";
        // Each clip raises clip_count, which is kept alongside the hand-set counters above.
        ++p.clip_count;
        insert_clip_sorted(p, t, new_clip(p, std::move(c)));
    }

    void add_marker(int32_t index, int64_t position, int64_t length, const std::string& type, const std::string& name,
                    int32_t nuendo_index) {
        markerliste m;
        m.marker_index = index;
        m.position = position;
        m.length = length;
        m.marker_type = type;
        m.name = name;
        m.nuendo_index = nuendo_index;
        p.marker_list.append(std::move(m));
        ++p.marker_count;
    }
};

TEST_F(Reports, MarkerCsvIsTheExpectedText) {
    expect_text(marker_csv_text(s), "markers.csv");
    // The marker without a name has its name now.
    EXPECT_EQ(p.marker_list.head()->next->name, "Empty Marker");
}

TEST_F(Reports, MarkerCsvCanLeaveOutPointMarkers) {
    s.options.opt_ExportCycleMarker = true;
    const auto lines = lines_of(marker_csv_text(s));
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[25], "Index; NuendoIndex; Status; TimeIn; TimeOut; Length; Name;");
    EXPECT_EQ(lines[26], "1;3;Cycle Marker;00:00:10:00;00:00:15:00;00:00:05:00;Scene 1;");
    // A point marker that was not written keeps its empty name.
    EXPECT_EQ(p.marker_list.head()->next->name, "");
}

TEST_F(Reports, MarkerLinesOfCycleAndPointMarkers) {
    // With no offset the marker times print as their positions; the cycle marker moved to one hour
    // shows in, out and length, while the point marker Cue leaves TimeOut and Length empty.
    p.project_offset = 0;
    p.marker_list.head()->position = 3600 * second;
    const auto lines = lines_of(marker_csv_text(s));
    EXPECT_EQ(lines[26], "1;3;Cycle Marker;01:00:00:00;01:00:05:00;00:00:05:00;Scene 1;");
    EXPECT_EQ(lines[28], "3;0;Marker;00:00:09:00;;;Cue;");
}

TEST_F(Reports, EditsCsvIsTheExpectedText) {
    // The output argument is preset to a non-empty text so that the check shows edits_csv_text
    // writes it.
    std::string last = "x";
    expect_text(edits_csv_text(s, &last), "edits.csv");
    EXPECT_EQ(last, "");
}

TEST_F(Reports, LogFileIsTheExpectedTextInTimecodeAndInSamples) {
    expect_text(log_file_text(s, p.media_list, true), "timecode.log");
    expect_text(log_file_text(s, p.media_list, false), "samples.log");
}

TEST_F(Reports, LogListsTheMountedVolumes) {
    test::TempDir dir;
    // The label after '|' replaces the temporary folder's own name in the T line.
    s.volumes.build_volume_table("T:=" + dir.path().string() + "|Media");
    const auto lines = lines_of(log_file_text(s, p.media_list, true));
    std::vector<std::string> volume_lines;
    // Collects the lines after every "Mounted Volumes: " header up to the next empty line; each
    // header's count must equal the number collected.
    for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k].rfind("Mounted Volumes: ", 0) == 0)
            for (size_t j = 1; k + j < lines.size() && !lines[k + j].empty(); ++j) volume_lines.push_back(lines[k + j]);
    const VolumeEntry* t = s.volumes.entry('T');
    ASSERT_NE(t, nullptr);
    // The T line is letter, label, serial, file system and host folder separated by single blanks;
    // serial and file system are taken from the built table because they depend on the machine.
    const std::string t_line = "T Media " + t->serial + " " + t->file_system + " " + dir.path().string();
    EXPECT_NE(std::find(volume_lines.begin(), volume_lines.end(), t_line), volume_lines.end());
    for (const auto& l : lines)
        if (l.rfind("Mounted Volumes: ", 0) == 0) EXPECT_EQ(l, "Mounted Volumes: " + std::to_string(volume_lines.size()));
}

TEST_F(Reports, SampleValuesByViewOrByName) {
    struct Case { const char* name; bool show_timecode; bool timecode; };
    // A base name containing "_sample" in any case switches the log to samples even in timecode
    // view; without the timecode view it is samples regardless.
    const Case cases[] = {
        {"T:\\logs\\scene.log", true, true},
        {"T:\\logs\\scene.log", false, false},
        {"T:\\logs\\scene_sample.log", true, false},
        {"T:\\logs\\Scene_SAMPLES.txt", true, false},
        {"T:\\logs_sample\\scene.log", true, true},     // the folder does not count
        {"T:\\logs\\scene.log_sample", true, true},     // nor the extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.show_timecode = c.show_timecode ? 1 : 0;
        EXPECT_EQ(log_uses_timecode(s, c.name), c.timecode);
    }
}

// ---- The commands -----------------------------------------------------------------------------

class ReportCommands : public Reports {
protected:
    ReportCommands() {
        // T is mapped onto a temporary folder so that model paths under "T:\" reach real files.
        s.volumes.build_volume_table("T:=" + dir.path().string());
        s.program_path = "T:\\";
    }
    // Declared before app; the constructor body that maps T runs after both are built.
    test::TempDir dir;
    App app{s};
};

TEST_F(ReportCommands, MarkerCsvThroughTheExportFrame) {
    // The host is scripted: each queued answer and file name is taken by the next options frame or
    // save dialog the command shows.
    ts.host.options_answers.push_back(true);
    ts.host.save_files.push_back((dir / "m.csv").string());
    ASSERT_EQ(run_command(app, *find_command("Markertocsvfile1")), CommandResult::done);
    const OptionsRequest& o = ts.host.options_requests.back();
    EXPECT_EQ(o.caption, "Set options to save Marker");
    EXPECT_EQ(o.pages, std::vector<std::string>{"Save/Export"});
    // The status counts the three markers of the fixture.
    EXPECT_EQ(o.save_status, "3 locators");
    const FileDialog& d = ts.host.file_dialogs.back();
    EXPECT_EQ(d.title, "Save as CSV file");
    ASSERT_EQ(d.filters.size(), 3u);
    EXPECT_EQ(d.filters[0].caption, "CSV file (*.csv)");
    EXPECT_EQ(d.filters[1].caption, "text file (*.txt)");
    EXPECT_EQ(d.filters[2].caption, "All files (*.*)");
    // The suggested name is the loaded list's name with its extension replaced by ".csv".
    EXPECT_EQ(d.file_name, "sc\xC3\xA8ne.csv");
    const auto texts = ts.host.status_texts(0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "save Marker to CSV file..."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "creating CSV file ..."), texts.end());
    EXPECT_EQ(texts.back(), "... " + test::on_host(ts.session, "T:\\m.csv") + " is created ! ");
    // The file written by the command matches the expected fixture byte for byte, as the text from
    // marker_csv_text does.
    EXPECT_EQ(test::read_file_bytes(dir / "m.csv"), expected("markers.csv"));
}

TEST_F(ReportCommands, EditsCsvThroughTheExportFrame) {
    ts.host.options_answers.push_back(true);
    ts.host.save_files.push_back((dir / "e.csv").string());
    ASSERT_EQ(run_command(app, *find_command("Editstocsvfile1")), CommandResult::done);
    EXPECT_EQ(ts.host.options_requests.back().caption, "Set options to save edits");
    const auto texts = ts.host.status_texts(0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "save edits to CSV file..."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "creating edit files ...  ready with "), texts.end());
    EXPECT_EQ(texts.back(), "... " + test::on_host(ts.session, "T:\\e.csv") + " is created ! ");
    EXPECT_EQ(test::read_file_bytes(dir / "e.csv"), expected("edits.csv"));
}

TEST_F(ReportCommands, CsvExportsNeedMarkersOrTracks) {
    struct Case { const char* command; const char* text; };
    const Case cases[] = {
        {"Markertocsvfile1", "No markers in Project! Can not export marker!"},
        {"Editstocsvfile1", "No track in Project! Can not export edits!"},
    };
    // Both lists are emptied, so each command is refused after its options frame and before any
    // file dialog.
    p.marker_list.clear();
    p.track_list.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ts.host.options_answers.push_back(true);
        EXPECT_EQ(run_command(app, *find_command(c.command)), CommandResult::refused);
        EXPECT_EQ(ts.host.messages.back().text, c.text);
    }
    EXPECT_TRUE(ts.host.file_dialogs.empty());
}

TEST_F(ReportCommands, SaveLogFileWritesAndOpensIt) {
    ts.host.save_files.push_back((dir / "scene.log").string());
    ASSERT_EQ(run_command(app, *find_command("exportlogfile1")), CommandResult::done);
    const FileDialog& d = ts.host.file_dialogs.back();
    EXPECT_EQ(d.title, "Save as Log file");
    EXPECT_EQ(d.filters.at(0).caption, "log file (*.log)");
    // The log suggestion keeps the list's whole name, extension included, and adds ".log".
    EXPECT_EQ(d.file_name, "sc\xC3\xA8ne.edl.log");
    // The dialog opens beside the loaded list, never in the program's folder.
    EXPECT_EQ(d.folder, (dir / "Lists").string());
    // The saved file is the timecode version of the log, and the command then opens it.
    EXPECT_EQ(test::read_file_bytes(dir / "scene.log"), log_file_text(s, p.media_list, true));
    EXPECT_EQ(ts.host.opened_documents, std::vector<std::string>{(dir / "scene.log").string()});
    EXPECT_EQ(ts.host.last_status(0), "creating log files ...  ready with " + test::on_host(ts.session, "T:\\scene.log"));
}

TEST_F(ReportCommands, NoToOverwriteLeavesTheFileUntouched) {
    // Answering no to the overwrite question cancels the command with the old contents intact; the
    // second run answers yes and replaces them.
    const auto existing = dir.write("old.log", "keep me");
    ts.host.save_files.push_back(existing.string());
    ts.host.answers.push_back(button_no);
    EXPECT_EQ(run_command(app, *find_command("exportlogfile1")), CommandResult::cancelled);
    EXPECT_EQ(ts.host.messages.back().title, "Overwrite");
    EXPECT_EQ(ts.host.messages.back().text, "Do you want overwrite this file?");
    EXPECT_EQ(test::read_file_bytes(existing), "keep me");
    EXPECT_EQ(ts.host.last_status(0), "canceled creating Log file!");
    EXPECT_TRUE(ts.host.opened_documents.empty());

    ts.host.save_files.push_back(existing.string());
    ts.host.answers.push_back(button_yes);
    EXPECT_EQ(run_command(app, *find_command("exportlogfile1")), CommandResult::done);
    EXPECT_EQ(test::read_file_bytes(existing), log_file_text(s, p.media_list, true));
}

}  // namespace
}  // namespace rw
