/*
 * Checks the views layer that turns a Session's Project into display texts and rows. It covers the
 * Info page, the file, clip, automation and marker rows, sorting, the enabled states of controls
 * and menu items, the track page handlers and plain-text rendering. The Views fixture owns a
 * TestSession and a ProjectViews, sets 48000 Hz and 25 fps, and offers helpers that append media,
 * tracks, clips, automation points and markers straight into the project's lists. Most tests build
 * a small project, call fill_views or a row function, and compare cells found by the column
 * constants. The host fake records status texts per panel, progress values and message boxes, so
 * tests can check what fill_views reports.
 */
#include "app/views.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/project_ops.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

// Sample rate of the fixture's project; hour is 172,800,000 samples.
constexpr int64_t rate = 48000;
constexpr int64_t hour = rate * 3600;
// One frame at 25 fps: 48000 / 25 = 1920 samples.
constexpr int64_t frame = rate / 25;

// Wraps bare cells in a ViewRow for the sorting and rendering tests.
ViewRow row_of(std::vector<std::string> cells) {
    ViewRow r;
    r.cells = std::move(cells);
    return r;
}

// Fixture whose helpers write into the project of its own TestSession; s and p are references into
// ts, so every helper and view function sees the same project.
class Views : public ::testing::Test {
protected:
    test::TestSession ts;
    Session& s = ts.session;
    Project& p = s.project;
    ProjectViews views;

    Views() {
        p.project_sample_rate = 48000;
        p.project_frame_rate = 25;
    }

    // Appends an online or offline mono 24-bit 48000 Hz file with file_format 1, which the file
    // view shows as WAV; file_index is the raised media_counter, so files are numbered 1, 2, … in
    // the order they are added.
    audioliste* add_media(const std::string& path, bool offline = false) {
        audioliste m;
        m.file_path = path;
        m.offline = offline ? 1 : 0;
        m.file_index = ++p.media_counter;
        m.file_format = 1;
        m.sample_rate = 48000;
        m.channels = 1;
        m.bits = 24;
        return p.media_list.append(std::move(m));
    }

    // track_index takes the project's track_count as it stands after append_track.
    trackliste* add_track(const std::string& name) {
        trackliste* t = append_track(p);
        t->name = name;
        t->track_index = p.track_count;
        return t;
    }

    // Adds a clip to track t and raises clip_count itself; without rec_out the record range has
    // the play length, e.g. play hour..hour+2*rate with rec_in 10*rate gives rec_out 12*rate.
    eventliste* add_clip(trackliste& t, int64_t play_in, int64_t play_out, int64_t rec_in = 0, int64_t rec_out = -1) {
        eventliste c;
        c.name = "clip" + std::to_string(play_in);
        c.play_in = play_in;
        c.play_out = play_out;
        c.rec_in = rec_in;
        c.rec_out = rec_out < 0 ? rec_in + (play_out - play_in) : rec_out;
        // Curve names are stored with their quotes, as the list formats hold them.
        c.fade_in_curve = c.fade_out_curve = "\"*default\"";
        eventliste* e = new_clip(p, c);
        append_clip(p, t, e);
        ++p.clip_count;
        return e;
    }

    // Builds a singly linked list in the given order, replacing head; the points live in a deque,
    // whose emplace_back keeps earlier elements in place, so the next pointers stay valid while
    // the pool grows.
    template <class Point>
    void add_points(Point*& head, std::deque<Point>& pool, std::vector<std::pair<int64_t, const char*>> points) {
        // link always points at the pointer that the next point must fill: first head, then each
        // point's next.
        Point** link = &head;
        for (auto [pos, value] : points) {
            Point& pt = pool.emplace_back();
            pt.position = pos;
            pt.value = value;
            *link = &pt;
            link = &pt.next;
        }
    }

    // Appends a point marker of type "Marker" whose marker_index is the raised marker_count.
    markerliste* add_marker(int64_t position, int64_t length, const std::string& name) {
        markerliste m;
        m.position = position;
        m.length = length;
        m.name = name;
        m.marker_type = "Marker";
        m.marker_index = ++p.marker_count;
        return p.marker_list.append(std::move(m));
    }

