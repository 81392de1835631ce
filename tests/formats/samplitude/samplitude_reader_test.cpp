// Reading Samplitude EDLs: Load and Import of small hand-made lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/samplitude/samplitude_edl.hpp"
#include "model/project_ops.hpp"
#include "samplitude_test_support.hpp"

namespace rw::test {
namespace {

// Walks a track's clip chain through `next` into a vector, so tests can count clips and index
// them. The track pointer is dereferenced, so it must not be null.
std::vector<const eventliste*> clips_of(const trackliste* t) {
    std::vector<const eventliste*> v;
    for (const eventliste* c = t->clips; c; c = c->next) v.push_back(c);
    return v;
}

// The reader's log entries are `markerliste` nodes whose `name` holds the message text. This
// gathers those texts in list order.
std::vector<std::string> log_texts(const Project& p) {
    std::vector<std::string> v;
    for (const markerliste* m : each(p.log_messages.head())) v.push_back(m->name);
    return v;
}

// Works for any point node with `position`, `value` and `next` (volume and pan points alike). It
// keeps list order, and a null head gives an empty vector.
template <class Point>
std::vector<std::pair<int64_t, std::string>> points(const Point* head) {
    std::vector<std::pair<int64_t, std::string>> v;
    for (; head; head = head->next) v.emplace_back(head->position, head->value);
    return v;
}

TEST(SamplitudeLoad, ReadsHeaderSourcesTracksCurvesAndMarkers) {
    TestSession t;
    // Turned on before loading so the later check can show that loading this file leaves the
    // option off.
    t->options.opt_UTF_DECODE = true;
    // `load_edl` queues a chooser answer of 48000 Hz and 25 fps ahead of the read.
    ASSERT_TRUE(load_edl(t, samplitude_fixture("night_scene_17.edl")));
    const Project& p = t->project;

    // Only the frame rate was asked; the file's rate replaces the chooser's preselection.
    ASSERT_EQ(t.host.rate_requests.size(), 1u);
    EXPECT_EQ(t.host.rate_requests[0].caption, "Select framerate:");
    // The chooser is shown without its sample-rate part, because the file's header supplies that
    // rate.
    EXPECT_FALSE(t.host.rate_requests[0].show_sample_rate);
    EXPECT_FALSE(t->options.opt_UTF_DECODE);
    // 25 comes from the frame rate answered to the chooser.
    EXPECT_EQ(p.project_frame_rate, 25);
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_name, "Night Scene");
    EXPECT_EQ(p.edl_version, "Samplitude EDL version 1.7");
    // No message box was raised; the single log entry checked further down goes to the project
    // log, not to the host.
    EXPECT_TRUE(t.host.messages.empty());

    // Each entry is offline (1): the `Q:` paths lie on a drive the test session has not mapped.
    std::vector<std::tuple<int64_t, std::string, std::string, int>> media;
    for (const audioliste* m : each(p.media_list.head()))
        media.emplace_back(m->file_index, m->file_path, m->media_type, m->offline);
    EXPECT_EQ(media, (std::vector<std::tuple<int64_t, std::string, std::string, int>>{
                         {1, "Q:\\Audio\\dialog 1.wav", "AUDIO", 1},
                         {2, "Q:\\Audio\\atmo.wav", "AUDIO", 1},
                         {3, "Q:\\Video\\picture.mov", "VIDEO", 1}}));

    // Tracks are chained by `next` in file order, so the second track is reached from the head.
    ASSERT_EQ(p.track_count, 2);
    const trackliste* dialog = p.track_list.head();
    const trackliste* atmo = dialog->next;
    EXPECT_EQ(dialog->name, "Dialog");
    EXPECT_EQ(dialog->track_number, 1);
    EXPECT_EQ(dialog->track_index, 1);
    EXPECT_EQ(dialog->selected, 1);
    EXPECT_EQ(dialog->solo, 0);
    EXPECT_EQ(dialog->mute, 1);
    EXPECT_EQ(atmo->name, "Atmo");
    EXPECT_EQ(atmo->track_number, 2);
    EXPECT_EQ(atmo->solo, 1);
    EXPECT_EQ(atmo->mute, 0);

