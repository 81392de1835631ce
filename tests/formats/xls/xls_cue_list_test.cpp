// The spreadsheet cue list, read from files built row by row in the tests.

#include "formats/xls/xls_cue_list.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

// The sample rate answered in load(); the timecodes below are converted at this rate.
constexpr int64_t rate = 48000;

// One 234-byte row: the texts at their offsets, zero bytes elsewhere.
std::string row(const std::string& cue, const std::string& tl_in, const std::string& tl_out, const std::string& src_in,
                const std::string& src_out) {
    // Each text is laid over the zero bytes at its offset: the cue at 0, the timeline in and out
    // at 18 and 30, the source in and out at 140 and 152. The filler texts sit in spans the reader
    // skips, so they must not change the result.
    std::string r(xls_row_size, '\0');
    auto put = [&](size_t offset, const std::string& text) { r.replace(offset, text.size(), text); };
    put(0, cue);
    put(6, "skipped text");
    put(18, tl_in);
    put(30, tl_out);
    put(42, "a comment that the reader does not read");
    put(140, src_in);
    put(152, src_out);
    put(164, "more that is skipped");
    return r;
}

std::string file(const std::vector<std::string>& rows) {
    // The lead-in is the first xls_lead_in bytes of this literal, and the rows follow it with no
    // gap.
    std::string f("\x09\x08\x10\x00\x00", xls_lead_in);
    for (const auto& r : rows) f += r;
    return f;
}

bool load(TestSession& t, const std::string& bytes) {
    // The rate chooser is answered with 48 kHz and 25 fps before the load asks.
    t.host.rate_answers.push_back(Rates{48000, 25});
    return load_xls_cue_list(*t, bytes);
}

std::vector<const eventliste*> clips_of(const Project& p) {
    std::vector<const eventliste*> v;
    for (const eventliste* c = p.track_list.head()->clips; c; c = c->next) v.push_back(c);
    return v;
}

std::vector<std::string> log_texts(const Project& p) {
    std::vector<std::string> v;
    for (const markerliste* m : each(p.log_messages.head())) v.push_back(m->name);
    return v;
}

TEST(XlsCueList, ARowGivesAClipAndACycleMarker) {
    TestSession t;
    ASSERT_TRUE(load(t, file({row("12", "01:00:00:00", "01:00:02:00", "00:00:10:00", "00:00:12:00")})));
    const Project& p = t->project;
    EXPECT_EQ(t.host.rate_requests.at(0).caption, "Select samplerate and framerate:");
    ASSERT_EQ(p.track_count, 1);
    EXPECT_EQ(p.track_list.head()->name, "empty");
    EXPECT_EQ(p.track_list.head()->selected, 1);
    const auto c = clips_of(p);
    ASSERT_EQ(c.size(), 1u);
    // 01:00:00:00 is 3600 s, which is 172800000 samples at 48 kHz.
    EXPECT_EQ(c[0]->play_in, 3600 * rate);
    EXPECT_EQ(c[0]->play_out, 3602 * rate);
    EXPECT_EQ(c[0]->rec_in, 10 * rate);
    EXPECT_EQ(c[0]->rec_out, 12 * rate);
    EXPECT_EQ(c[0]->name, "12");
    EXPECT_EQ(c[0]->orig_name, "12");
    EXPECT_EQ(c[0]->source_path, "*");
    EXPECT_EQ(c[0]->fade_in_curve, "\"*default\"");
    EXPECT_EQ(c[0]->gain_db, "0");
    EXPECT_EQ(c[0]->in_use, 1);
    // The cycle marker spans the source range, 10 s to 12 s, not the timeline range.
    const markerliste* m = p.marker_list.head();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "12");
    EXPECT_EQ(m->marker_type, "Cycle Marker");
    EXPECT_EQ(m->position, 10 * rate);
    EXPECT_EQ(m->length, 2 * rate);
    EXPECT_EQ(m->marker_index, 1);
    // One clip without fades has two hard edges.
    EXPECT_EQ(p.hard_cut_count, 2);
    EXPECT_EQ(p.fade_in_count, 0);
    EXPECT_EQ(p.fade_out_count, 0);
    EXPECT_EQ(p.project_name, "");
    EXPECT_TRUE(log_texts(p).empty());
}

