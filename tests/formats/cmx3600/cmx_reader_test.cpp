// Reading CMX lists: the header, event lines, transitions, channel types, comments, tape lists,
// Import and the media of the clips.

#include <gtest/gtest.h>

#include "cmx_test_support.hpp"
#include "model/timecode.hpp"

namespace rw::test {
namespace {

// Shared minimal list: one non-drop audio cut of reel AX, ten seconds of source 00:00:00:00
// recorded at 01:00:00:00.
const std::string one_cut = cmx_lines({"TITLE: ONE", "FCM: NON-DROP FRAME",
                                       "001  AX       A     C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00"});

// Loaded with the rate chooser's default answer of 48000 Hz and 25 fps. The record in 01:00:00:00
// becomes play_in kHour. The source range 00:00:00:00 to 00:00:10:00 becomes rec_in 0 and rec_out
// 10 s, so play_* are record times and rec_* source times.
TEST(CmxReader, ASingleCutGivesOneTrackAndOneClip) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, one_cut));
    const Project& p = t->project;
    EXPECT_EQ(t.host.rate_requests.at(0).caption, "Select samplerate and framerate:");
    EXPECT_EQ(p.project_name, "ONE");
    EXPECT_EQ(p.edl_version, "CMX3000 Final Cut CMX EDL");
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    ASSERT_EQ(p.track_count, 1);
    const auto clips = clips_of(p.track_list.head());
    EXPECT_EQ(p.track_list.head()->name, "Track 1 A");
    ASSERT_EQ(clips.size(), 1u);
    const eventliste& c = *clips[0];
    EXPECT_EQ(c.play_in, kHour);
    EXPECT_EQ(c.play_out, kHour + 10 * kSecond);
    EXPECT_EQ(c.rec_in, 0);
    EXPECT_EQ(c.rec_out, 10 * kSecond);
    EXPECT_EQ(c.clip_id, 1);
    // A reel without a known file becomes "?:\\" plus the reel name, and its media entry is
    // offline.
    EXPECT_EQ(c.source_path, "?:\\AX");
    EXPECT_EQ(c.gain_db, "0.00");
    EXPECT_EQ(c.fade_in_curve, "\"*default\"");
    EXPECT_EQ(p.project_start, kHour);
    EXPECT_EQ(p.project_end, kHour + 10 * kSecond);
    EXPECT_EQ(p.clip_count, 1);
    EXPECT_EQ(p.hard_cut_count, 1);
    ASSERT_NE(p.media_list.head(), nullptr);
    EXPECT_EQ(p.media_list.head()->orig_file_path, "?:\\AX");
    EXPECT_EQ(p.media_list.head()->media_type, "AUDIO");
    EXPECT_EQ(p.media_list.head()->offline, 1);
    // The clip reaches its media through source_index, which must equal that entry's file_index.
    EXPECT_EQ(c.source_index, p.media_list.head()->file_index);
    EXPECT_TRUE(t.host.unexpected.empty());
}

// A Samplitude list, a text without a title and an empty text are refused, each with its own
// message. Lists are accepted when a TITLE: comes after other lines, when they open with BLOCK, or
// when a UTF-8 byte-order mark stands before the title.
TEST(CmxReader, HeaderRefusals) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // nullptr: read
    };
    const Case cases[] = {
        {"samplitude", "Samplitude EDL File Format Version 1.7\r\nTitle: \"x\"\r\n", "This is a Samplitude EDL!\r\nIO-Error Nr 0"},
        {"no title", "001  AX  A  C  00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\r\n",
         "force CMX EDL Header!\r\nIO-Error Nr 0"},
        {"empty", "", "force CMX EDL Header!\r\nIO-Error Nr 0"},
        {"title later", "some words first\r\nTITLE: x\r\n", nullptr},
        {"block", "BLOCK 1\r\n", nullptr},
        {"byte order mark", "\xEF\xBB\xBFTITLE: bom\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        // The header is checked before the rate chooser: a refused file asks nothing.
        const bool ok = load_cmx(t, c.text);
        EXPECT_EQ(ok, c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(t.host.messages.size(), 1u);
            EXPECT_EQ(t.host.messages[0].text, c.message);
            EXPECT_TRUE(t.host.rate_requests.empty());
            // check_cmx_header on the same text must agree with the refusal of the full load.
            EXPECT_TRUE(check_cmx_header(*t, c.text) == false);
        } else {
            EXPECT_TRUE(t.host.messages.empty());
        }
    }
}

