/*
 * Tests for project operations, each run on a fresh test::TestSession so no state crosses tests.
 * They cover reset_project, track appending, copying and splitting, the marker track, the
 * counters, the message log, and insert_clip_sorted. Clips form linked lists through next, with
 * prev and clip_id set at insertion. clip_at and clips_of build and read these lists. walk_place
 * is the plain reference walk: insert_clip_sorted must reach the same neighbour even after a
 * track's list is changed by hand and clips_changed is called.
 */
#include "model/project_ops.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/timecode.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

// Follows next from the track's head, so the vector holds the clips in list order for comparing
// names and pointers.
std::vector<eventliste*> clips_of(const trackliste& t) {
    std::vector<eventliste*> out;
    for (eventliste* c = t.clips; c; c = c->next) out.push_back(c);
    return out;
}

// Fills a local eventliste as a template with a 100-sample span and hands it to new_clip. The
// tests then work only with the pointer new_clip returns.
eventliste* clip_at(Project& p, int64_t play_in, const char* name = "") {
    eventliste c;
    c.play_in = play_in;
    c.play_out = play_in + 100;
    c.name = name;
    return new_clip(p, c);
}

// Every field is first set away from its reset value. The checks then split them into those
// reset_project restores and those it keeps, such as the export media list, file and project
// names, multichannel_bytes and next_clip_id.
TEST(ResetProject, SetsTheResetValuesAndKeepsTheKeptOnes) {
    test::TestSession s;
    Project& p = s->project;
    append_track(p);
    p.marker_list.append();
    p.export_media_list.append();
    p.offset_sign = -1;
    p.next_unique_id = 5;
    p.show_timecode = 0;
    p.nuendo_time_divisor = 7;
    p.project_sample_rate = 48000;
    p.import_mode = 1;
    p.loaded_file_name = "D:\\a.edl";
    p.project_name = "Reel 1";
    p.multichannel_bytes = 1234;
    p.next_clip_id = 9;
    s->options.opt_split_stereo = true;
    s->options.opt_save_automation = false;
    s->options.rename_mode = 3;
    s->options.opt_ShowErrorMessages = true;
    s->break_requested = true;

    // The reset also clears break_requested, so a stopped load does not carry its stop into the
    // next one.
    reset_project(*s);

    EXPECT_TRUE(p.track_list.empty());
    EXPECT_TRUE(p.marker_list.empty());
    EXPECT_FALSE(p.export_media_list.empty());
    EXPECT_EQ(p.offset_sign, 1);
    EXPECT_EQ(p.next_unique_id, 300000000);
    EXPECT_EQ(p.show_timecode, 1);
    EXPECT_EQ(p.nuendo_time_divisor, 1);
    EXPECT_EQ(p.project_sample_rate, 0);
    EXPECT_EQ(p.track_count, 0);
    EXPECT_EQ(p.import_mode, 0);
    EXPECT_EQ(p.loaded_file_name, "D:\\a.edl");
    EXPECT_EQ(p.project_name, "Reel 1");
    EXPECT_EQ(p.multichannel_bytes, 1234);
    EXPECT_EQ(p.next_clip_id, 9);
    EXPECT_FALSE(s->options.opt_split_stereo);
    EXPECT_TRUE(s->options.opt_save_automation);
    EXPECT_EQ(s->options.rename_mode, 1);
    // A preference of the user, not of the project: a Load keeps it.
    EXPECT_TRUE(s->options.opt_ShowErrorMessages);
    EXPECT_TRUE(s->options.opt_cycle_marker_to_clips);
    EXPECT_FALSE(s->break_requested);
    // After the reset the counter holds 300000000, and next_id hands out the value one above it.
    EXPECT_EQ(next_id(p), 300000001);
}

// The first track of an empty project gets number 1, a default name built from that number, and
// starts selected, which counts into selected_track_count.
TEST(Tracks, AppendTrackOnAnEmptyProject) {
    test::TestSession s;
    trackliste* t = append_track(s->project);
    EXPECT_EQ(t->name, "Track 1");
    EXPECT_EQ(t->track_number, 1);
    EXPECT_EQ(t->selected, 1);
    EXPECT_EQ(s->project.track_count, 1);
    EXPECT_EQ(s->project.selected_track_count, 1);
    EXPECT_EQ(append_track(s->project)->name, "Track 2");
}