TEST(XlsCueList, TimelineLengthsWithinTwoSamplesFollowTheSource) {
    // A timecode field has no room for a sample remainder, so a timeline a sample off its source
    // is written here at 25 Hz and 25 fps, where a frame is one sample. The source is 1 s long.
    struct Case { const char* name; const char* timeline_out; int64_t difference; };
    // At one sample per frame, the source from 00:00:05:00 to 00:00:06:00 is 25 samples. A
    // timeline one or two frames off takes the source length. Three frames off keeps its own
    // length and logs a line with the cue, the timeline in and the difference.
    const Case cases[] = {
        {"equal", "00:00:01:00", 0},         {"one_longer", "00:00:01:01", 0},   {"two_longer", "00:00:01:02", 0},
        {"three_longer", "00:00:01:03", 3},  {"one_shorter", "00:00:00:24", 0},  {"two_shorter", "00:00:00:23", 0},
        {"three_shorter", "00:00:00:22", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->project.project_sample_rate = 25;
        t->project.project_frame_rate = 25;
        // No rate answer is queued; the rates are set on the project instead.
        read_xls_cue_list(*t, file({row("1", "00:00:00:00", c.timeline_out, "00:00:05:00", "00:00:06:00")}));
        const eventliste* e = clips_of(t->project).at(0);
        EXPECT_EQ(e->rec_out - e->rec_in, 25);
        EXPECT_EQ((e->play_out - e->play_in) - (e->rec_out - e->rec_in), c.difference);
        const auto logged = log_texts(t->project);
        if (c.difference != 0)
            EXPECT_EQ(logged, std::vector<std::string>{"Loading: Resampling at 1 * 00:00:00:00 " +
                                                       std::to_string(c.difference)});
        else
            EXPECT_TRUE(logged.empty());
    }
}

TEST(XlsCueList, RowsShareOneMediaRecordAndSortByTimeline) {
    TestSession t;
    ASSERT_TRUE(load(t, file({row("7", "00:00:10:00", "00:00:11:00", "00:00:00:00", "00:00:01:00"),
                              row("3 \"b\"", "00:00:02:00", "00:00:03:00", "00:00:05:00", "00:00:06:00")})));
    const Project& p = t->project;
    EXPECT_EQ(p.media_list.size(), 1u);
    EXPECT_EQ(p.media_list.head()->file_path, "*");
    const auto c = clips_of(p);
    ASSERT_EQ(c.size(), 2u);
    // The quotes in the cue "3 \"b\"" are dropped from the name. Clips are sorted by timeline
    // start, so the row at 2 s comes first.
    EXPECT_EQ(c[0]->name, "3 b");
    EXPECT_EQ(c[1]->name, "7");
    EXPECT_EQ(c[0]->source_index, c[1]->source_index);
    // Markers keep the order of the rows.
    EXPECT_EQ(p.marker_list.head()->name, "7");
    EXPECT_EQ(p.marker_list.head()->next->name, "3 b");
    // The project spans from the earliest timeline in, at 2 s, to the latest out, at 11 s; two
    // clips give four hard cuts.
    EXPECT_EQ(p.project_start, 2 * rate);
    EXPECT_EQ(p.project_end, 11 * rate);
    EXPECT_EQ(p.hard_cut_count, 4);
}

TEST(XlsCueList, FileLengths) {
    const std::string full = row("1", "00:00:01:00", "00:00:02:00", "00:00:01:00", "00:00:02:00");
    struct Case { const char* name; std::string bytes; size_t clips; bool logged; };
    // Even with no rows, the load succeeds with one "empty" track. A last row that reaches
    // xls_row_used bytes, through its source out field, is read. A shorter last row is left out
    // with a log line, and one stray byte after a full row counts as such a row.
    const Case cases[] = {
        {"empty", "", 0, false},
        {"lead_in_only", file({}), 0, false},
        {"shorter_than_the_lead_in", "\x09\x08", 0, false},
        // The last row holds its source out field: it is read.
        {"last_row_without_its_skipped_tail", file({full, full.substr(0, xls_row_used)}), 2, false},
        // A last row that ends inside the fields the reader uses is left out.
        {"last_row_cut_in_its_fields", file({full, full.substr(0, 100)}), 1, true},
        {"one_byte_of_a_row", file({full}) + "9", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        ASSERT_TRUE(load(t, c.bytes));
        EXPECT_EQ(t->project.track_count, 1);
        EXPECT_EQ(t->project.track_list.head()->name, "empty");
        EXPECT_EQ(t->project.clip_count, static_cast<int32_t>(c.clips));
        EXPECT_EQ(t->project.marker_list.size(), c.clips);
        EXPECT_EQ(!log_texts(t->project).empty(), c.logged);
        // A row left out is the damage the load warns of.
        EXPECT_EQ(t->list_damage, c.logged ? kListCutOffInEvent : "");
        // The progress stays at or below 100, even when the last row is partial.
        for (int percent : t.host.progress_values) EXPECT_LE(percent, 100);
    }
}

TEST(XlsCueList, RandomBytesOfAnyLength) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    for (size_t length : {1u, 5u, 6u, 238u, 239u, 700u, 4096u}) {
        std::string bytes(length, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        TestSession t;
        ASSERT_TRUE(load(t, bytes));
        // The content is not checked, so random rows still give clips: a row counts once 164 of
        // its bytes follow the 5-byte lead-in. For example, 700 bytes leave 695, which is two full
        // rows and 227 bytes, so (695 + 70) / 234 = 3; 238 bytes give 1.
        EXPECT_EQ(t->project.clip_count, static_cast<int32_t>(length > 5 + 163 ? (length - 5 + 70) / 234 : 0));
    }
}

// Inputs the fuzzer found: a last row of 170 bytes once put the progress bar past 100.
TEST(XlsCueList, FuzzFindings) {
    // Every file in the fuzz fixture folder must load and keep each progress value at 100 or
    // below.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RW_FIXTURES) / "xls" / "fuzz")) {
        SCOPED_TRACE(entry.path().filename().string());
        TestSession t;
        ASSERT_TRUE(load(t, read_file_bytes(entry.path())));
        for (int percent : t.host.progress_values) EXPECT_LE(percent, 100);
    }
}

TEST(XlsCueList, CancelInTheRateChooserEndsTheLoad) {
    TestSession t;
    // Cancelling leaves no track, not even the "empty" one.
    t.host.rate_answers.push_back(std::nullopt);
    EXPECT_FALSE(load_xls_cue_list(*t, file({row("1", "00:00:01:00", "00:00:02:00", "00:00:01:00", "00:00:02:00")})));
    EXPECT_EQ(t->project.track_count, 0);
}

// The menu item stays hidden; the command is there for the command line.
TEST(XlsCueList, TheHiddenLoadCommand) {
    const MenuCommand* command = find_command(CommandKind::load, FormatId::xls);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->component, "LoadxlsFiles");
    EXPECT_TRUE(command->hidden);

    TempDir dir;
    TestSession t;
    // T: maps to the temporary folder, so the written cues.xls is reachable as T:\cues.xls; the
    // status line shows that name in this machine's form.
    t->volumes.build_volume_table("T:=" + dir.path().string());
    const auto path = dir.write("cues.xls", file({row("1", "00:00:01:00", "00:00:02:00", "00:00:01:00", "00:00:02:00")}));
    App app(*t);
    // One answer is queued for each question the command asks: the file, the options and the
    // rates.
    t.host.open_files.push_back({path.string()});
    t.host.options_answers.push_back(true);
    t.host.rate_answers.push_back(Rates{48000, 25});
    ASSERT_EQ(run_load_command(app, *command), CommandResult::done);
    EXPECT_EQ(t.host.options_requests.back().caption, "Set options to load EdiCue xls");
    EXPECT_EQ(t.host.last_status(0), "... " + on_host(t.session, "T:\\cues.xls") + " is loaded");
    EXPECT_EQ(t->project.clip_count, 1);
}

}  // namespace
}  // namespace rw::test