// A nullopt answer stands for cancelling the rate chooser: the load returns false and builds no
// track.
TEST(CmxReader, CancellingTheRateChooserEndsTheLoad) {
    TestSession t;
    t.host.rate_answers.push_back(std::nullopt);
    TextInput in(one_cut);
    EXPECT_FALSE(load_cmx_edl(*t, in));
    EXPECT_EQ(t->project.track_count, 0);
}

// Event 002 is a zero-length cut of X at 01:00:10:00 followed by a 025-frame dissolve to Y. The
// outgoing clip is lengthened by the dissolve and the incoming clip starts at the cut. Both carry
// a 25-frame fade, and the clip_id follows the event number 002.
TEST(CmxReader, TwoLineDissolveBetweenReelsIsACrossfade) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X",
                                       "001  X  A  C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "002  X  A  C        00:00:10:00 00:00:10:00 01:00:10:00 01:00:10:00",
                                       "002  Y  A  D    025 00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00",
                                       "* FROM CLIP NAME: a", "* TO CLIP NAME: b"})));
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    // 01:00:10:00 + 25 frames: the outgoing clip runs past the cut, so the two clips overlap
    // exactly for the dissolve.
    EXPECT_EQ(clips[0]->play_out, kHour + 10 * kSecond + 25 * kFrame);
    EXPECT_EQ(clips[0]->rec_out, 10 * kSecond + 25 * kFrame);
    EXPECT_EQ(clips[0]->fade_out, 25 * kFrame);
    EXPECT_EQ(clips[1]->fade_in, 25 * kFrame);
    EXPECT_EQ(clips[1]->play_in, kHour + 10 * kSecond);
    EXPECT_EQ(clips[1]->play_out, kHour + 20 * kSecond);
    // Y's source in is 00:00:20:00, so the incoming clip's source starts 20 s in while its record
    // starts at the cut.
    EXPECT_EQ(clips[1]->rec_in, 20 * kSecond);
    EXPECT_EQ(clips[1]->source_path, "?:\\Y");
    EXPECT_EQ(clips[1]->prev, clips[0]);
    EXPECT_EQ(clips[1]->clip_id, 2);
    // The FROM and TO names of a transition are one name.
    EXPECT_EQ(clips[1]->name, "a  b");
    // One fade-in for the dissolve and one hard cut for event 001.
    EXPECT_EQ(t->project.fade_in_count, 1);
    EXPECT_EQ(t->project.hard_cut_count, 1);
}

// A dissolve from black gives only the incoming clip, fading in over 25 frames from its source in
// of 00:00:05:00. The black half gives no clip of its own.
TEST(CmxReader, DissolvesFromAndToBlackAreFades) {
    TestSession from;
    ASSERT_TRUE(load_cmx(from, cmx_lines({"TITLE: X",
                                          "001        BL A  C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
                                          "001  X        A  D    025 00:00:05:00 00:00:15:00 01:00:00:00 01:00:10:00"})));
    auto clips = clips_of(from->project.track_list.head());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->fade_in, 25 * kFrame);
    EXPECT_EQ(clips[0]->fade_out, 0u);
    EXPECT_EQ(clips[0]->rec_in, 5 * kSecond);
    EXPECT_EQ(clips[0]->source_path, "?:\\X");

    // A dissolve to black lengthens the outgoing clip by 25 frames and fades it out; black again
    // gives no clip.
    TestSession to;
    ASSERT_TRUE(load_cmx(to, cmx_lines({"TITLE: X",
                                        "001  X  A  C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                        "002  X  A  C        00:00:10:00 00:00:10:00 01:00:10:00 01:00:10:00",
                                        "002  BL A  D    025 00:00:00:00 00:00:01:00 01:00:10:00 01:00:11:00"})));
    clips = clips_of(to->project.track_list.head());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->fade_out, 25 * kFrame);
    EXPECT_EQ(clips[0]->play_out, kHour + 10 * kSecond + 25 * kFrame);
    EXPECT_EQ(to->project.fade_out_count, 1);
}