// copy_track appends at the tail, numbers the copy after the two existing tracks, and selects it
// even though the original was not selected. The copy points at the same gain_liste, not a new
// one. Its clips are new objects that keep their names but not their notes, and their prev links
// are rebuilt within the copy.
TEST(Tracks, CopyTrackGoesToTheEndAndSharesTheAutomation) {
    test::TestSession s;
    Project& p = s->project;
    trackliste* a = append_track(p);
    append_track(p);
    a->name = "Dialog";
    a->mute = 1;
    a->text2 = "x";
    a->selected = 0;
    gain_liste* g = &p.gain_pool.emplace_back();
    a->gain_points = g;
    insert_clip_sorted(p, *a, clip_at(p, 10, "one"));
    insert_clip_sorted(p, *a, clip_at(p, 20, "two"));
    a->clips->note = "note";

    trackliste* c = copy_track(p, *a);
    EXPECT_EQ(p.track_list.tail(), c);
    EXPECT_EQ(c->name, "Dialog_COPY");
    EXPECT_EQ(c->track_number, 3);
    EXPECT_EQ(p.track_count, 3);
    EXPECT_EQ(c->selected, 1);
    EXPECT_EQ(c->mute, 1);
    EXPECT_EQ(c->text2, "x");
    EXPECT_EQ(c->gain_points, g);
    auto copies = clips_of(*c);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], a->clips);
    EXPECT_EQ(copies[0]->name, "one");
    EXPECT_EQ(copies[0]->note, "");
    EXPECT_EQ(copies[0]->prev, nullptr);
    EXPECT_EQ(copies[1]->prev, copies[0]);
}

TEST(Tracks, SplitMultichannelFollowsTheChannelChain) {
    test::TestSession s;
    Project& p = s->project;
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    // A four-channel file split into four chained mono files 1 -> 2 -> 3 -> 4.
    for (int i = 1; i <= 4; ++i) {
        audioliste m;
        m.file_index = i;
        m.next_channel_file_index = i < 4 ? i + 1 : 0;
        p.export_media_list.append(m);
    }
    // Only the first track is marked multichannel. The second, later, must survive the split as
    // the fifth track.
    trackliste* t = append_track(p);
    t->name = "Boom";
    t->has_multichannel = 1;
    trackliste* later = append_track(p);
    eventliste* c = clip_at(p, 48000);
    c->multichannel = 1;
    c->source_index = 1;
    insert_clip_sorted(p, *t, c);

    // The split follows the chain from the clip's source_index 1, so it yields one mono track per
    // channel, each with source_index 1 to 4.
    split_multichannel_tracks(*s);

    std::vector<trackliste*> tracks;
    for (trackliste* x : each(p.track_list.head())) tracks.push_back(x);
    ASSERT_EQ(tracks.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tracks[i]->track_number, i + 1);
        EXPECT_EQ(tracks[i]->name, "Boom");
        EXPECT_EQ(tracks[i]->has_multichannel, 0);
        ASSERT_NE(tracks[i]->clips, nullptr);
        EXPECT_EQ(tracks[i]->clips->source_index, i + 1);
    }
    EXPECT_EQ(tracks[4], later);
    EXPECT_EQ(later->track_number, 5);
    EXPECT_EQ(p.track_count, 5);
    EXPECT_EQ(p.selected_track_count, 5);
    // The clip starts at 48000 samples at 48000 Hz, one second, so panel 0 reports it as
    // 00:00:01:00 at 25 frames.
    EXPECT_EQ(s.host.status_texts(0).at(0), "insert track Boom, event at 00:00:01:00");
}