    const auto d = clips_of(dialog);
    ASSERT_EQ(d.size(), 3u);
    // The second clip on the Dialog track. Its source span 48000..96000 is 48000 samples, and its
    // timeline span 96000..144000 matches it once the reader has trimmed the extra sample.
    const eventliste& two = *d[1];
    EXPECT_EQ(two.source_index, 1);
    EXPECT_EQ(two.orig_source_index, 1);
    EXPECT_EQ(two.clip_id, 1);
    EXPECT_EQ(two.play_in, 96000);
    EXPECT_EQ(two.play_out, 144000);  // one sample longer than its source: corrected
    EXPECT_EQ(two.rec_in, 48000);
    EXPECT_EQ(two.rec_out, 96000);
    // The gain is kept as text with three decimals, not as a number.
    EXPECT_EQ(two.gain_db, "-3.500");
    EXPECT_EQ(two.muted, "1");
    EXPECT_EQ(two.locked, "1");
    EXPECT_EQ(two.fade_in, 0u);
    EXPECT_EQ(two.fade_in_shape, 0);
    // Curve names keep their surrounding quotes as part of the stored string.
    EXPECT_EQ(two.fade_in_curve, "\"*default2\"");
    EXPECT_EQ(two.fade_out, 240u);
    EXPECT_EQ(two.fade_out_shape, -100);
    EXPECT_EQ(two.fade_out_curve, "\"*default\"");  // "*linear" is not a curve of the model
    EXPECT_EQ(two.name, "line two");
    EXPECT_EQ(two.orig_name, "line two");
    EXPECT_EQ(two.source_path, "Q:\\Audio\\dialog 1.wav");
    EXPECT_EQ(two.in_use, 1);
    // Clips are doubly linked, so `prev` of the second clip is the first.
    EXPECT_EQ(two.prev, d[0]);
    EXPECT_EQ(d[2]->play_out, 248003);  // three samples: kept

    const auto a = clips_of(atmo);
    ASSERT_EQ(a.size(), 2u);
    // Track names show what cleaning does: characters such as `:`, `<`, `>` and `|` become `_`.
    EXPECT_EQ(a[0]->name, "atmo_ loop");  // cleaned
    EXPECT_EQ(a[0]->gain_db, "-12.000");
    EXPECT_EQ(a[0]->fade_in_shape, -100);
    EXPECT_EQ(a[0]->fade_out_curve, "\"*default2\"");
    // Clip ids count the lines of one track's table in read order from 0, so the first atmo line
    // gets 0 while the Dialog clip above gets 1.
    EXPECT_EQ(a[0]->clip_id, 0);

    // The log line holds a number, the source path, the clip's start as timecode at the chosen 25
    // fps, and the excess length in samples (here 3).
    EXPECT_EQ(log_texts(p), std::vector<std::string>{"Loading: Resampling at 2 Q:\\Audio\\atmo.wav 00:00:04:04 3"});
    // One clip was beyond the two-sample tolerance, matching the one log entry.
    EXPECT_EQ(p.resampled_clips, 1);

    // The 5 clips are the 3 on Dialog plus the 2 on Atmo.
    EXPECT_EQ(p.clip_count, 5);
    EXPECT_EQ(p.fade_in_count, 2);
    EXPECT_EQ(p.fade_out_count, 3);
    EXPECT_EQ(p.hard_cut_count, 5);
    EXPECT_DOUBLE_EQ(p.max_clip_gain_db, 2.25);
    // The project spans from the earliest clip start to the latest clip end over all tracks.
    EXPECT_EQ(p.project_start, 0);
    EXPECT_EQ(p.project_end, 348000);

    using Points = std::vector<std::pair<int64_t, std::string>>;
    // Volume values are reformatted to three decimals and pan values to five.
    EXPECT_EQ(points(dialog->gain_points), (Points{{48000, "-6.000"}, {96000, "8.500"}}));
    EXPECT_EQ(points(dialog->pan_points), (Points{{0, "0.00000"}, {48000, "50.00000"}}));
    // A single point at 0 with `-0.000` volume or `0.00000` pan is the neutral point a track is
    // written with when it has no curve.
    EXPECT_EQ(points(atmo->gain_points), (Points{{0, "-0.000"}}));
    EXPECT_EQ(points(atmo->pan_points), (Points{{0, "0.00000"}}));
    // 6 is the sum of the points on both curves of both tracks: 2+2+1+1.
    EXPECT_EQ(p.automation_point_count, 6);
    // The highest volume point among all tracks, here Dialog's 8.5 at 96000.
    EXPECT_DOUBLE_EQ(p.max_automation_gain_db, 8.5);