TEST(CmxReader, TransitionDurationsAndSecondLines) {
    struct Case {
        const char* name;
        const char* second;    // the second half
        uint32_t fade_in;      // of the second clip
        size_t clips;          // on the track
    };
    // At 25 fps the duration "00:00:01:05" is 25 + 5 = 30 frames, and the W001 code's 010 is 10
    // frames.
    const Case cases[] = {
        {"wipe with code and length", "002  Y  A  W001    010 00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00", 10 * kFrame, 2},
        {"duration as timecode", "002  Y  A  D    00:00:01:05 00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00",
         30 * kFrame, 2},
        // Another transition on the second line leaves the clip out of the track.
        {"key", "002  Y  A  K    00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X",
                                           "001  X  A  C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                           "002  X  A  C        00:00:10:00 00:00:10:00 01:00:10:00 01:00:10:00",
                                           c.second})));
        const auto clips = clips_of(t->project.track_list.head());
        ASSERT_EQ(clips.size(), c.clips);
        // Only when the second half yields a clip are the fades checked; the outgoing fade_out
        // must match the incoming fade_in.
        if (c.clips == 2) {
            EXPECT_EQ(clips[1]->fade_in, c.fade_in);
            EXPECT_EQ(clips[0]->fade_out, c.fade_in);
        }
    }
}

// An FCM line between the two halves of event 002 does not break their pairing: the 030-frame
// dissolve still joins X to Y, and event 003 is read after it.
TEST(CmxReader, LinesBetweenTheTwoHalvesOfATransitionArePassedOver) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X",
                                       "001  X  V  C        01:00:03:23 01:00:06:12 01:00:00:00 01:00:02:13",
                                       "002  X  V  C        01:00:06:00 01:00:06:00 01:00:02:13 01:00:02:13",
                                       "FCM: NON-DROP FRAME",
                                       "002  Y  V  D    030 01:00:33:22 01:00:35:04 01:00:02:13 01:00:03:19",
                                       "003  Z  V  C        01:00:00:00 01:00:01:22 01:00:03:19 01:00:05:17"})));
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[1]->fade_in, 30 * kFrame);
    EXPECT_EQ(clips[1]->source_path, "?:\\Y");
    // 01:00:03:19 at 25 fps is kHour + 3 s + 19 frames.
    EXPECT_EQ(clips[2]->play_in, kHour + 3 * kSecond + 19 * kFrame);
}

// Source out 00:00:10:00 lies before source in 23:59:50:00, so it is read as the next day,
// 24:00:10:00. That gives rec_in 23*3600 + 59*60 + 50 = 86390 s and rec_out 86410 s. The 20 s
// source matches the 20 s record, so nothing is resampled or logged.
TEST(CmxReader, SourcePassingMidnightIsReadAsOneDayLater) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "001  X  A  C  23:59:50:00 00:00:10:00 01:00:00:00 01:00:20:00"})));
    const eventliste* c = t->project.track_list.head()->clips;
    EXPECT_EQ(c->rec_in, 86390 * kSecond);
    EXPECT_EQ(c->rec_out, 86410 * kSecond);
    EXPECT_TRUE(t->project.log_messages.empty());  // not resampled
}