    // Collects one column of the rows; at() throws if a row has fewer cells.
    std::vector<std::string> column(const std::vector<ViewRow>& rows, std::size_t c) {
        std::vector<std::string> out;
        for (const ViewRow& r : rows) out.push_back(r.cells.at(c));
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Info page

TEST_F(Views, InfoValuesFollowTheCounters) {
    // A setter of project counters, a pointer to the InfoPage field it should change, and that
    // field's expected text.
    struct Case {
        const char* name;
        std::function<void(Project&)> set;
        std::string InfoPage::*field;
        const char* expected;
    };
    const Case cases[] = {
        {"sample rate", [](Project& p) { p.project_sample_rate = 44100; }, &InfoPage::sample_rate, "44100 Hz"},
        {"sample rate unknown", [](Project& p) { p.project_sample_rate = 0; }, &InfoPage::sample_rate, "?? 48000 Hz ??"},
        {"frame rate", [](Project& p) { p.project_frame_rate = 29; }, &InfoPage::frame_rate, "29 fps"},
        {"frame rate unknown", [](Project& p) { p.project_frame_rate = 0; }, &InfoPage::frame_rate, "?? 25  fps  ??"},
        {"markers", [](Project& p) { p.marker_count = 3; }, &InfoPage::included_marker, "3 locators"},
        {"automation", [](Project& p) { p.automation_point_count = 12; }, &InfoPage::automation_data, "12 points"},
        {"tracks", [](Project& p) { p.track_count = 5; p.selected_track_count = 2; }, &InfoPage::tracks,
         "5 (2 selected to export)"},
        {"online without others",
         [](Project& p) { p.online_file_count = 3; p.mono_file_count = 2; p.stereo_file_count = 1; },
         &InfoPage::audiofiles_online, "3 (2 mono, 1 stereo)"},
        {"online with others",
         [](Project& p) { p.online_file_count = 4; p.mono_file_count = 2; p.stereo_file_count = 1; p.multi_file_count = 1; },
         &InfoPage::audiofiles_online, "4 (2 mono, 1 stereo, 1 other)"},
        {"formats",
         [](Project& p) { p.wav_count = 3; p.wav_timestamp_count = 2; p.aif_count = 1; p.other_format_count = 0; },
         &InfoPage::fileformat_online, "3 WAV (2 with timestamp), 1 AIF (0 with timestamp), 0 other"},
        {"formats with others", [](Project& p) { p.other_format_count = 2; }, &InfoPage::fileformat_online,
         "0 WAV (0 with timestamp), 0 AIF (0 with timestamp), 2 other"},
        {"offline", [](Project& p) { p.offline_file_count = 2; }, &InfoPage::files_offline, "2"},
        {"offline and open", [](Project& p) { p.offline_file_count = 2; p.open_file_count = 1; },
         &InfoPage::files_offline, "2, 1 currently open"},
        {"clip gain", [](Project& p) { p.max_clip_gain_db = 9.5; }, &InfoPage::max_clip_gain, "9.50 dB"},
        {"clip gain rounded", [](Project& p) { p.max_clip_gain_db = 3.14159; }, &InfoPage::max_clip_gain, "3.14 dB"},
        {"automation gain", [](Project& p) { p.max_automation_gain_db = 12; }, &InfoPage::max_automation_gain,
         "12.00 dB"},
        {"size below a megabyte", [](Project& p) { p.project_size_bytes = 1048575; }, &InfoPage::project_size, "0 MB "},
        {"size", [](Project& p) { p.project_size_bytes = 5 * 1048576 + 1; }, &InfoPage::project_size, "5 MB "},
    };
    // Each case starts from a fresh session so counters set by one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession fresh;
        fresh->project.project_sample_rate = 48000;
        fresh->project.project_frame_rate = 25;
        c.set(fresh->project);
        // .* picks the case's field out of the page that info_page builds.
        EXPECT_EQ(info_page(*fresh).*c.field, c.expected);
    }
}

// Every Info line in page order; start and end include the offset: hour - hour/2 shows
// 00:30:00:00, and 2*hour + 25 frames - hour/2 shows 01:30:01:00, since 25 frames make one second.
TEST_F(Views, InfoPageInPageOrder) {
    p.loaded_file_name = "D:\\Lists\\reel1.edl";
    p.project_name = "Reel 1";
    p.edl_version = "1.7";
    p.project_start = hour;
    p.project_end = 2 * hour + 25 * frame;
    p.project_offset = -hour / 2;
    p.offset_sign = -1;
    p.upc_ean = "4006381333931";
    add_media("D:\\Audio\\a.wav");
    // Offline, so "Files offline" shows 1, a count fill_views takes from the media list.
    add_media("D:\\Audio\\b.wav", true);
    p.online_file_count = 1;
    p.mono_file_count = 1;
    p.wav_count = 1;
    // 3,000,000 / 1,048,576 is about 2.86, shown as 2 MB.
    p.project_size_bytes = 3000000;
    trackliste* t = add_track("Dialog");
    add_clip(*t, hour, hour + rate);
    fill_views(s, views);

    EXPECT_EQ(render_info(views),
              "File name:          D:\\Lists\\reel1.edl\n"
              "Project name:       Reel 1\n"
              "EDL version:        1.7\n"
              "Samplerate:         48000 Hz\n"
              "Frameerate:         25 fps\n"
              "Project start:      00:30:00:00\n"
              "Project end:        01:30:01:00\n"
              "Included marker:    0 locators\n"
              "Automation data:    0 points\n"
              "Tracks:             1 (1 selected to export)\n"
              "Clips:              1\n"
              "Audiofiles online:  1 (1 mono, 0 stereo)\n"
              "Fileformat online:  1 WAV (0 with timestamp), 0 AIF (0 with timestamp), 0 other\n"
              "Files with div. fS: 0\n"
              "Files offline:      1\n"
              "Hard cuts:          0\n"
              "Fade ins:           0\n"
              "Fade outs:          0\n"
              "Oversized fades:    0\n"
              "Maximal Clip Gain:  0.00 dB\n"
              "Maximal Autmation:  0.00 dB\n"
              "UPC/EAN:            4006381333931\n"
              "Project Size:       2 MB\n"
              "Project Offset:     -00:30:00:00\n"
              "Set Project Start:  00:30:00:00\n"
              "Bitrate:            24\n");
}

// During an import (import_mode 1) the Info page keeps the name of the list loaded first;
// reset_project clears import_mode, reset_views shows "..." again, and the next fill takes the new
// name.
TEST_F(Views, InfoKeepsTheLoadedListNameDuringAnImport) {
    p.loaded_file_name = "D:\\Lists\\first.edl";
    fill_views(s, views);
    EXPECT_EQ(views.info.file_name, "D:\\Lists\\first.edl");

    p.import_mode = 1;
    p.loaded_file_name = "D:\\Lists\\second.edl";
    fill_views(s, views);
    EXPECT_EQ(views.info.file_name, "D:\\Lists\\first.edl");

    // The next Load resets the project, and with it import_mode.
    reset_project(s);
    reset_views(s, views);
    EXPECT_EQ(views.info.file_name, "...");
    p.loaded_file_name = "D:\\Lists\\third.edl";
    fill_views(s, views);
    EXPECT_EQ(views.info.file_name, "D:\\Lists\\third.edl");
}

// Entering a session start of 10:00:00:00 for a project starting at 01:00:00:00 gives the offset
// +09:00:00:00, and the end moves by the same amount to 11:00:00:00.
TEST_F(Views, OffsetEntryUpdatesThePage) {
    p.project_start = hour;
    p.project_end = 2 * hour;
    fill_views(s, views);
    show_offset(views.info, enter_session_start(s, "10:00:00:00"));
    EXPECT_EQ(views.info.project_start, "10:00:00:00");
    EXPECT_EQ(views.info.project_end, "11:00:00:00");
    EXPECT_EQ(views.info.project_offset, "09:00:00:00");
    EXPECT_EQ(views.info.offset_sign, "+");
    EXPECT_EQ(views.info.session_start, "10:00:00:00");
}

// ---------------------------------------------------------------------------------------------
// File view

TEST_F(Views, OfflineFileShowsEighteenQuestionMarks) {
    // An offline file still shows its name, folder, references, tape and record range, but "?" in
    // each of the 18 columns from Typ through Sequoia Take ID; with dummy audio the same record
    // shows as online with its header values.
    audioliste* m = add_media("D:\\Audio\\Day 1\\take5.wav", true);
    m->reference_count = 3;
    m->aes31_tape = "T1";
    m->file_size = 500000;
    m->min_rec_in = rate;
    m->max_rec_out = 2 * rate;
    m->origination_date = "2024-01-02";

    auto rows = file_rows(s);
    ASSERT_EQ(rows.size(), 1u);
    const auto& c = rows[0].cells;
    ASSERT_EQ(c.size(), file_columns().size());
    EXPECT_EQ(c[file_col::file_name], "take5.wav");
    EXPECT_EQ(c[file_col::path], "D:\\Audio\\Day 1");
    EXPECT_EQ(c[file_col::online], "no");
    EXPECT_EQ(c[file_col::references], "3");
    EXPECT_EQ(c[file_col::aes31_tape], "T1");
    EXPECT_EQ(c[file_col::min_rec_in], "00:00:01:00");
    EXPECT_EQ(c[file_col::max_rec_out], "00:00:02:00");
    int questions = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        // The "?" columns are exactly those whose index lies between typ and sequoia_take_id,
        // inclusive.
        const bool in_range = i >= file_col::typ && i <= file_col::sequoia_take_id;
        EXPECT_EQ(c[i] == "?", in_range) << file_columns()[i];
        questions += c[i] == "?";
    }
    EXPECT_EQ(questions, 18);
    EXPECT_EQ(file_columns()[file_col::typ], "Typ");
    EXPECT_EQ(file_columns()[file_col::sequoia_take_id], "Sequoia Take ID");