// Builds a marker track from a point marker at 5000 and a cycle marker at 2000 of length 700. The
// clips keep marker-list order, not start order. The point marker gets a fixed 1000-sample span,
// while the cycle marker uses its own length.
TEST(Tracks, MarkerTrackClipsAndProjectRange) {
    test::TestSession s;
    Project& p = s->project;
    markerliste point;
    point.position = 5000;
    point.name = "Hit";
    point.marker_type = "Marker";
    p.marker_list.append(point);
    markerliste cycle;
    cycle.position = 2000;
    cycle.length = 700;
    cycle.name = "Loop";
    cycle.marker_type = "Cycle Marker";
    p.marker_list.append(cycle);
    p.project_start = 9999;

    // Counts the callback, which build_marker_track calls once per clip it creates.
    int linked = 0;
    trackliste* t = build_marker_track(*s, [&](trackliste&, eventliste&) { ++linked; });
    EXPECT_EQ(t->name, "Marker Track 1");
    EXPECT_EQ(linked, 2);
    auto clips = clips_of(*t);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->play_out - clips[0]->play_in, 1000);
    EXPECT_EQ(clips[0]->rec_out, 1000);
    EXPECT_EQ(clips[0]->name, "Hit");
    EXPECT_EQ(clips[0]->fade_in_curve, "\"*default\"");
    EXPECT_EQ(clips[0]->gain_db, "0.00");
    EXPECT_EQ(clips[0]->source_index, 1);
    EXPECT_EQ(clips[1]->play_out, 2700);
    EXPECT_EQ(clips[1]->rec_out, 700);
    EXPECT_EQ(clips[1]->source_index, 2);
    // The range is taken from the clips, so the stored start of 9999 gives way. The start is the
    // cycle marker's 2000, and the end is 5000 + 1000 = 6000.
    EXPECT_EQ(p.project_start, 2000);
    EXPECT_EQ(p.project_end, 6000);
}

// One of two tracks is unselected, and one of three media is offline. media_length_by_index gives
// 0 both for a negative length and for an index that is not in the list.
TEST(Counters, SelectedTracksMediaStatesAndLengths) {
    test::TestSession s;
    Project& p = s->project;
    append_track(p)->selected = 0;
    append_track(p);
    count_selected_tracks(p);
    EXPECT_EQ(p.selected_track_count, 1);

    p.media_list.append()->offline = 1;
    p.media_list.append();
    p.media_list.append();
    count_media_states(p);
    EXPECT_EQ(p.online_file_count, 2);
    EXPECT_EQ(p.offline_file_count, 1);

    audioliste m;
    m.file_index = 7;
    m.length = 500;
    p.export_media_list.append(m);
    m.file_index = 8;
    m.length = -5;
    p.export_media_list.append(m);
    EXPECT_EQ(media_length_by_index(p, 7), 500);
    EXPECT_EQ(media_length_by_index(p, 8), 0);
    EXPECT_EQ(media_length_by_index(p, 9), 0);
}

// Only the message about resampling raises resampled_clips. Each message goes to status panel 2,
// and log_messages keeps them in arrival order.
TEST(MessageLog, ShowsInTheThirdPanelAndMarksResampling) {
    test::TestSession s;
    log_message(*s, "Loading: Edit cleared: Track A");
    EXPECT_EQ(s->project.resampled_clips, 0);
    log_message(*s, "Loading: Resampling at 00:00:01:00");
    EXPECT_EQ(s->project.resampled_clips, 1);
    EXPECT_EQ(s.host.last_status(2), "Loading: Resampling at 00:00:01:00");
    ASSERT_EQ(s->project.log_messages.size(), 2u);
    EXPECT_EQ(s->project.log_messages.head()->name, "Loading: Edit cleared: Track A");
}

// Inserting starts 100, 300, 50, 50, 300, 200 gives c d a f e b. An equal start goes behind an
// equal head (d after c) but in front of an equal later clip (e before b). prev is the neighbour
// found at insertion and is not updated afterwards, so a keeps nullptr although c now precedes it.
// clip_id counts insertions into the track, so f, the sixth, gets 5.
TEST(InsertClipSorted, PlacesPrevAndClipId) {
    test::TestSession s;
    Project& p = s->project;
    trackliste* t = append_track(p);
    eventliste* a = clip_at(p, 100, "a");
    eventliste* b = clip_at(p, 300, "b");
    eventliste* c = clip_at(p, 50, "c");
    eventliste* d = clip_at(p, 50, "d");    // same start as the head: right behind it
    eventliste* e = clip_at(p, 300, "e");   // equal to a later clip: in front of it
    eventliste* f = clip_at(p, 200, "f");
    for (eventliste* x : {a, b, c, d, e, f}) insert_clip_sorted(p, *t, x);

    std::string order;
    for (eventliste* x : clips_of(*t)) order += x->name;
    EXPECT_EQ(order, "cdafeb");
    EXPECT_EQ(a->prev, nullptr);   // the head when it was read
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(c->prev, nullptr);   // became the head; a keeps its prev
    EXPECT_EQ(d->prev, c);
    EXPECT_EQ(e->prev, a);
    EXPECT_EQ(f->prev, a);
    EXPECT_EQ(a->clip_id, 0);
    EXPECT_EQ(f->clip_id, 5);
    // A clip into another, empty track restarts the numbering.
    trackliste* t2 = append_track(p);
    eventliste* g = clip_at(p, 0);
    // The first clip of the second track gets clip_id 0, so the count belongs to each track, not
    // to the project.
    insert_clip_sorted(p, *t2, g);
    EXPECT_EQ(g->clip_id, 0);
}