TEST(CmxReader, ClipNamesAsFileNames) {
    const std::string text = cmx_lines({"TITLE: X", "001  X  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                        "* FROM CLIP NAME: take7.wav"});
    struct Case {
        bool option;
        const char* name;
        const char* path;
    };
    // With the option the FROM CLIP NAME becomes the path; without it the reel X does. The clip
    // name and the offline media are the same in both cases.
    for (const Case c : {Case{true, "take7.wav", "?:\\take7.wav"}, Case{false, "take7.wav", "?:\\X"}}) {
        SCOPED_TRACE(c.option);
        TestSession t;
        t->options.opt_cmx_useClipnamesAsFilenames = c.option;
        ASSERT_TRUE(load_cmx(t, text));
        const eventliste* clip = t->project.track_list.head()->clips;
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->source_path, c.path);
        EXPECT_EQ(t->project.media_list.head()->orig_file_path, c.path);
        EXPECT_EQ(t->project.media_list.head()->offline, 1);
    }
}

// Every comment kind is tried on one event. Level points on source time are moved onto the record
// line. A VOL line sets the clip gain. A SOURCE FILE line works with or without a space after the
// asterisk, and a later "(NULL)" file does not replace it. A PATCH line is added to the clip name.
TEST(CmxReader, CommentLinesOfAnEvent) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X",
                                       "001  X  A  C  00:00:10:00 00:00:20:00 01:00:00:00 01:00:10:00",
                                       "* AUDIO LEVEL AT 00:00:12:00 IS -6.00 DB",
                                       "* AUDIO LEVEL AT 00:00:15:00 IS -INF DB",
                                       "* A1 VOL = -2.5 DB",
                                       "*SOURCE FILE: D:\\Rec\\take9.wav",
                                       "* SOURCE FILE: (NULL)",
                                       "* FROM CLIP NAME:  Take 9",
                                       "* PATCH X:  FROM SOURCE 1 TO RECORD 3"})));
    const Project& p = t->project;
    const trackliste* track = p.track_list.head();
    const eventliste* c = track->clips;
    EXPECT_EQ(c->gain_db, "-2.5");
    EXPECT_EQ(c->source_path, "D:\\Rec\\take9.wav");
    // The leading spaces of "  Take 9" are dropped, and the PATCH line is appended with its colon
    // written as an underscore.
    EXPECT_EQ(c->name, "Take 9 PATCH X_  FROM SOURCE 1 TO RECORD 3");
    ASSERT_NE(track->gain_points, nullptr);
    // The source in 00:00:10:00 is recorded at 01:00:00:00, so the level at source 00:00:12:00
    // lands at kHour + 2 s, and 00:00:15:00 at kHour + 5 s.
    EXPECT_EQ(track->gain_points->position, kHour + 2 * kSecond);
    EXPECT_EQ(track->gain_points->value, "-6.00");
    ASSERT_NE(track->gain_points->next, nullptr);
    EXPECT_EQ(track->gain_points->next->position, kHour + 5 * kSecond);
    // A level of -INF is stored as "-160".
    EXPECT_EQ(track->gain_points->next->value, "-160");
    EXPECT_EQ(p.automation_point_count, 3);
}

// A CLIP: line names the event before it and gives its path. An EFFECTS line and the "*" line
// after it become the next clip's name. Lines of this kind make edl_version the Media 100 text.
TEST(CmxReader, Media100ClipLinesAndEffects) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "001  X  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "CLIP: dialog.wav",
                                       "002  Y  A  C  00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00",
                                       "EFFECTS NAME IS CROSS DISSOLVE", "* more"})));
    EXPECT_EQ(t->project.edl_version, "CMX3600 MEDIA 100 EDL");
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "dialog.wav");
    EXPECT_EQ(clips[0]->source_path, "?:\\dialog.wav");
    EXPECT_EQ(clips[1]->name, "NAME IS CROSS DISSOLVE more");
}

// One track per distinct type text, in order of first use. An event of type NONE takes the text of
// a channel line that follows it. "AUD  3    " and "AUD  3    4" stay two types. Event 005 has no
// channel line and keeps NONE. The dissolve from black of event 007 lands on the track of its "A
// 3" line.
TEST(CmxReader, OneTrackPerTypeTextAndChannelLinesAfterNone) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X",
                                       "001  R  A     C  00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00",
                                       "002  R  NONE  C  00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00",
                                       "* FROM CLIP NAME: three",
                                       "AUD  3    ",
                                       "003  R  NONE  C  00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00",
                                       "AUD  3    4",
                                       "004  R  A2    C  00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00",
                                       "005  R  NONE  C  00:00:00:00 00:00:01:00 01:00:01:00 01:00:02:00",
                                       "006  R  A     C  00:00:01:00 00:00:02:00 01:00:01:00 01:00:02:00",
                                       "007        BL NONE   C        00:00:00:00 00:00:00:00 01:00:05:00 01:00:05:00",
                                       "007         1 NONE   D    025 00:00:00:00 00:00:10:00 01:00:05:00 01:00:15:00",
                                       "A  3",
                                       "* FROM CLIP NAME: faded"})));
    std::vector<std::string> names;
    for (const trackliste* tr : tracks_of(t->project)) names.push_back(tr->name);
    // An event without a channel line before the next event keeps NONE.
    EXPECT_EQ(names, (std::vector<std::string>{"Track 1 A", "Track 2 AUD 3", "Track 3 AUD 3    4", "Track 4 A2",
                                               "Track 5 NONE", "Track 6 A 3"}));
    // Events 001 and 006 are both type A, so the first track holds two clips.
    EXPECT_EQ(clips_of(tracks_of(t->project)[0]).size(), 2u);
    EXPECT_EQ(clips_of(tracks_of(t->project)[1])[0]->name, "three");
    EXPECT_EQ(clips_of(tracks_of(t->project)[5])[0]->fade_in, 25 * kFrame);
}