    // With dummy audio in use the same record shows as online with its header values.
    s.options.opt_use_dummy_audio = true;
    // Rows are rebuilt from the session options, so the changed dummy audio flag takes effect
    // without a new fill.
    rows = file_rows(s);
    EXPECT_EQ(rows[0].cells[file_col::online], "yes");
    EXPECT_EQ(rows[0].cells[file_col::typ], "WAV");
    // 500000 / 1024 is about 488.3, shown as 488 kB.
    EXPECT_EQ(rows[0].cells[file_col::size], "488 kB");
    EXPECT_EQ(rows[0].cells[file_col::bwf_date], "2024-01-02");
}

// Below 1,048,576 bytes the size is floor(bytes / 1024) kB, from there floor(bytes / 1,048,576)
// MB: 1048575 gives 1023 kB, 2097151 gives 1 MB and 5,000,000,000 gives 4768 MB.
TEST(FileSizeText, KilobytesBelowOneMegabyte) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 kB"},           {1023, "0 kB"},        {500000, "488 kB"},    {1048575, "1023 kB"},
        {1048576, "1 MB"},     {3000000, "2 MB"},     {2097151, "1 MB"},     {5000000000LL, "4768 MB"},
    };
    for (auto [bytes, text] : cases) EXPECT_EQ(file_size_text(bytes), text) << bytes;
}

// A maximal record out of 24 hours or more is framed by "!!", and its hours are not wrapped, so
// 240 hours show as 240; one frame less shows plainly.
TEST_F(Views, MaxRecoutMarkedFromTwentyFourHours) {
    const std::pair<int64_t, const char*> cases[] = {
        {24 * hour - frame, "23:59:59:24"},
        {24 * hour, "!! 24:00:00:00 !!"},
        {25 * hour + rate, "!! 25:00:01:00 !!"},
        {240 * hour, "!! 240:00:00:00 !!"},
    };
    // One file per case; the rows come out in the order the files were added, so got[i] belongs to
    // cases[i].
    for (const auto& c : cases) add_media("D:\\a.wav")->max_rec_out = c.first;
    const auto got = column(file_rows(s), file_col::max_rec_out);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].second);
}

