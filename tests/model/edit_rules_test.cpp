/*
 * Checks the clip rules on one track, named A, in a 48 kHz, 25 fps project built by the fixture.
 * clear_edits removes stacked clips, such as one lying inside the clip before it, but never the
 * last clip of a track. It moves each removed clip to removed_clips, logs it, and marks clips and
 * tracks that use multichannel media. auto_fade spreads a hard cut into a crossfade centred on the
 * cut when the source has room. Other tests cover the largest gains, oversized fades, gain presets
 * and the one-time resampling warning.
 */
#include "model/edit_rules.hpp"

#include <gtest/gtest.h>

#include "model/project_ops.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

class EditRules : public ::testing::Test {
protected:
    void SetUp() override {
        s->project.project_sample_rate = 48000;
        s->project.project_frame_rate = 25;
        track = append_track(s->project);
        track->name = "A";
    }
    // rec_out is set so that source length equals timeline length. source_index picks the media
    // entry whose file_index matches, and insert_clip_sorted places the clip by its position.
    eventliste* add(int64_t play_in, int64_t play_out, int64_t rec_in = 0, int64_t index = 1) {
        eventliste c;
        c.play_in = play_in;
        c.play_out = play_out;
        c.rec_in = rec_in;
        c.rec_out = rec_in + (play_out - play_in);
        c.source_index = index;
        c.source_path = "D:\\a.wav";
        eventliste* clip = new_clip(s->project, c);
        insert_clip_sorted(s->project, *track, clip);
        return clip;
    }
    // Gives the track's clips in list order, for comparing whole sequences.
    std::vector<eventliste*> clips() const {
        std::vector<eventliste*> out;
        for (eventliste* c : each(track->clips)) out.push_back(c);
        return out;
    }
    test::TestSession s;
    trackliste* track = nullptr;
};

TEST_F(EditRules, ClearsAStackedClipThatIsNotTheLast) {
    eventliste* first = add(1000, 9000);
    eventliste* stacked = add(1000, 5000);  // same start, ends earlier: goes behind the head
    eventliste* last = add(20000, 30000);
    clear_edits(*s);
    EXPECT_EQ(clips(), (std::vector<eventliste*>{first, last}));
    // After the stacked clip is cleared, the clip at 20000 links back to the first clip.
    EXPECT_EQ(last->prev, first);
    ASSERT_EQ(s->project.removed_clips.size(), 1u);
    EXPECT_EQ(s->project.removed_clips.head()->play_out, 5000);
    ASSERT_EQ(s->project.log_messages.size(), 1u);
    // play_in 1000 is about 20.8 ms at 48 kHz, under one 40 ms frame at 25 fps, so the timecode is
    // 00:00:00:00.
    EXPECT_EQ(s->project.log_messages.head()->name, "Loading: Edit cleared: Track A 1D:\\a.wav at 00:00:00:00");
    (void)stacked;
}

TEST_F(EditRules, KeepsEverythingWithEditClearOffAndNeverClearsTheLast) {
    add(1000, 9000);
    add(1000, 5000);
    // With the option off nothing is cleared, even though a stacked pair is present.
    s->options.opt_edit_clear = false;
    clear_edits(*s);
    EXPECT_EQ(clips().size(), 2u);

    s->options.opt_edit_clear = true;
    clear_edits(*s);  // the stacked clip is the last of its track
    EXPECT_EQ(clips().size(), 2u);
    EXPECT_TRUE(s->project.removed_clips.empty());
}

TEST_F(EditRules, AClipAtZeroIsClearedOnlyWhenAnotherFollows) {
    // A clip at 0 with zero length stays while it is alone, and it goes once a clip follows.
    eventliste* zero = add(0, 0);
    clear_edits(*s);
    EXPECT_EQ(clips().size(), 1u);
    eventliste* next = add(100, 200);
    clear_edits(*s);
    EXPECT_EQ(clips(), (std::vector<eventliste*>{next}));
    (void)zero;
}

TEST_F(EditRules, ClearingLosesNoClipStandingBetweenPrevAndTheClip) {
    // b and c are both read behind a; c stands in front of b, so b's prev (a) is not the clip in
    // front of it. Clearing b must keep c.
    eventliste* a = add(0, 10000);
    eventliste* b = add(5000, 8000);
    eventliste* c = add(5000, 12000);
    eventliste* d = add(20000, 21000);
    // b and c both start at 5000, and c ends later, so c comes in front of b.
    EXPECT_EQ(clips(), (std::vector<eventliste*>{a, c, b, d}));
    clear_edits(*s);
    // b lies inside its prev a and goes; c ends after a and stays.
    EXPECT_EQ(clips(), (std::vector<eventliste*>{a, c, d}));
    // d's prev is a, not c, which stands before it in the list.
    EXPECT_EQ(d->prev, a);
    EXPECT_EQ(s->project.removed_clips.size(), 1u);
    // A later insert still finds its place in the cleared list.
    eventliste* e = add(15000, 16000);
    EXPECT_EQ(clips(), (std::vector<eventliste*>{a, c, e, d}));
}

TEST_F(EditRules, MarksMultichannelClipsAndTracks) {
    audioliste m;
    m.file_index = 2;
    m.multichannel = 1;
    s->project.media_list.append(m);
    // Only clips whose source_index is 2 match the multichannel entry. Two such clips on one track
    // count as one multichannel track.
    add(0, 100, 0, 1);
    eventliste* multi = add(200, 300, 0, 2);
    add(400, 500, 0, 2);
    clear_edits(*s);
    EXPECT_EQ(multi->multichannel, 1);
    EXPECT_EQ(track->has_multichannel, 1);
    EXPECT_EQ(s->project.multichannel_track_count, 1);
}