    // Marker indexes number the markers from 1 in list order. `imported` stays 0 for markers that
    // come from a load.
    std::vector<std::tuple<int64_t, std::string, std::string, std::string, int32_t, uint8_t>> markers;
    for (const markerliste* m : each(p.marker_list.head()))
        markers.emplace_back(m->position, m->marker_type, m->isrc, m->name, m->marker_index, m->imported);
    EXPECT_EQ(markers, (std::vector<std::tuple<int64_t, std::string, std::string, std::string, int32_t, uint8_t>>{
                           {48000, "Marker", "", "Scene start", 1, 0},
                           {96000, "CD Track", "DEA123456789", "Track one", 2, 0},
                           {144000, "In Source", "", "Source in", 3, 0},
                           {192000, "CD Track", "", "Track two", 4, 0},
                           {240000, "", "", "odd type", 5, 0}}));
    EXPECT_EQ(p.marker_count, 5);
}

// A version 1.5 list (the `short_15` fixture) at 44100 Hz, with one source, one clip and no marker
// list.
TEST(SamplitudeLoad, VersionOnePointFiveHasNoMediaTypes) {
    TestSession t;
    ASSERT_TRUE(load_edl(t, samplitude_fixture("short_15.edl")));
    const Project& p = t->project;
    EXPECT_EQ(p.edl_version, "Samplitude EDL version 1.5");
    EXPECT_EQ(p.project_sample_rate, 44100);
    ASSERT_NE(p.media_list.head(), nullptr);
    // The type read (none) replaces the one the extension would give.
    EXPECT_EQ(p.media_list.head()->media_type, "");
    EXPECT_EQ(p.media_list.head()->file_path, "Q:\\take.wav");
    EXPECT_EQ(p.track_list.head()->clips->name, "take");
    // Without a `Markerlist:` block the marker list stays empty.
    EXPECT_EQ(p.marker_list.head(), nullptr);
}

// One refused input: the text placed in front of a one-clip table, the expected error text, and
// the expected status text.
struct Refusal {
    std::string first_lines;
    std::string message;  // what the error reporter shows
    std::string status;   // the status text in front of it ("" for none)
};

class SamplitudeRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SamplitudeRefusal, EndsTheLoadWithItsMessage) {
    TestSession t;
    const Refusal& r = GetParam();
    // The load must fail even though a valid track table follows the header.
    EXPECT_FALSE(load_edl(t, r.first_lines + table_head(1) + clip_text(1, 0, 100, 0, 100)));
    ASSERT_EQ(t.host.messages.size(), 1u);
    // The reporter appends an I/O error number line to every message checked here.
    EXPECT_EQ(t.host.messages[0].text, r.message + "\r\nIO-Error Nr 0");
    // A refused header stops the load before any track is built.
    EXPECT_EQ(t->project.track_list.head(), nullptr);
    // Only cases that set a status text check the status line.
    if (!r.status.empty()) {
        EXPECT_EQ(t.host.last_status(0), r.status);
    }
}

// The cases cover a CMX list, a misspelt header word, empty input, a rate the reader does not take
// (22050), and 192000, which is cut to five digits.
INSTANTIATE_TEST_SUITE_P(
    Header, SamplitudeRefusal,
    ::testing::Values(
        Refusal{samplitude_fixture("cmx_list.edl"), "This is a CMX EDL!", ""},
        Refusal{crlf({"Sampltude EDL File Format Version 1.7", "Sample Rate: 48000", "Source Table Entries: 0", ""}),
                "force Samplitude EDL Header!", ""},
        Refusal{"", "force Samplitude EDL Header!", ""},
        Refusal{edl_head(22050), "force Samplerate.\r\n", "ERROR !!  Force Samplerate."},
        // Five characters from the fourteenth on: 192000 reads as 19200.
        Refusal{edl_head(192000), "force Samplerate.\r\n", "ERROR !!  Force Samplerate."}));

TEST(SamplitudeLoad, AcceptsEveryProjectRate) {
    // The four base rates, each with its neighbours about 0.1 % below and above; every one of them
    // must be taken as the project rate without a message.
    for (int32_t rate : {44056, 44100, 44144, 47952, 48000, 48048, 88111, 88200, 88288, 95904, 96000, 96096}) {
        TestSession t;
        EXPECT_TRUE(load_edl(t, edl_head(rate) + table_head(1) + clip_text(1, 0, 100, 0, 100))) << rate;
        EXPECT_EQ(t->project.project_sample_rate, rate);
        EXPECT_TRUE(t.host.messages.empty()) << rate;
    }
}

TEST(SamplitudeLoad, CancelledRateChooserEndsTheLoadQuietly) {
    TestSession t;
    // An empty answer stands for the user cancelling the rate chooser.
    t.host.rate_answers.push_back(std::nullopt);
    // The reader is called directly because `load_edl` would queue a second, valid answer after
    // the cancel.
    TextInput in(samplitude_fixture("night_scene_17.edl"));
    EXPECT_FALSE(load_samplitude_edl(*t, in));
    EXPECT_TRUE(t.host.messages.empty());
    // Cancelling leaves no trace: neither the sources nor the version line are stored.
    EXPECT_EQ(t->project.media_list.head(), nullptr);
    EXPECT_EQ(t->project.edl_version, "");
}