TEST(CmxReader, ReelIsClipGivesTheFile) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "001  AX  AA  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "REEL AX IS CLIP D:\\Sound\\take 1.wav"})));
    // The path after IS CLIP is taken whole, including its space.
    EXPECT_EQ(t->project.track_list.head()->clips->source_path, "D:\\Sound\\take 1.wav");
}

// Two cuts with the same number are both read. The first gets the "_source tape_" name, and
// clip_count counts the event only once.
TEST(CmxReader, TheSameEventNumberAgain) {
    TestSession cut;
    ASSERT_TRUE(load_cmx(cut, cmx_lines({"TITLE: X", "001  X  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                         "001  Y  A  C  00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00"})));
    auto clips = clips_of(cut->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "_source tape_ X");
    EXPECT_EQ(cut->project.clip_count, 1);

    // A key's second line is passed over.
    TestSession key;
    // For a key, the second line of the event is passed over, so only X and the next event Z give
    // clips.
    ASSERT_TRUE(load_cmx(key, cmx_lines({"TITLE: X",
                                         "001  X  A  K    B   00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                         "001  Y  A  K    O   00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00",
                                         "002  Z  A  C  00:00:00:00 00:00:10:00 01:00:20:00 01:00:30:00"})));
    clips = clips_of(key->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->source_path, "?:\\X");
    EXPECT_EQ(clips[1]->source_path, "?:\\Z");
}

// Each AUDIO GAIN line becomes a volume point at its record time, written with three decimals. A
// comma decimal such as "7,5" is read as 7.5, which also becomes the project's highest automation
// gain. The lines do not end event 001, and the next event is still read.
TEST(CmxReader, GainLinesAreVolumePoints) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "001  X  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "AUDIO GAIN IS -3 DB AT 01:00:01:00", "AUDIO GAIN IS 7,5 DB AT 01:00:02:00",
                                       "002  X  A  C  00:00:10:00 00:00:20:00 01:00:10:00 01:00:20:00"})));
    const trackliste* track = t->project.track_list.head();
    ASSERT_NE(track->gain_points, nullptr);
    EXPECT_EQ(track->gain_points->value, "-3.000");
    EXPECT_EQ(track->gain_points->position, kHour + kSecond);
    ASSERT_NE(track->gain_points->next, nullptr);
    EXPECT_EQ(track->gain_points->next->value, "7.500");
    EXPECT_EQ(t->project.max_automation_gain_db, 7.5);
    EXPECT_EQ(clips_of(track).size(), 2u);
}