TEST_F(EditRules, AutoFadeTurnsAHardCutIntoACentredCrossfade) {
    // The default fade is 480 samples, 10 ms at 48 kHz. Half of it, h = 240, goes on each side of
    // the cut at 96000: left's play_out and rec_out grow by 240, and right's play_in and rec_in
    // move back by 240.
    eventliste* left = add(48000, 96000, 48000);
    eventliste* right = add(96000, 144000, 96000);
    auto_fade(*s, *left);
    auto_fade(*s, *right);
    EXPECT_EQ(left->fade_out, 480u);
    EXPECT_EQ(left->play_out, 96000 + 240);
    EXPECT_EQ(left->rec_out, 96000 + 240);
    EXPECT_EQ(left->fade_out_shape, 100);
    EXPECT_EQ(right->fade_in, 480u);
    EXPECT_EQ(right->play_in, 96000 - 240);
    EXPECT_EQ(right->rec_in, 96000 - 240);
    // A second pass changes nothing.
    const auto before = *right;
    auto_fade(*s, *right);
    EXPECT_EQ(right->play_in, before.play_in);
    EXPECT_EQ(right->fade_out, before.fade_out);
}

TEST_F(EditRules, AutoFadeKeepsHardCutsWithoutSourceToGrowInto) {
    eventliste* left = add(0, 96000, 0);
    // Left has rec_in 0 and right has rec_in 100, so neither can move back by h. Both cuts stay
    // hard.
    eventliste* right = add(96000, 144000, 100);  // rec_in 100 < h = 240
    auto_fade(*s, *left);
    auto_fade(*s, *right);
    EXPECT_EQ(left->fade_in, 0u);   // rec_in 0
    EXPECT_EQ(left->fade_out, 0u);  // the successor gets no fade-in
    EXPECT_EQ(right->fade_in, 0u);

    // A clip that reaches the end of its media file gets no fade-out.
    audioliste m;
    m.file_index = 5;
    m.length = 48000 + 200;
    s->project.export_media_list.append(m);
    eventliste* end = add(200000, 248000, 0, 5);
    // These overrides leave rec_out 100 samples short of the 48200-sample media length, fewer than
    // h = 240.
    end->rec_in = 200;
    end->rec_out = 48200 - 100;
    auto_fade(*s, *end);
    EXPECT_EQ(end->fade_out, 0u);
    EXPECT_EQ(end->fade_in, 0u);  // rec_in 200 is not above h
}

TEST_F(EditRules, AutoFadeLengthRoundsAndIsOffWithTheOption) {
    s->project.project_sample_rate = 44100;
    // 11 ms at 44.1 kHz is 485.1 samples, which rounds to 485. Half of it is 242, so play_in moves
    // back by 242.
    s->options.opt_autofadetime = 11;  // 485.1 samples
    s->options.opt_autofadekurve = -100;
    eventliste* c = add(100000, 200000, 100000);
    auto_fade(*s, *c);
    EXPECT_EQ(c->fade_in, 485u);
    EXPECT_EQ(c->play_in, 100000 - 242);
    EXPECT_EQ(c->fade_in_shape, -100);

    s->options.opt_autofade = false;
    eventliste* d = add(300000, 400000, 100000);
    auto_fade(*s, *d);
    EXPECT_EQ(d->fade_in, 0u);
}

TEST_F(EditRules, LargestGainsOversizedFadesAndPresets) {
    // Gains are parsed from text with either '.' or ',' as the decimal mark, and only the largest
    // is kept. A negative gain leaves the starting 0.
    note_clip_gain(*s, "-3.5");
    EXPECT_EQ(s->project.max_clip_gain_db, 0);
    note_clip_gain(*s, "9,25");
    note_clip_gain(*s, "4");
    EXPECT_DOUBLE_EQ(s->project.max_clip_gain_db, 9.25);
    note_automation_gain(*s, "6.5");
    EXPECT_DOUBLE_EQ(s->project.max_automation_gain_db, 6.5);

    eventliste c;
    c.play_in = 0;
    c.play_out = 100;
    // A 100-sample fade on a 100-sample clip is not counted, and a 101-sample fade is.
    count_oversized_fade(*s, 100, c);
    count_oversized_fade(*s, 101, c);
    EXPECT_EQ(s->project.oversized_fade_count, 1);

    EXPECT_EQ(gain_reduction_preset(6.0), 0);
    // 9.0 gives 3 and 40.0 gives 20. 6.5 rounds to 6 and gives 0.
    EXPECT_EQ(gain_reduction_preset(9.0), 3);
    EXPECT_EQ(gain_reduction_preset(6.5), 0);   // round half to even: 6
    EXPECT_EQ(gain_reduction_preset(40.0), 20);
}

TEST_F(EditRules, ResamplingWarningShowsOnceAndPointsAtTheLog) {
    log_message(*s, "Loading: Resampling at 00:00:01:00");
    resampling_warning(*s);
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].title, "Resampling Error!");
    EXPECT_EQ(s.host.messages[0].text, "Several clips are resampled. Force framerate or EDL!");
    EXPECT_EQ(s.host.last_status(2), "see logfile!");
    // A second call adds no further message box.
    resampling_warning(*s);
    EXPECT_EQ(s.host.messages.size(), 1u);
}

}  // namespace
}  // namespace rw