// The head walk that insert_clip_sorted must agree with.
eventliste* walk_place(const trackliste& t, int64_t play_in) {
    // A clip goes to the head, shown by nullptr, when the list is empty or it starts before the
    // head. Otherwise it goes after the last clip whose successor starts before play_in. With a
    // head at 50 and play_in 50, the head itself is returned.
    if (!t.clips || play_in < t.clips->play_in) return nullptr;
    eventliste* c = t.clips;
    while (c->next && c->next->play_in < play_in) c = c->next;
    return c;
}

TEST(InsertClipSorted, AgreesWithTheHeadWalkOnRandomInput) {
    // The fixed seed makes every run repeat. Starts below 40 across 300 clips force many equal
    // starts.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        test::TestSession s;
        Project& p = s->project;
        trackliste* t = append_track(p);
        for (int i = 0; i < 300; ++i) {
            const int64_t start = static_cast<int64_t>(rng() % 40);
            eventliste* expected_prev = walk_place(*t, start);
            eventliste* c = clip_at(p, start);
            insert_clip_sorted(p, *t, c);
            ASSERT_EQ(c->prev, expected_prev) << "round " << round << " clip " << i;
            // With a neighbour, the new clip must be its next; without one, the new clip must have
            // become the head.
            if (expected_prev) ASSERT_EQ(expected_prev->next, c);
            else ASSERT_EQ(t->clips, c);
            // Now and then the list is changed by hand, as edit clearing does.
            if (i % 50 == 49 && t->clips->next) {
                // Dropping the head by hand invalidates anything remembered about the list.
                // clips_changed announces the change before the next insert.
                t->clips = t->clips->next;
                clips_changed(p, *t);
            }
        }
    }
}

// append_clip adds at the end without sorting. Here the appended starts are already in order, so
// later inserts must still match the walk, including duplicates of 20 and 30.
TEST(InsertClipSorted, AgreesWithTheWalkAfterAppends) {
    test::TestSession s;
    Project& p = s->project;
    trackliste* t = append_track(p);
    for (int64_t x : {10, 20, 20, 30}) append_clip(p, *t, clip_at(p, x));
    for (int64_t x : {20, 5, 30, 25, 40}) {
        SCOPED_TRACE(x);
        eventliste* expected = walk_place(*t, x);
        eventliste* c = clip_at(p, x);
        insert_clip_sorted(p, *t, c);
        EXPECT_EQ(c->prev, expected);
    }
    // An append behind a later start leaves the list unsorted; inserts then follow the walk.
    append_clip(p, *t, clip_at(p, 1));
    // With a start of 1 at the tail, the walk for 35 still gives the position that
    // insert_clip_sorted must choose.
    eventliste* expected = walk_place(*t, 35);
    eventliste* c = clip_at(p, 35);
    insert_clip_sorted(p, *t, c);
    EXPECT_EQ(c->prev, expected);
}

TEST(InsertClipSorted, FallsBackToTheWalkOnAnUnsortedList) {
    test::TestSession s;
    Project& p = s->project;
    trackliste* t = append_track(p);
    for (int64_t x : {10, 20, 30}) insert_clip_sorted(p, *t, clip_at(p, x));
    // Moving the second start to 40 breaks the order. The walk for 35 stops at the head because 40
    // is not below 35.
    t->clips->next->play_in = 40;  // 10, 40, 30: a writer moved a start
    clips_changed(p, *t);
    eventliste* c = clip_at(p, 35);
    eventliste* expected = walk_place(*t, 35);
    insert_clip_sorted(p, *t, c);
    EXPECT_EQ(c->prev, expected);
    EXPECT_EQ(expected, t->clips);
}

}  // namespace
}  // namespace rw