// Length and time stamp use the file's own rate of 44100: 44100*61 samples show 00:01:01:00, and
// 3600 s plus 3 frames of 44100/25 = 1764 samples show 01:00:00:03.
TEST_F(Views, FileTimesAtTheFilesOwnRate) {
    audioliste* m = add_media("D:\\a.wav");
    m->sample_rate = 44100;
    m->length = 44100 * 61;
    m->time_reference = 44100LL * 3600 + 44100 / 25 * 3;
    m->file_format = 2;
    m->channels = 2;
    m->bits = 16;
    m->file_size = 3000000;
    m->file_index = 7;
    m->nuendo_id = 123456;
    // 3,000,000 bytes give 2 MB, and file_format 2 shows as AIF.
    const auto c = file_rows(s).at(0).cells;
    EXPECT_EQ(c[file_col::length], "00:01:01:00");
    EXPECT_EQ(c[file_col::time_stamp], "01:00:00:03");
    EXPECT_EQ(c[file_col::typ], "AIF");
    EXPECT_EQ(c[file_col::channels], "2");
    EXPECT_EQ(c[file_col::sample_rate], "44100");
    EXPECT_EQ(c[file_col::bits], "16");
    EXPECT_EQ(c[file_col::size], "2 MB");
    EXPECT_EQ(c[file_col::nuendo_id], "123456");
    EXPECT_EQ(c[file_col::index], "7");
}

// A format value other than 1 or 2 on an online file shows as "other".
TEST_F(Views, UnrecognisedOnlineFileIsNotCalledAif) {
    add_media("D:\\notes.wav")->file_format = 9;
    EXPECT_EQ(file_rows(s).at(0).cells[file_col::typ], "other");
}

// ---------------------------------------------------------------------------------------------
// Track view: tracks, clips, automation

TEST(CurveWord, NamesEveryCurve) {
    struct Case { uint32_t fade; const char* curve; int32_t shape; const char* word; };
    const Case cases[] = {
        {0, "\"*default2\"", -50, "lin"},  // a hard cut is linear whatever its curve
        {0, "\"foo\"", 30, "lin"},
        {480, "\"*default\"", 0, "lin"},
        {480, "\"*default\"", 100, "exp"},
        {480, "\"*default\"", -100, "log"},
        {480, "\"*default2\"", 50, "cos"},
        {480, "\"*default2\"", -50, "sin"},
        {480, "*default2", -50, "sin"},   // stored without the quotes
        {480, "\"*default2\"", 0, "other"},
        {480, "", 0, "other"},
        {480, "\"*DEFAULT\"", 10, "other"},
    };
    // Failures print the curve and shape of the case.
    for (const Case& c : cases) EXPECT_EQ(curve_word(c.fade, c.curve, c.shape), c.word) << c.curve << " " << c.shape;
}

// Clip times include the project offset (hour), while record times do not; the record range is 480
// samples shorter than the play range and the resample column shows 480. 12*rate - 480 samples
// show 00:00:11:24, since 480 samples are a quarter frame and the frame count is cut down.
TEST_F(Views, ClipRowsInTimecodeAndSamples) {
    trackliste* t = add_track("Dialog");
    add_media("D:\\Audio\\take5.wav");
    eventliste* e = add_clip(*t, hour, hour + 2 * rate, 10 * rate, 10 * rate + 2 * rate - 480);
    e->gain_db = "-3.50";
    e->fade_in = frame;
    e->fade_in_curve = "\"*default2\"";
    e->fade_in_shape = -50;
    e->fade_out = 0;
    e->muted = "1";
    e->locked = "0";
    e->source_path = "D:\\Audio\\take5.wav";
    e->orig_source = "TAKE5";
    p.project_offset = hour;

    // The source column shows only the file name of the clip's path.
    auto c = clip_rows(p, *t).at(0).cells;
    ASSERT_EQ(c.size(), clip_columns().size());
    const std::vector<std::string> tc{"clip" + std::to_string(hour), "02:00:00:00", "02:00:02:00", "-3.50",
                                      "00:00:00:01", "sin", "-50", "00:00:00:00", "lin", "0", "yes", "no",
                                      "take5.wav", "TAKE5", "480", "00:00:10:00", "00:00:11:24"};
    EXPECT_EQ(c, tc);

    // With show_timecode 0 the same cells show sample counts, offset included, e.g. hour + hour =
    // 2*hour.
    p.show_timecode = 0;
    c = clip_rows(p, *t).at(0).cells;
    EXPECT_EQ(c[clip_col::time_in], std::to_string(2 * hour));
    EXPECT_EQ(c[clip_col::time_out], std::to_string(2 * hour + 2 * rate));
    EXPECT_EQ(c[clip_col::fade_in], std::to_string(frame));
    EXPECT_EQ(c[clip_col::rec_in], std::to_string(10 * rate));
    EXPECT_EQ(c[clip_col::rec_out], std::to_string(12 * rate - 480));
    EXPECT_EQ(c[clip_col::resample], "480");  // always samples
}

// A clip or marker at 24 hours shows 24:00:00:00; the hours do not wrap to 00.
TEST_F(Views, PositionAtTwentyFourHoursKeepsItsHours) {
    trackliste* t = add_track("Late");
    add_clip(*t, 24 * hour, 24 * hour + rate);
    add_marker(24 * hour, 0, "midnight");
    EXPECT_EQ(clip_rows(p, *t).at(0).cells[clip_col::time_in], "24:00:00:00");
    EXPECT_EQ(marker_rows(p).at(0).cells[marker_col::time], "24:00:00:00");
}