TEST(CmxReader, VideoEventsAreCycleMarkersInOrderOfPosition) {
    const std::string text = cmx_lines({"TITLE: X", "001  X  V  C  00:00:00:00 00:00:02:00 01:00:10:00 01:00:12:00",
                                        "* FROM CLIP NAME: late", "002  Y  V  C  00:00:00:00 00:00:03:00 01:00:00:00 01:00:03:00",
                                        "* FROM CLIP NAME: early", "003  Z  V  C  00:00:00:00 00:00:01:00 01:00:05:00 01:00:06:00",
                                        "* FROM CLIP NAME: \"middle\""});
    struct Case {
        bool markers, dummy_audio;
        size_t marker_count, clip_count;
    };
    // Three cases: markers and dummy audio clips both on; markers off; dummy audio off. The last
    // keeps the markers but leaves one clip on the track.
    for (const Case c : {Case{true, true, 3, 3}, Case{false, true, 0, 3}, Case{true, false, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.markers << c.dummy_audio);
        TestSession t;
        // The records run 01:00:10:00, 01:00:00:00, 01:00:05:00 in file order; the markers must
        // come out early, middle, late.
        t->options.opt_edit_clear = false;  // the clips are out of order, which edit clearing would thin out
        t->options.opt_cmx_set_marker = c.markers;
        t->options.opt_cmx_set_audioclip = c.dummy_audio;
        ASSERT_TRUE(load_cmx(t, text));
        EXPECT_EQ(clips_of(t->project.track_list.head()).size(), c.clip_count);
        const auto m = markers_of(t->project);
        ASSERT_EQ(m.size(), c.marker_count);
        if (m.empty()) continue;
        EXPECT_EQ(m[0]->name, "early");
        // The index is 2 although this marker sorts first, so it follows the event (002) and not
        // the sorted order.
        EXPECT_EQ(m[0]->marker_index, 2);
        EXPECT_EQ(m[0]->position, kHour);
        EXPECT_EQ(m[0]->length, 3 * kSecond);
        EXPECT_EQ(m[0]->marker_type, "Cycle Marker");
        // The quotes around "middle" in the comment are dropped from the marker name.
        EXPECT_EQ(m[1]->name, "middle");
        EXPECT_EQ(m[2]->name, "late");
    }
}

// A 5 s source on a 10 s record makes one "Resampling" log line. The line holds the track name,
// the media index, the path, the record in and 240000, which equals the 5 s source at 48000 Hz.
TEST(CmxReader, ResampledClipsAreLogged) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "001  X  A  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:10:00"})));
    ASSERT_EQ(t->project.log_messages.size(), 1u);
    const eventliste* c = t->project.track_list.head()->clips;
    EXPECT_EQ(t->project.log_messages.head()->name,
              "Loading: Resampling in Track Track 1 A " + std::to_string(c->source_index) + " ?:\\X 01:00:00:00 240000");
    // Without a BWF time stamp of its file the clip keeps its record length.
    EXPECT_EQ(c->play_out, kHour + 10 * kSecond);
}

// Events whose source in and out are both 00:00:00:00 play for their record length. The second
// event's 01:01:50:00 is kHour + 110 s and lasts 1 s. One log message covers both events.
TEST(CmxReader, AnEmptySourceRangePlaysForTheRecordLength) {
    // Avid lists media without timecode with 00:00:00:00 as source in and out.
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X",
                                       "001  EFA.MOV  A3    C        00:00:00:00 00:00:00:00 01:01:43:20 01:01:48:17",
                                       "002  EFA.MOV  A3    C        00:00:00:00 00:00:00:00 01:01:50:00 01:01:51:00"})));
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->rec_out - clips[0]->rec_in, clips[0]->play_out - clips[0]->play_in);
    EXPECT_EQ(clips[1]->play_in, kHour + 110 * kSecond);
    EXPECT_EQ(clips[1]->play_out, kHour + 111 * kSecond);
    ASSERT_EQ(t->project.log_messages.size(), 1u);
    EXPECT_NE(t->project.log_messages.head()->name.find("2 events without a source range"), std::string::npos);
}