// Timeline length minus source length: up to two samples is rounding and is corrected; more is
// a resampled clip and is logged.
TEST(SamplitudeLoad, CorrectsSmallLengthDifferencesAndLogsLargerOnes) {
    // One play-out value for a clip starting at 48000, the play-out expected after reading, and
    // whether the difference is logged.
    struct Case {
        int64_t play_out;
        int64_t expected_play_out;
        bool logged;
    };
    // Source span 1000..97000 is 96000 samples, so the exact end is 48000+96000 = 144000.
    // Differences of -2..+2 snap to 144000, while -3 and +3 stay as read and are logged.
    for (const Case c : {Case{48000 + 96000 - 3, 48000 + 96000 - 3, true}, Case{48000 + 96000 - 2, 144000, false},
                         Case{48000 + 96000 - 1, 144000, false}, Case{144000, 144000, false},
                         Case{144001, 144000, false}, Case{144002, 144000, false}, Case{144003, 144003, true}}) {
        TestSession t;
        // Header at 48000 Hz with one source `Q:\src1.wav`, and a single clip in track 1.
        ASSERT_TRUE(load_edl(t, edl_head() + table_head(1) + clip_text(1, 48000, c.play_out, 1000, 97000)));
        const eventliste* clip = t->project.track_list.head()->clips;
        EXPECT_EQ(clip->play_out, c.expected_play_out) << c.play_out;
        const auto log = log_texts(t->project);
        if (c.logged) {
            ASSERT_EQ(log.size(), 1u);
            // 48000 samples at 25 fps is `00:00:01:00`, and the trailing number is the signed
            // excess, for example -3 or 3.
            EXPECT_EQ(log[0], "Loading: Resampling at 1 Q:\\src1.wav 00:00:01:00 " + std::to_string(c.play_out - 144000));
        } else {
            EXPECT_TRUE(log.empty()) << c.play_out;
        }
    }
}

TEST(SamplitudeLoad, KeepsOnlyTheSecondDefaultCurve) {
    // Only text starting with the quoted `"*default2"` keeps that curve; `*default23`, the
    // unquoted form and any other name become the quoted `"*default"`.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"*default2\"", "\"*default2\""},  {"\"*default\"", "\"*default\""}, {"\"*default2\"x", "\"*default2\""},
        {"\"*default23\"", "\"*default\""}, {"*default2", "\"*default\""},     {"\"*cosine\"", "\"*default\""}};
    for (const auto& [curve, expected] : cases) {
        TestSession t;
        ASSERT_TRUE(load_edl(t, edl_head() + table_head(1) +
                                    clip_text(1, 0, 100, 0, 100, "0 0 0 10 0 " + curve + " 10 0 " + curve + " \"c\"")));
        const eventliste* clip = t->project.track_list.head()->clips;
        EXPECT_EQ(clip->fade_in_curve, expected) << curve;
        EXPECT_EQ(clip->fade_out_curve, expected) << curve;
    }
}

TEST(SamplitudeLoad, TrackHeaderNameSoloAndMute) {
    struct Case {
        std::string header;
        std::string name;
        int solo, mute;
    };
    // Leading spaces of a name are dropped, an empty name stays empty, and `:`, `<`, `>` and `|`
    // inside a name become `_`.
    const std::vector<Case> cases = {
        {"Track 1: \"Dialog\" Solo: 1 Mute: 0", "Dialog", 1, 0},
        {"Track 12: \"  Lead Vox\" Solo: 0 Mute: 1", "Lead Vox", 0, 1},
        {"Track 3: \"\" Solo: 0 Mute: 0", "", 0, 0},
        // The name's length is found from the first ":" nine characters after "Track N:", so a
        // colon within a long name ends it there (the writer's names never hold one).
        {"Track 4: \"Dialogue:Night\" Solo: 1 Mute: 1", "Di", 1, 1},
        {"Track 6: \"Scene:Night\" Solo: 1 Mute: 1", "Scene_Night", 1, 1},
        {"Track 5: \"a<b>|c\" Solo: 0 Mute: 0", "a_b__c", 0, 0},
    };
    for (const Case& c : cases) {
        TestSession t;
        // The header line is followed by the two `#` lines a table head has, then one clip.
        ASSERT_TRUE(load_edl(t, edl_head() + crlf({c.header, "#", "#"}) + clip_text(1, 0, 100, 0, 100)));
        const trackliste* track = t->project.track_list.head();
        ASSERT_NE(track, nullptr) << c.header;
        EXPECT_EQ(track->name, c.name) << c.header;
        EXPECT_EQ(track->solo, c.solo) << c.header;
        EXPECT_EQ(track->mute, c.mute) << c.header;
        EXPECT_NE(track->clips, nullptr) << c.header;
    }
}