// The volume, pan and mute lists of a track merge into one row list by position; at equal
// positions volume comes before pan and pan before mute.
TEST_F(Views, AutomationMergedByPosition) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, const char*>> vol, pan, mute;
        std::vector<std::string> expected;  // kind + value
    };
    const Case cases[] = {
        {"volume and pan at the same time: volume first", {{100, "-3"}}, {{100, "L10"}}, {},
         {"VOL -3", "PAN L10"}},
        {"tie of all three", {{5, "v"}}, {{5, "p"}}, {{5, "m"}}, {"VOL v", "PAN p", "MUT m"}},
        {"earlier pan wins", {{200, "v"}}, {{100, "p"}}, {}, {"PAN p", "VOL v"}},
        {"earlier mute wins", {{200, "v"}}, {{300, "p"}}, {{100, "m"}}, {"MUT m", "VOL v", "PAN p"}},
        {"interleaved", {{0, "v0"}, {300, "v3"}}, {{100, "p1"}}, {{200, "m2"}, {400, "m4"}},
         {"VOL v0", "PAN p1", "MUT m2", "VOL v3", "MUT m4"}},
        {"only mute", {}, {}, {{1, "1"}, {2, "0"}}, {"MUT 1", "MUT 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new track per case keeps the points of the cases apart.
        trackliste* t = add_track(c.name);
        add_points(t->gain_points, p.gain_pool, c.vol);
        add_points(t->pan_points, p.pan_pool, c.pan);
        add_points(t->mute_points, p.mute_pool, c.mute);
        std::vector<std::string> got;
        // Cell 0 holds the kind (VOL, PAN, MUT), cell 1 the value.
        for (const ViewRow& r : automation_rows(p, *t)) got.push_back(r.cells[0] + " " + r.cells[1]);
        EXPECT_EQ(got, c.expected);
    }
}

// Automation times include the offset in both displays: rate + hour shows 01:00:01:00 or the sum
// in samples.
TEST_F(Views, AutomationTimeWithOffsetInEitherDisplay) {
    trackliste* t = add_track("A");
    add_points(t->gain_points, p.gain_pool, {{rate, "0"}});
    p.project_offset = hour;
    EXPECT_EQ(automation_rows(p, *t).at(0).cells[automation_col::time], "01:00:01:00");
    p.show_timecode = 0;
    EXPECT_EQ(automation_rows(p, *t).at(0).cells[automation_col::time], std::to_string(hour + rate));
}

// ---------------------------------------------------------------------------------------------
// Marker view

TEST_F(Views, MarkerRowsForPointsAndRanges) {
    p.project_offset = hour;
    markerliste* point = add_marker(rate, 0, "Start");
    point->nuendo_index = 17;
    point->isrc = "DEA123456789";
    markerliste* range = add_marker(2 * rate, rate / 2, "Range");
    range->marker_type = "Cycle Marker";
    const auto rows = marker_rows(p);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"1", "17", "Marker", "01:00:01:00", "", "", "Start",
                                                       "DEA123456789"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"2", "0", "Cycle Marker", "01:00:02:00", "01:00:02:12",
                                                       "00:00:00:12", "Range", ""}));
}

// ---------------------------------------------------------------------------------------------
// Sorting

TEST_F(Views, MarkerIndexSortsAsNumbersAscendingThenDescending) {
    for (int i = 0; i < 3; ++i) add_marker(i * rate, 0, "m");
    fill_views(s, views);
    // Index cells are overwritten so the text order and the number order differ.
    views.markers[0].cells[marker_col::index] = "2";
    views.markers[1].cells[marker_col::index] = "10";
    views.markers[2].cells[marker_col::index] = "1";

    sort_list(views, ViewList::markers, marker_col::index);
    EXPECT_EQ(column(views.markers, marker_col::index), (std::vector<std::string>{"1", "2", "10"}));
    sort_list(views, ViewList::markers, marker_col::index);
    EXPECT_EQ(column(views.markers, marker_col::index), (std::vector<std::string>{"10", "2", "1"}));
}

// sort_rows compares without regard to case and is stable, so equal rows keep their input order,
// even when descending. Digits compare as text unless numeric is set, and timecodes sort correctly
// as text because their fields have fixed width.
TEST(SortRows, TextWithoutRegardToCase) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        bool ascending;
        bool numeric;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"case ignored", {"beta", "Alpha", "ALPHA2", "alpha"}, true, false, {"Alpha", "alpha", "ALPHA2", "beta"}},
        {"descending keeps equal rows in order", {"b", "A", "a", "c"}, false, false, {"c", "b", "A", "a"}},
        {"digits compare as text", {"9", "10", "100"}, true, false, {"10", "100", "9"}},
        {"numbers compare as integers", {"9", "10", "-1", "100"}, true, true, {"-1", "9", "10", "100"}},
        {"Windows-1252 letters fold", {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "zed"}, true, false, {"zed", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}},
        {"timecodes in order", {"01:00:00:00", "00:59:59:24", "10:00:00:00"}, true, false,
         {"00:59:59:24", "01:00:00:00", "10:00:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ViewRow> rows;
        for (const auto& t : c.in) rows.push_back(row_of({"x", t}));
        // Sorts on column 1; column 0 holds the same "x" in every row.
        sort_rows(rows, 1, c.ascending, c.numeric);
        std::vector<std::string> got;
        for (const auto& r : rows) got.push_back(r.cells[1]);
        EXPECT_EQ(got, c.out);
    }
}