// Three tape-list forms map reels to files: FIXREEL lines before the events, ">>> SOURCE" lines
// after them, and a "=> TAPES" block whose "->" line pairs file= reel. Each form is honoured only
// with the source-table option, and reels without an entry keep their "?:\\" reel path. Media
// entries appear in the order of the events.
TEST(CmxReader, TapeLists) {
    const std::string events = cmx_lines({"001  001  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                          "002  R2   A  C  00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00",
                                          "003  R3   A  C  00:00:00:00 00:00:10:00 01:00:20:00 01:00:30:00"});
    struct Case {
        const char* name;
        std::string text;
        bool source_table;
        std::vector<std::string> paths;  // media_list in order
    };
    const Case cases[] = {
        {"fixreel", cmx_lines({"TITLE: X", "FIXREEL: 001 \"TAKE1\" x"}) + events, true,
         {"TAKE1.wav", "?:\\R2", "?:\\R3"}},
        {">>>", cmx_lines({"TITLE: X"}) + events + cmx_lines({">>> SOURCE R2 R2_take.wav", ">>> SOURCE R3 D:\\a\\R3.wav"}),
         true, {"?:\\001", "R2_take.wav", "D:\\a\\R3.wav"}},
        {"=>", cmx_lines({"TITLE: X"}) + events + cmx_lines({"=> TAPES", "one", "two", "-> new2.wav= R2 new3.wav= R3"}),
         true, {"?:\\001", "new2.wav", "new3.wav"}},
        {"without the source table", cmx_lines({"TITLE: X"}) + events + cmx_lines({">>> SOURCE R2 R2_take.wav"}), false,
         {"?:\\001", "?:\\R2", "?:\\R3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->options.opt_cmx_set_useSourcetable = c.source_table;
        ASSERT_TRUE(load_cmx(t, c.text));
        std::vector<std::string> paths;
        for (const audioliste* m : each(t->project.media_list.head())) paths.push_back(m->file_path);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(count_clips(t->project), 3);
    }
}

// The event's reel 002 resolves through the second FIXREEL line to TAKE2.wav. Both FIXREEL entries
// make media entries although only one is used.
TEST(CmxReader, FixreelNumbersTheReels) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "FIXREEL: 001 TAKE1", "FIXREEL: 002 TAKE2",
                                       "001  002  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00"})));
    const eventliste* c = t->project.track_list.head()->clips;
    const audioliste* m = t->project.media_index.find_by_file_index(t->project.media_list, c->source_index);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->file_path, "TAKE2.wav");
    EXPECT_EQ(t->project.media_list.size(), 2u);
}

// With original audio off, every clip points at a single media entry for the dummy file, whatever
// its reel.
TEST(CmxReader, WithoutOriginalAudioEveryClipPlaysTheDummyFile) {
    TestSession t;
    t->dummy_wav_path = "Q:\\Program\\DUMMY.WAV";
    t->options.opt_cmx_set_origin_audio = false;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", "001  R1  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "002  R2  A  C  00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00"})));
    ASSERT_EQ(t->project.media_list.size(), 1u);
    EXPECT_EQ(t->project.media_list.head()->file_path, "Q:\\Program\\DUMMY.WAV");
    for (const eventliste* c : clips_of(t->project.track_list.head())) EXPECT_EQ(c->source_index, 1);
}

// The volume table maps T: onto the fixtures' audio folder, so the source file is found and
// online. With the BWF option, source times are taken relative to the file's one-hour time
// reference: 01:00:00:10 becomes 10 frames. Without it, they stay absolute at kHour + 10 frames.
TEST(CmxReader, SourceTimesAreBwfTimeStamps) {
    // The file's time reference is one hour (172800000 samples at 48 kHz).
    const std::string text = cmx_lines({"TITLE: X", "001  R  A  C  01:00:00:10 01:00:10:00 02:00:00:00 02:00:09:15",
                                        "* SOURCE FILE: T:\\ffmpeg_bwf_48k_stereo.wav"});
    for (bool bwf : {true, false}) {
        SCOPED_TRACE(bwf);
        TestSession s;
        s->volumes.build_volume_table(std::string("T:=") + RW_FIXTURES + "/audio");
        s->options.opt_CMX_SAVE_WITH_BWFTC = bwf;
        ASSERT_TRUE(load_cmx(s, text));
        ASSERT_EQ(s->project.media_list.head()->offline, 0);
        EXPECT_EQ(s->project.media_list.head()->time_reference, kHour);
        const eventliste* c = s->project.track_list.head()->clips;
        EXPECT_EQ(c->rec_in, (bwf ? 0 : kHour) + 10 * kFrame);
        EXPECT_EQ(c->rec_out, (bwf ? 0 : kHour) + 10 * kSecond);
    }
}