TEST(SamplitudeLoad, ClipsAreSortedByStartWithTheirIds) {
    TestSession t;
    // Clips are written out of order (starts 96000, 0, 48000); the trailing empty line ends the
    // table.
    ASSERT_TRUE(load_edl(t, edl_head() + table_head(1) + clip_text(1, 96000, 97000, 0, 1000) +
                                clip_text(1, 0, 1000, 0, 1000) + clip_text(1, 48000, 49000, 0, 1000) + "\r\n"));
    const auto c = clips_of(t->project.track_list.head());
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]->play_in, 0);
    EXPECT_EQ(c[1]->play_in, 48000);
    EXPECT_EQ(c[2]->play_in, 96000);
    // Ids follow read order, not position: the line read first (start 96000) has 0, so after
    // sorting the ids read 1, 2, 0.
    EXPECT_EQ(c[0]->clip_id, 1);
    EXPECT_EQ(c[1]->clip_id, 2);
    EXPECT_EQ(c[2]->clip_id, 0);
    EXPECT_EQ(t->project.project_start, 0);
    // The end is the play-out of the latest clip, 97000.
    EXPECT_EQ(t->project.project_end, 97000);
}

TEST(SamplitudeLoad, MarkerTypesAndCdTrackIsrc) {
    const std::string head = edl_head() + crlf({"Markerlist:", "#", "#"});
    TestSession t;
    // Type numbers 0 to 6 are each used once. A quoted token before the name is taken as the ISRC.
    // The empty line ends the list, so the marker after it is never read.
    ASSERT_TRUE(load_edl(t, head + crlf({"        1000       0                      \"zero\"",
                                         "        2000       1       \"ISRC1\" \"with isrc\"",
                                         "        3000       1                      \"no isrc\"",
                                         "        4000       2                      \"sub\"",
                                         "        5000       3                      \"pause\"",
                                         "        6000       4                      \"end\"",
                                         "        7000       5                      \"source\"",
                                         "        8000       6                      \"six\"",
                                         "        9000       0                      \"\"",
                                         "       10000       0                      \"quote\"in\"",
                                         "", "      99999 0 \"after the end\""})));
    std::vector<std::tuple<int64_t, std::string, std::string, std::string>> got;
    for (const markerliste* m : each(t->project.marker_list.head()))
        got.emplace_back(m->position, m->marker_type, m->isrc, m->name);
    // Type 6 has no name and reads as an empty type. An empty name is kept. Quotes inside a name
    // are dropped, so `quote"in` becomes `quotein`.
    EXPECT_EQ(got, (std::vector<std::tuple<int64_t, std::string, std::string, std::string>>{
                       {1000, "Marker", "", "zero"},
                       {2000, "CD Track", "ISRC1", "with isrc"},
                       {3000, "CD Track", "", "no isrc"},
                       {4000, "CD Sub ID", "", "sub"},
                       {5000, "CD Pause", "", "pause"},
                       {6000, "CD End", "", "end"},
                       {7000, "In Source", "", "source"},
                       {8000, "", "", "six"},
                       {9000, "Marker", "", ""},
                       {10000, "Marker", "", "quotein"}}));
}

TEST(SamplitudeLoad, ATableWithoutItsEmptyLineEndsAtTheNextTrack) {
    TestSession t;
    // Track One's table runs straight into Track 2's header, Two ends with an empty line, and
    // Three runs into the curves block.
    ASSERT_TRUE(load_edl(t, edl_head() + table_head(1, "One") + clip_text(1, 0, 100, 0, 100) +
                                clip_text(1, 200, 300, 0, 100) + table_head(2, "Two") + clip_text(1, 0, 50, 0, 50) +
                                "\r\n" + table_head(3, "Three") + clip_text(1, 0, 70, 0, 70) +
                                crlf({"#Volume/Pan curves", "", "Volume for Track 1:", "#", "#", "10 -1.00", "",
                                      "Markerlist:", "#", "#", "5 0 \"m\""})));
    const Project& p = t->project;
    ASSERT_EQ(p.track_count, 3);
    const trackliste* one = p.track_list.head();
    EXPECT_EQ(clips_of(one).size(), 2u);
    EXPECT_EQ(one->next->name, "Two");
    EXPECT_EQ(clips_of(one->next).size(), 1u);
    EXPECT_EQ(one->next->next->name, "Three");
    // The last table runs straight into the curves block.
    EXPECT_EQ(clips_of(one->next->next).size(), 1u);
    ASSERT_NE(one->gain_points, nullptr);
    // A volume of `-1.00` is stored with three decimals as `-1.000`.
    EXPECT_EQ(one->gain_points->value, "-1.000");
    ASSERT_NE(p.marker_list.head(), nullptr);
    EXPECT_EQ(p.marker_list.head()->name, "m");
}