// One sort direction is shared by every list and flips on each sort_list call, whichever list it
// sorts: files ascending, then markers descending, then files ascending again.
TEST_F(Views, OneSortDirectionForAllLists) {
    add_media("D:\\a.wav");
    add_media("D:\\b.wav");
    add_marker(0, 0, "x");
    add_marker(rate, 0, "y");
    fill_views(s, views);

    sort_list(views, ViewList::files, file_col::file_name);  // ascending
    EXPECT_EQ(column(views.files, file_col::file_name), (std::vector<std::string>{"a.wav", "b.wav"}));
    sort_list(views, ViewList::markers, marker_col::name);  // the other way, on another list
    EXPECT_EQ(column(views.markers, marker_col::name), (std::vector<std::string>{"y", "x"}));
    sort_list(views, ViewList::files, file_col::file_name);  // and back
    EXPECT_EQ(column(views.files, file_col::file_name), (std::vector<std::string>{"a.wav", "b.wav"}));
}

// After sorting by source file the first row belongs to the clip of a.wav, and its hint gives that
// clip's full path, so hints follow their rows.
TEST_F(Views, SortedClipRowsKeepTheirHints) {
    trackliste* t = add_track("T");
    add_clip(*t, 0, rate)->source_path = "D:\\b.wav";
    add_clip(*t, rate, 2 * rate)->source_path = "D:\\a.wav";
    fill_views(s, views);
    sort_list(views, ViewList::clips, clip_col::source_file);
    show_clip_hint(views, 0);
    EXPECT_EQ(views.clip_list_hint, "D:\\a.wav");
}

// ---------------------------------------------------------------------------------------------
// fill_views and reset_views

TEST_F(Views, FillViewsSetsTheProjectAndReports) {
    p.project_name = "Reel 7";
    p.project_bit_depth = 16;
    add_media("D:\\a.wav");
    audioliste* off = add_media("D:\\b.wav", true);
    off->channels = 2;
    p.stereo_file_count = 1;
    trackliste* a = add_track("A");
    trackliste* b = add_track("B");
    b->selected = 0;
    add_clip(*a, 0, rate);
    add_marker(0, 0, "m1");
    add_marker(rate, 0, "m2");
    // Set on so the checks below see fill_views clear them.
    s.options.opt_split_stereo = s.options.opt_convert_bit_rate = s.options.opt_copy_audio_to_subfolder = true;
    s.options.opt_change_extension = 2;
    s.break_requested = true;
    // This log line is the one the message box and panel 2 text below respond to.
    log_message(s, "Loading: Resampling at 00:00:01:00");

    // Cleared so only the statuses of this fill are checked.
    ts.host.statuses.clear();
    fill_views(s, views);

    EXPECT_EQ(p.project_loaded, 1);
    EXPECT_EQ(p.project_bit_depth, 24);
    EXPECT_EQ(p.online_file_count, 1);
    EXPECT_EQ(p.offline_file_count, 1);
    EXPECT_EQ(p.selected_track_count, 1);
    EXPECT_FALSE(s.break_requested);
    EXPECT_FALSE(s.options.opt_split_stereo);
    EXPECT_FALSE(s.options.opt_convert_bit_rate);
    EXPECT_FALSE(s.options.opt_copy_audio_to_subfolder);
    EXPECT_EQ(s.options.opt_change_extension, 0);
    EXPECT_EQ(s.options.new_audio_file_name, "Reel 7");
    EXPECT_EQ(views.info.bit_rate, "24");

    EXPECT_EQ(ts.host.status_texts(0),
              (std::vector<std::string>{"fill info site...", "fill track site...", "fill file site...",
                                        "fill marker site...", "fill clip site...", "fill automation site...",
                                        "ready.", "ready..."}));
    EXPECT_EQ(ts.host.progress_values, (std::vector<int>{50, 100, 100}));
    ASSERT_EQ(ts.host.messages.size(), 1u);
    EXPECT_EQ(ts.host.messages[0].title, "Resampling Error!");
    EXPECT_EQ(ts.host.messages[0].text, "Several clips are resampled. Force framerate or EDL!");
    EXPECT_EQ(ts.host.last_status(2), "see logfile!");

    // Rows of every page; the first track is shown, the unselected one unchecked.
    EXPECT_EQ(views.files.size(), 2u);
    EXPECT_EQ(views.markers.size(), 2u);
    ASSERT_EQ(views.tracks.size(), 2u);
    EXPECT_TRUE(views.tracks[0].checked);
    EXPECT_FALSE(views.tracks[1].checked);
    // Rows count from 1: row 1 is track A, the first one.
    EXPECT_EQ(views.shown_track_row, 1);
    EXPECT_EQ(views.focused_trackname, "A");
    EXPECT_EQ(views.clips.size(), 1u);

    // Enabled states.
    EXPECT_TRUE(views.controls.info_labels && views.controls.bit_rate_box && views.controls.offset_edits);
    EXPECT_TRUE(views.controls.save_items && views.controls.export_items && views.controls.import_items);
    EXPECT_TRUE(views.controls.conforming && views.controls.track_selection_buttons);
    EXPECT_TRUE(views.controls.offline_search);
    EXPECT_TRUE(views.preferences.split_stereo_files);
    EXPECT_TRUE(views.preferences.use_dummy_audio && views.preferences.rename_group);
    EXPECT_TRUE(menu_item_enabled(views, "SaveCMX1"));
    EXPECT_TRUE(menu_item_enabled(views, "ImportNuendoArrangement"));
    EXPECT_FALSE(menu_item_enabled(views, "PyramixXML1"));
}