// A 5 s source on a 10 s record of a found BWF file takes its source length, so play_out is
// 02:00:05:00. One resampling line is logged.
TEST(CmxReader, AResampledClipOnABwfFileTakesItsSourceLength) {
    struct Case {
        const char* source;  // in and out
        int64_t rec_in, rec_out;
    };
    // The source in lies a second before the file's time stamp: the clip starts at the file.
    for (const Case c : {Case{"01:00:00:00 01:00:05:00", 0, 5 * kSecond},
                         Case{"00:59:59:00 01:00:04:00", 0, 5 * kSecond}}) {
        SCOPED_TRACE(c.source);
        TestSession t;
        t->volumes.build_volume_table(std::string("T:=") + RW_FIXTURES + "/audio");
        ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: X", std::string("001  R  A  C  ") + c.source + " 02:00:00:00 02:00:10:00",
                                           "* SOURCE FILE: T:\\ffmpeg_bwf_48k_stereo.wav"})));
        const eventliste* clip = t->project.track_list.head()->clips;
        EXPECT_EQ(clip->rec_in, c.rec_in);
        EXPECT_EQ(clip->rec_out, c.rec_out);
        EXPECT_EQ(clip->play_out, 2 * kHour + 5 * kSecond);
        EXPECT_EQ(t->project.log_messages.size(), 1u);
    }
}

// A list imported into a loaded project appends its tracks without asking for rates again. Type A
// gets a new track 3 beside the existing one. import_track_base is the two tracks there before the
// import.
TEST(CmxReader, ImportAppendsTracksAndMarkersAtTheProjectOffset) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: FIRST", "001  X  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "002  V1 V  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00"})));
    t->project.project_offset = kHour;
    t->options.opt_prefix_import = true;
    ASSERT_TRUE(import_cmx(t, cmx_lines({"TITLE: SECOND",
                                         "001  Y  A  C  00:00:00:00 00:00:10:00 01:00:05:00 01:00:15:00",
                                         "* FROM CLIP NAME: imported"})));
    const Project& p = t->project;
    EXPECT_EQ(t.host.rate_requests.size(), 1u);  // the project has its rates
    EXPECT_EQ(p.project_name, "FIRST");
    EXPECT_EQ(p.import_mode, 1);
    EXPECT_EQ(p.import_track_base, 2);
    ASSERT_EQ(p.track_count, 3);
    const trackliste* third = tracks_of(p)[2];
    EXPECT_EQ(third->name, "Track 3 A");  // a new track even for a type the project has
    ASSERT_EQ(clips_of(third).size(), 1u);
    // Stored without the offset, so that it shows where the list puts it.
    EXPECT_EQ(third->clips->play_in, 5 * kSecond);
    // 01:00:05:00 less the one-hour offset is 5 s, which also becomes the project start.
    EXPECT_EQ(p.project_start, 5 * kSecond);
}

// An imported video event becomes a marker flagged as imported, with the "IMPORT " prefix. It
// sorts before the loaded one because 00:59:00:00 precedes 01:00:00:00.
TEST(CmxReader, ImportedVideoEventsAreMarkedAndPrefixed) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: FIRST", "001  V1 V  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "* FROM CLIP NAME: loaded"})));
    t->options.opt_prefix_import = true;
    ASSERT_TRUE(import_cmx(t, cmx_lines({"TITLE: SECOND", "001  V2 V  C  00:00:00:00 00:00:05:00 00:59:00:00 00:59:05:00",
                                         "* FROM CLIP NAME: shot"})));
    const auto m = markers_of(t->project);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]->name, "IMPORT shot");
    EXPECT_EQ(m[0]->imported, 1);
    EXPECT_EQ(m[1]->name, "loaded");
    EXPECT_EQ(m[1]->imported, 0);
}

TEST(CmxReader, ImportAsksForRatesOnlyWhenBothAreMissing) {
    struct Case {
        int32_t rate, fps;
        size_t questions;
    };
    // The chooser shows only without a frame rate; a frame rate without a sample rate goes on
    // with the tolerant 48000 Hz.
    for (const Case c : {Case{0, 0, 1}, Case{0, 25, 0}, Case{48000, 25, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.fps);
        TestSession t;
        t->project.project_sample_rate = c.rate;
        t->project.project_frame_rate = c.fps;
        // An answer is queued only for the case that expects the chooser, so an unexpected
        // question finds none.
        if (c.questions) t.host.rate_answers.push_back(Rates{48000, 25});
        ASSERT_TRUE(import_cmx(t, one_cut));
        EXPECT_EQ(t.host.rate_requests.size(), c.questions);
        EXPECT_EQ(t->project.track_list.head()->clips->play_out - t->project.track_list.head()->clips->play_in,
                  10 * kSecond);
    }
}

}  // namespace
}  // namespace rw::test