TEST(SamplitudeLoad, MarkersSurviveMissingCurves) {
    TestSession t;
    // Two tables, each ended by an empty line, and then a marker list with no curves block in
    // front of it.
    ASSERT_TRUE(load_edl(t, edl_head() + table_head(1) + clip_text(1, 0, 100, 0, 100) + "\r\n" + table_head(2) +
                                clip_text(1, 0, 100, 0, 100) + "\r\n" + crlf({"Markerlist:", "#", "#", "5 0 \"m\""})));
    EXPECT_EQ(t->project.track_count, 2);
    ASSERT_NE(t->project.marker_list.head(), nullptr);
    EXPECT_EQ(t->project.marker_list.head()->name, "m");
}

TEST(SamplitudeLoad, BreakKeyEndsTheClipTable) {
    TestSession t;
    std::string text = edl_head() + table_head(1);
    // Fifty half-second clips on track 1, then a second track that the break keeps from being
    // read.
    for (int k = 0; k < 50; ++k) text += clip_text(1, k * 1000, k * 1000 + 500, 0, 500);
    text += "\r\n" + table_head(2) + clip_text(1, 0, 500, 0, 500);
    // The host callback runs whenever the reader lets events through. When ten clips have been
    // counted it requests a break.
    t.host.on_process_events = [&] {
        if (t->project.clip_count == 10) t->break_requested = true;
    };
    // A break is not a failure: the load still succeeds, the track keeps its nine clips and no
    // further track is read.
    EXPECT_TRUE(load_edl(t, text));
    EXPECT_TRUE(t->break_requested);
    EXPECT_EQ(t->project.track_count, 1);
    EXPECT_EQ(clips_of(t->project.track_list.head()).size(), 9u);
}

TEST(SamplitudeLoad, ProgressFollowsTheReadPosition) {
    TestSession t;
    std::string text = edl_head() + table_head(1);
    // 400 clips make the read long enough to report progress many times.
    for (int k = 0; k < 400; ++k) text += clip_text(1, k * 1000, k * 1000 + 500, 0, 500);
    ASSERT_TRUE(load_edl(t, text + "\r\n"));
    const auto& v = t.host.progress_values;
    ASSERT_FALSE(v.empty());
    // Progress never goes back, starts under 5 and ends at 98 or above.
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_LT(v.front(), 5);
    EXPECT_GE(v.back(), 98);
}

TEST(SamplitudeLoad, SourceIndexIsTheNumberInFrontOfThePath) {
    // Digits in a long path (a temporary folder, a take number) are not the index.
    TestSession t;
    // The first path holds several digit runs; only the numbers 7 and 12 in front of the quoted
    // paths are indexes.
    const std::string list =
        crlf({"Samplitude EDL File Format Version 1.7", "Title: \"T\"", "Sample Rate: 48000", "Output Channels: 2", "",
              "Source Table Entries: 2", "   7 \"Q:\\rw-test-1234567890\\day 2\\scene 12 take 4.wav\" AUDIO",
              "  12 \"Q:\\b.wav\" AUDIO", ""}) +
        table_head(1) + clip_text(7, 0, 48000, 0, 48000) + clip_text(12, 48000, 96000, 0, 48000);
    ASSERT_TRUE(load_edl(t, list));
    std::vector<int64_t> indexes;
    for (const audioliste* m : each(t->project.media_list.head())) indexes.push_back(m->file_index);
    EXPECT_EQ(indexes, (std::vector<int64_t>{7, 12}));
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    // Clips refer to their sources by those same numbers.
    EXPECT_EQ(clips[0]->source_index, 7);
    EXPECT_EQ(clips[1]->source_index, 12);
}

// ---- Import ----------------------------------------------------------------------------------

std::string import_list(const std::string& rate_lines, int32_t rate = 48000) {
    // A list built from the given header lines: two sources, one track "Imported" with a clip from
    // source 2 at 50000..60000 and one from source 1 at 70000..80000, one volume and one pan point
    // at 50000, and one marker at 55000.
    return rate_lines + crlf({"Output Channels: 2", "", "Source Table Entries: 2", "   1 \"Q:\\imp1.wav\" AUDIO",
                              "   2 \"Q:\\imp2.wav\" AUDIO", "", "Track 1: \"Imported\" Solo: 0 Mute: 0", "#", "#"}) +
           clip_text(2, 50000, 60000, 0, 10000) + clip_text(1, 70000, 80000, 0, 10000) +
           crlf({"", "#Volume/Pan curves", "", "", "Volume for Track 1:", "#", "#", "       50000     -1.00", "",
                 "Pan for Track 1:", "#", "#", "       50000   0.00000", "", "Markerlist:", "#", "#",
                 "       55000       0                      \"imp marker\""});
}