// Conforming and the track selection buttons need a track, offline search needs an offline file
// while dummy audio is off, and splitting stereo files needs a stereo file; the save items are
// enabled even for an empty project.
TEST_F(Views, EnabledStatesDependOnTracksOfflineFilesAndDummyAudio) {
    struct Case {
        const char* name;
        bool track, offline, stereo, dummy;
        bool conforming, offline_search, split_stereo;
    };
    const Case cases[] = {
        {"empty project", false, false, false, false, false, false, false},
        {"a track", true, false, false, false, true, false, false},
        {"offline file", false, true, false, false, false, true, false},
        {"offline file with dummy audio", false, true, false, true, false, false, false},
        {"stereo file online", false, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession fresh;
        Project& fp = fresh->project;
        fp.project_sample_rate = 48000;
        fp.project_frame_rate = 25;
        // A track added without the fixture's helper is enough to enable conforming.
        if (c.track) append_track(fp);
        // append() with no argument returns the new record, so its offline flag can be set
        // directly.
        if (c.offline) fp.media_list.append()->offline = 1;
        if (c.stereo) fp.stereo_file_count = 1;
        fresh->options.opt_use_dummy_audio = c.dummy;
        ProjectViews v;
        fill_views(*fresh, v);
        EXPECT_EQ(v.controls.conforming, c.conforming);
        EXPECT_EQ(v.controls.track_selection_buttons, c.conforming);
        EXPECT_EQ(v.controls.offline_search, c.offline_search);
        EXPECT_EQ(v.preferences.split_stereo_files, c.split_stereo);
        EXPECT_TRUE(v.controls.save_items);
    }
}

// reset_views marks the project unloaded, clears dummy audio and renaming, goes back to the Info
// page, empties panel 2 and every list, and disables the controls and menu items; log export and
// the load items stay enabled.
TEST_F(Views, ResetViewsDisablesAndClears) {
    add_media("D:\\a.wav");
    add_track("A");
    add_marker(0, 0, "m");
    fill_views(s, views);
    views.page = Page::markers;
    s.options.opt_use_dummy_audio = true;
    s.options.opt_rename_active = true;
    // Logged so panel 2 has a text for reset_views to empty.
    log_message(s, "Loading: something");

    reset_views(s, views);

    EXPECT_EQ(p.project_loaded, 0);
    EXPECT_FALSE(s.options.opt_use_dummy_audio);
    EXPECT_FALSE(s.options.opt_rename_active);
    EXPECT_EQ(views.page, Page::info);
    EXPECT_EQ(ts.host.last_status(2), "");
    EXPECT_TRUE(views.files.empty() && views.tracks.empty() && views.clips.empty() && views.automation.empty() &&
                views.markers.empty());
    EXPECT_EQ(views.info.project_name, "...");
    EXPECT_EQ(views.info.project_start, "00:00:00:00");
    EXPECT_FALSE(views.controls.info_labels || views.controls.bit_rate_box || views.controls.offset_edits ||
                 views.controls.show_value_button || views.controls.conforming || views.controls.offline_search);
    EXPECT_FALSE(menu_item_enabled(views, "SaveSamplitudeEDL1"));
    EXPECT_FALSE(menu_item_enabled(views, "ImportNuendoArrangement"));
    EXPECT_FALSE(menu_item_enabled(views, "Editstocsvfile1"));
    EXPECT_FALSE(menu_item_enabled(views, "Conforming1"));
    EXPECT_TRUE(menu_item_enabled(views, "exportlogfile1"));
    EXPECT_TRUE(menu_item_enabled(views, "LoadSamplitudeEDL"));
    EXPECT_FALSE(views.preferences.use_dummy_audio || views.preferences.rename_group ||
                 views.preferences.extension_group || views.preferences.split_stereo_files);

    // No "see logfile!" after the next fill: the panel was emptied and nothing new was logged.
    ts.host.statuses.clear();
    // Status panel 2 stays empty after the next fill.
    fill_views(s, views);
    EXPECT_EQ(ts.host.last_status(2), "");
}

// ---------------------------------------------------------------------------------------------
// Track page handlers

TEST_F(Views, ShowingATrackCopiesTheChecks) {
    trackliste* a = add_track("A");
    trackliste* b = add_track("B");
    a->track_index = 7;  // a list's own numbering does not decide which row shows which track
    b->track_index = 3;
    add_clip(*b, 0, rate);
    add_clip(*b, rate, 2 * rate);
    fill_views(s, views);

    views.tracks[0].checked = false;
    ts.host.statuses.clear();
    // Showing another track refills only the clip and automation lists.
    fill_track_page(s, views, 2);
    EXPECT_EQ(views.focused_trackname, "B");
    EXPECT_EQ(views.clips.size(), 2u);
    EXPECT_EQ(ts.host.status_texts(0),
              (std::vector<std::string>{"fill clip site...", "fill automation site...", "ready."}));
    // Row 1 was unchecked, so track A is no longer selected.
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(b->selected, 1);

    select_all_tracks(s, views, false);
    EXPECT_EQ(a->selected + b->selected, 0);
    EXPECT_FALSE(views.tracks[1].checked);
    select_all_tracks(s, views, true);
    EXPECT_EQ(a->selected + b->selected, 2);
}

// toggle_time_display flips show_timecode, sets the button caption to the other mode and rebuilds
// the clip cells: one second shows as 00:00:01:00 or as 48000.
TEST_F(Views, TimeDisplayButtonSwitchesTheLists) {
    trackliste* t = add_track("A");
    add_clip(*t, rate, 2 * rate);
    fill_views(s, views);
    EXPECT_EQ(views.show_value_caption, "Sample values");
    EXPECT_EQ(views.clips[0].cells[clip_col::time_in], "00:00:01:00");

    toggle_time_display(s, views);
    EXPECT_EQ(p.show_timecode, 0);
    EXPECT_EQ(views.show_value_caption, "TC values");
    EXPECT_EQ(views.clips[0].cells[clip_col::time_in], "48000");

    toggle_time_display(s, views);
    EXPECT_EQ(views.show_value_caption, "Sample values");
    EXPECT_EQ(views.clips[0].cells[clip_col::time_in], "00:00:01:00");
}

// choose_bit_depth sets the project depth and shows "16 Bit"; refresh_info_page takes new counters
// but leaves the box alone, while a full fill_views resets the depth to 24.
TEST_F(Views, BitDepthBox) {
    fill_views(s, views);
    choose_bit_depth(s, views, 16);
    EXPECT_EQ(p.project_bit_depth, 16);
    EXPECT_EQ(views.info.bit_rate, "16 Bit");
    // Refreshing the Info page alone takes new counters but keeps the box.
    p.clip_count = 5;
    refresh_info_page(s, views);
    EXPECT_EQ(views.info.clips, "5");
    EXPECT_EQ(views.info.bit_rate, "16 Bit");
    fill_views(s, views);
    EXPECT_EQ(p.project_bit_depth, 24);
    EXPECT_EQ(views.info.bit_rate, "24");
}

// change_page refuses while views are busy; going back to Info copies the track checks and
// refreshes "Tracks:". A zero sample rate is reported before a zero frame rate, with one message
// per change.
TEST_F(Views, PageChanges) {
    add_track("A");
    fill_views(s, views);

    views.busy = true;
    // The page stays Info when the change is refused.
    EXPECT_FALSE(change_page(s, views, Page::tracks));
    EXPECT_EQ(views.page, Page::info);
    views.busy = false;

    // Unchecking a track and coming back to Info refreshes "Tracks:".
    ASSERT_TRUE(change_page(s, views, Page::tracks));
    views.tracks[0].checked = false;
    ASSERT_TRUE(change_page(s, views, Page::info));
    EXPECT_EQ(views.info.tracks, "1 (0 selected to export)");
    EXPECT_TRUE(ts.host.messages.empty());

    struct Case { int32_t sample_rate, frame_rate; const char* message; };
    const Case cases[] = {
        {0, 25, "ERROR force samplerate!\r\n\r\nIO-Error Nr 0"},
        {0, 0, "ERROR force samplerate!\r\n\r\nIO-Error Nr 0"},
        {48000, 0, "ERROR force framerate!\r\n\r\nIO-Error Nr 0"},
    };
    for (const Case& c : cases) {
        p.project_sample_rate = c.sample_rate;
        p.project_frame_rate = c.frame_rate;
        ts.host.messages.clear();
        // Reset to Info so each case is a real change of page.
        views.page = Page::info;
        EXPECT_TRUE(change_page(s, views, Page::files));
        ASSERT_EQ(ts.host.messages.size(), 1u);
        EXPECT_EQ(ts.host.messages[0].text, c.message);
    }

    Page page;
    // 'm' opens the marker page; an unknown key makes page_for_key return false.
    ASSERT_TRUE(page_for_key('m', page));
    EXPECT_EQ(page, Page::markers);
    EXPECT_FALSE(page_for_key('x', page));
}

// ---------------------------------------------------------------------------------------------
// Rendering

TEST(RenderTable, AlignsColumns) {
    std::vector<ViewRow> rows{row_of({"a", "long cell", ""}), row_of({"bbbb", "x", "z"})};
    EXPECT_EQ(render_table({"One", "Two", "Three"}, rows, "  "),
              "  One   Two        Three\n"
              "  ----  ---------  -----\n"
              "  a     long cell\n"
              "  bbbb  x          z\n");
}

// render_tracks lists every track with a check box ([x] selected, [ ] not), then a block per track
// headed "Track n: name" with its clips and automation rows, such as the VOL row at one second.
TEST_F(Views, RenderTracksShowsEveryTrack) {
    trackliste* a = add_track("Dialog");
    add_clip(*a, rate, 2 * rate);
    add_points(a->gain_points, p.gain_pool, {{rate, "-6.00"}});
    trackliste* b = add_track("Music");
    // Unselected, so its box is empty, yet it still gets its own block.
    b->selected = 0;
    fill_views(s, views);
    const std::string out = render_tracks(p, views);
    EXPECT_NE(out.find("[x]  Dialog"), std::string::npos) << out;
    EXPECT_NE(out.find("[ ]  Music"), std::string::npos) << out;
    EXPECT_NE(out.find("\nTrack 1: Dialog\n  Clips"), std::string::npos) << out;
    EXPECT_NE(out.find("  VOL         -6.00  00:00:01:00\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nTrack 2: Music\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace rw