TEST(SamplitudeImport, AppendsMediaTracksCurvesAndMarkersBehindTheProject) {
    TestSession t;
    ASSERT_TRUE(load_edl(t, samplitude_fixture("night_scene_17.edl")));
    Project& p = t->project;
    // An offset of 10000 is set so the import can be seen to subtract it from clip and marker
    // positions.
    p.project_offset = 10000;
    t->options.opt_prefix_import = true;
    // The marker question comes up because the loaded project already has markers.
    t.host.answers.push_back(button_yes);  // mix the markers
    ASSERT_TRUE(import_edl(t, import_list(crlf({"Samplitude EDL File Format Version 1.7", "Software Samplitude",
                                                "Softversion 11", "Title: \"Imp\"", "Sample Rate: 48000"}))));

    EXPECT_EQ(p.import_mode, 1);
    // The project holds 3 files and 2 tracks, so imported indexes start after 3 and imported
    // tracks after 2.
    EXPECT_EQ(p.import_file_index_base, 3);
    EXPECT_EQ(p.import_track_base, 2);
    // The imported list's title does not replace the project name.
    EXPECT_EQ(p.project_name, "Night Scene");
    ASSERT_EQ(p.track_count, 3);
    const trackliste* imported = p.track_list.head()->next->next;
    EXPECT_EQ(imported->name, "Imported");
    EXPECT_EQ(imported->track_number, 3);
    const auto c = clips_of(imported);
    ASSERT_EQ(c.size(), 2u);
    // Indexes follow the project's files; positions lose the project offset.
    EXPECT_EQ(c[0]->source_index, 5);
    EXPECT_EQ(c[0]->source_path, "Q:\\imp2.wav");
    EXPECT_EQ(c[0]->play_in, 40000);
    EXPECT_EQ(c[0]->play_out, 50000);
    EXPECT_EQ(c[1]->source_index, 4);
    // Three loaded files plus two imported ones gives 5.
    EXPECT_EQ(p.media_counter, 5);

    // The curves go to the imported track; the loaded tracks keep theirs.
    ASSERT_NE(imported->gain_points, nullptr);
    // The curve point keeps 50000; the offset is not taken from it.
    EXPECT_EQ(imported->gain_points->position, 50000);
    EXPECT_EQ(imported->gain_points->value, "-1.000");
    EXPECT_EQ(imported->pan_points->value, "100.00000");
    EXPECT_EQ(points(p.track_list.head()->gain_points).size(), 2u);

    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].title, "Attention !");
    EXPECT_EQ(t.host.messages[0].text,
              "Do you want mix markers from imported EDL with markers from loaded EDL?\r\n(With option \"prefix "
              "IMPORT\" imported Markers get the prefix IMPORT.)");
    const markerliste* last = p.marker_list.head();
    while (last->next) last = last->next;
    EXPECT_EQ(last->name, "IMPORT imp marker");
    EXPECT_EQ(last->imported, 1);
    // The marker's 55000 minus the 10000 offset gives 45000, and its index 6 follows the five
    // loaded markers.
    EXPECT_EQ(last->position, 45000);
    EXPECT_EQ(last->marker_index, 6);
}

TEST(SamplitudeImport, NoToTheMarkerQuestionSkipsTheImportedMarkers) {
    TestSession t;
    ASSERT_TRUE(load_edl(t, samplitude_fixture("night_scene_17.edl")));
    // Answering No drops the imported markers, but the track is still imported.
    t.host.answers.push_back(button_no);
    ASSERT_TRUE(import_edl(t, import_list(crlf({"Samplitude EDL File Format Version 1.5", "Title: \"Imp\"",
                                                "Sample Rate: 48000"}))));
    EXPECT_EQ(t->project.marker_count, 5);
    EXPECT_EQ(t->project.track_count, 3);
}

TEST(SamplitudeImport, NoMarkerQuestionWhenTheProjectHasNoMarkers) {
    TestSession t;
    ASSERT_TRUE(load_edl(t, samplitude_fixture("short_15.edl")));
    // The fixture's 44100 Hz is raised to 48000 so the import raises no rate question.
    t->project.project_sample_rate = 48000;
    ASSERT_TRUE(import_edl(t, import_list(crlf({"Samplitude EDL File Format Version 1.5", "Title: \"Imp\"",
                                                "Sample Rate: 48000"}))));
    EXPECT_TRUE(t.host.messages.empty());
    ASSERT_NE(t->project.marker_list.head(), nullptr);
    // With no loaded markers nothing is asked, and the imported marker is added with `imported`
    // set.
    EXPECT_EQ(t->project.marker_list.head()->name, "imp marker");  // no prefix without the option
    EXPECT_EQ(t->project.marker_list.head()->imported, 1);
}

TEST(SamplitudeImport, DifferentSampleRateAsksFirst) {
    const std::string list = import_list(crlf({"Samplitude EDL File Format Version 1.7", "Software Samplitude",
                                               "Softversion 11", "Title: \"Imp\"", "Sample Rate: 44100"}));
    for (const Button answer : {button_yes, button_no}) {
        TestSession t;
        ASSERT_TRUE(load_edl(t, samplitude_fixture("short_15.edl")));
        // A project at 48000 Hz faces a list at 44100, which triggers the yes/no question before
        // anything is read.
        t->project.project_sample_rate = 48000;
        t.host.answers.push_back(answer);
        // Yes continues the import and No ends it with failure; either way import mode has already
        // been set to 1.
        EXPECT_EQ(import_edl(t, list), answer == button_yes);
        ASSERT_GE(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].title, "Attention !");
        EXPECT_EQ(t.host.messages[0].text, "Different samplerate!\r\n\nDo you wish to continue really?");
        EXPECT_EQ(t.host.messages[0].buttons, unsigned{button_yes | button_no});
        EXPECT_EQ(t->project.track_count, answer == button_yes ? 2 : 1);
        EXPECT_EQ(t->project.import_mode, 1);
    }
}

TEST(SamplitudeImport, ReadsTheRateLineBehindAnySoftwareLine) {
    // Our own 1.7 files say "Software Reelwrangler"; their rate line is the fifth as in
    // Samplitude's own files, so importing them asks nothing.
    TestSession t;
    ASSERT_TRUE(load_edl(t, samplitude_fixture("night_scene_17.edl")));
    // The list is saved the way the save command does it, then cut before its markers so no marker
    // question comes up.
    const std::string saved = save_edl(*t);
    ASSERT_TRUE(import_edl(t, saved.substr(0, saved.find("Markerlist:"))));
    EXPECT_TRUE(t.host.messages.empty());
    // Two loaded tracks plus the two saved ones gives 4.
    EXPECT_EQ(t->project.track_count, 4);
}

TEST(SamplitudeImport, WithDummyAudioAMissingFileIsTakenInAsTheDummy) {
    TempDir dir;
    // One channel, 48000 Hz and 4800 frames, which is a tenth of a second of silence.
    dir.write("DUMMY.WAV", wav_bytes(1, 48000, 4800));
    dir.write("real.wav", wav_bytes(1, 48000, 4800));
    TestSession t;
    // `T:` is mapped to the temporary folder so `T:\real.wav` and the dummy file can be found.
    t->volumes.build_volume_table("T:=" + dir.path().string());
    t->dummy_wav_path = "T:\\DUMMY.WAV";
    ASSERT_TRUE(load_edl(t, samplitude_fixture("short_15.edl")));
    t->project.project_sample_rate = 48000;
    t->options.opt_use_dummy_audio = true;
    ASSERT_TRUE(import_edl(t, crlf({"Samplitude EDL File Format Version 1.5", "Title: \"Imp\"", "Sample Rate: 48000",
                                    "Source Table Entries: 2", "   1 \"Q:\\gone.wav\" AUDIO",
                                    "   2 \"T:\\real.wav\" AUDIO", ""})));
    std::vector<std::pair<int64_t, std::string>> media;
    for (const audioliste* m : each(t->project.media_list.head())) media.emplace_back(m->file_index, m->file_path);
    // The missing file takes index 2 under the dummy's path, and the real file follows as 3, after
    // the one loaded file.
    EXPECT_EQ(media, (std::vector<std::pair<int64_t, std::string>>{
                         {1, "Q:\\take.wav"}, {2, "T:\\DUMMY.WAV"}, {3, "T:\\real.wav"}}));
}

TEST(SamplitudeImport, RefusesWhatIsNoSamplitudeList) {
    TestSession t;
    ASSERT_TRUE(load_edl(t, samplitude_fixture("short_15.edl")));
    EXPECT_FALSE(import_edl(t, samplitude_fixture("cmx_list.edl")));
    ASSERT_EQ(t.host.messages.size(), 1u);
    // The import reports the refusal with the same text as the load.
    EXPECT_EQ(t.host.messages[0].text, "This is a CMX EDL!\r\nIO-Error Nr 0");
    EXPECT_EQ(t->project.track_count, 1);
    // The refusal comes before import mode is set, and the loaded project keeps its single track.
    EXPECT_EQ(t->project.import_mode, 0);
}

}  // namespace
}  // namespace rw::test
