// Writing CMX lists: event lines, channel codes, dissolves and fades, overlaps and gaps, BWF
// source times, the cycle-marker list, and the round trip through the reader.

#include <gtest/gtest.h>

#include <map>

#include "cmx_test_support.hpp"

namespace rw::test {
namespace {

// A session as the CMX save leaves it before writing: every used file is exported, offline or not.
void prepare_save(TestSession& t) { t->options.opt_export_Only_Used_Files = false; }

// Walks k links from the head of the track list, so k = 8 gives the ninth track; it returns null
// when the list has k tracks or fewer, and callers here dereference the result without a check.
trackliste* track_at(TestSession& t, size_t k) {
    trackliste* track = t->project.track_list.head();
    while (track && k--) track = track->next;
    return track;
}

TEST(CmxWriter, ACutWithItsCommentLines) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: W", "001  R1  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "* FROM CLIP NAME: one"})));
    prepare_save(t);
    // With the default options the expected text has three changes from the input: the reel column
    // holds 1 where the input had R1, the columns are padded to fixed widths, and a SOURCE FILE
    // comment line carrying the input's reel follows the clip name.
    EXPECT_EQ(save_cmx(*t), cmx_lines({"TITLE: W",
                                       "001       1 A      C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "* FROM CLIP NAME: one", "* SOURCE FILE: ?:\\R1"}));
    // Turning the option off drops only the SOURCE FILE line, which leaves the title, the event
    // and the clip name: three lines.
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    EXPECT_EQ(lines_of(save_cmx(*t)).size(), 3u);
    // The save is expected to leave this text as the host's latest status in slot 0.
    EXPECT_EQ(t.host.last_status(0), "reset list ...");
}

// Nine tracks "A", "A2" ... "A9", one clip each, track k at k seconds.
std::string nine_tracks() {
    // Builds the list as one string with CR LF endings, like cmx_lines. The 128-byte buffer is
    // ample: at most two digits reach each %d or %02d, and the type is at most two characters.
    std::string text = "TITLE: NINE\r\n";
    for (int k = 1; k <= 9; ++k) {
        // k = 1 gives "A" and k = 3 gives "A3". For k = 3 the event line reads "003  R3  A3  C
        // 00:00:00:00 00:00:01:00 01:00:03:00 01:00:04:00".
        const std::string type = k == 1 ? "A" : "A" + std::to_string(k);
        char line[128];
        std::snprintf(line, sizeof line, "%03d  R%d  %s  C  00:00:00:00 00:00:01:00 01:00:%02d:00 01:00:%02d:00\r\n", k, k,
                      type.c_str(), k, k + 1);
        text += line;
        text += "* FROM CLIP NAME: c" + std::to_string(k) + "\r\n";
    }
    return text;
}

TEST(CmxWriter, EightChannelsWithTheirCodes) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, nine_tracks()));
    prepare_save(t);
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    // Deselecting the ninth track keeps the channel count at eight, the number this test expects
    // the writer to accept without a message.
    track_at(t, 8)->selected = 0;  // the ninth stays out
    const auto lines = lines_of(save_cmx(*t));
    // Channels 1 and 2 are written as A and A2. Channels 3 to 8 are written as NONE with an extra
    // line after the event, in which the channel digit stands further to the right for each higher
    // channel.
    const std::vector<std::string> expected = {
        "TITLE: NINE",
        "001       1 A      C        00:00:00:00 00:00:01:00 01:00:01:00 01:00:02:00", "* FROM CLIP NAME: c1",
        "002       2 A2     C        00:00:00:00 00:00:01:00 01:00:02:00 01:00:03:00", "* FROM CLIP NAME: c2",
        "003       3 NONE   C        00:00:00:00 00:00:01:00 01:00:03:00 01:00:04:00", "A  3", "* FROM CLIP NAME: c3",
        "004       4 NONE   C        00:00:00:00 00:00:01:00 01:00:04:00 01:00:05:00", "A     4", "* FROM CLIP NAME: c4",
        "005       5 NONE   C        00:00:00:00 00:00:01:00 01:00:05:00 01:00:06:00", "A        5",
        "* FROM CLIP NAME: c5",
        "006       6 NONE   C        00:00:00:00 00:00:01:00 01:00:06:00 01:00:07:00", "A          6",
        "* FROM CLIP NAME: c6",
        "007       7 NONE   C        00:00:00:00 00:00:01:00 01:00:07:00 01:00:08:00", "A            7",
        "* FROM CLIP NAME: c7",
        "008       8 NONE   C        00:00:00:00 00:00:01:00 01:00:08:00 01:00:09:00", "A              8",
        "* FROM CLIP NAME: c8"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(t.host.messages.empty());

    // A ninth channel is reported and ends the list there.
    track_at(t, 8)->selected = 1;
    EXPECT_EQ(lines_of(save_cmx(*t)), expected);
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].text, "to many tracks.\r\n\r\nIO-Error Nr 0");
    // The shortened list is a failed write: the save puts no file down.
    build_export_media_list(*t);
    ByteSink cut;
    EXPECT_FALSE(write_cmx_list(*t, cut));
    restore_clip_references(*t);
}

// Event 002 is a zero-length cut on X at 01:00:10:00 followed by a dissolve of 025 frames to Y
// over 01:00:10:00 to 01:00:20:00; at 25 fps the dissolve lasts one second.
const std::string crossfade_list = cmx_lines({"TITLE: X",
                                              "001  X  A  C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                              "* FROM CLIP NAME: first",
                                              "002  X  A  C        00:00:10:00 00:00:10:00 01:00:10:00 01:00:10:00",
                                              "002  Y  A  D    025 00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00",
                                              "* FROM CLIP NAME: second"});

TEST(CmxWriter, ACrossfadeIsACutAndADissolveToTheNextReel) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, crossfade_list));
    prepare_save(t);
    // X is numbered 1 in the reel column and Y is numbered 2. The clip-name line under the
    // dissolve says "first", the clip the dissolve leaves, while each SOURCE FILE line keeps the
    // reel of its own clip.
    EXPECT_EQ(lines_of(save_cmx(*t)),
              (std::vector<std::string>{"TITLE: X",
                                        "001       1 A      C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                        "* FROM CLIP NAME: first", "* SOURCE FILE: ?:\\X",
                                        "002       1 A      C        00:00:10:00 00:00:10:00 01:00:10:00 01:00:10:00",
                                        "002       2 A      D    025 00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00",
                                        "* FROM CLIP NAME: first", "* SOURCE FILE: ?:\\Y"}));
}

TEST(CmxWriter, TheDissolveGivesSourceAndRecordTheSameFrameLength) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, crossfade_list));
    prepare_save(t);
    // The second clip's source lies off the frame grid, half a frame longer than its record.
    eventliste* second = t->project.track_list.head()->clips->next;
    // Source in is 20 s plus 1500 samples, which is under one frame of 1920. Source out is 30 s
    // plus 2000 samples, which is one whole frame and 80 samples.
    second->rec_in = 20 * kSecond + 1500;
    second->rec_out = 30 * kSecond + 2000;
    second->play_out = kHour + 20 * kSecond + 500;
    const auto lines = lines_of(save_cmx(*t));
    ASSERT_GE(lines.size(), 6u);
    // Without the correction the source out would read 00:00:30:01.
    EXPECT_EQ(lines[5], "002       2 A      D    025 00:00:20:00 00:00:30:00 01:00:10:00 01:00:20:00");
}

TEST(CmxWriter, FadesFromAndToBlack) {
    TestSession t;
    // The input opens with a zero-length black cut and a 25-frame dissolve into X, which is a fade
    // in. It closes with a zero-length cut on X and a 25-frame dissolve to black, which is a fade
    // out.
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: B",
                                       "001        BL A  C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
                                       "001  X        A  D    025 00:00:05:00 00:00:15:00 01:00:00:00 01:00:10:00",
                                       "* FROM CLIP NAME: x",
                                       "002  X        A  C        00:00:15:00 00:00:15:00 01:00:10:00 01:00:10:00",
                                       "002        BL A  D    025 00:00:00:00 00:00:01:00 01:00:10:00 01:00:11:00"})));
    prepare_save(t);
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    // On output, both black events take their source times from X: 00:00:05:00 at the fade in, and
    // 00:00:15:00 to 00:00:16:00 at the fade out. The fade out is also followed by X's clip name.
    EXPECT_EQ(lines_of(save_cmx(*t)),
              (std::vector<std::string>{"TITLE: B",
                                        "001      BL A      C        00:00:05:00 00:00:05:00 01:00:00:00 01:00:00:00",
                                        "001       1 A      D    025 00:00:05:00 00:00:15:00 01:00:00:00 01:00:10:00",
                                        "* FROM CLIP NAME: x",
                                        "002       1 A      C        00:00:15:00 00:00:15:00 01:00:10:00 01:00:10:00",
                                        "002      BL A      D    025 00:00:15:00 00:00:16:00 01:00:10:00 01:00:11:00",
                                        "* FROM CLIP NAME: x"}));
}

TEST(CmxWriter, OverlapsAreCutAndGapsOfAFrameClosed) {
    struct Case {
        const char* name;
        const char* second_in;   // record in of the second clip
        bool remove;
        const char* first_out;   // record out written for the first clip
    };
    // The first clip ends at 01:00:10:00. With the option on, a one-frame gap is closed by
    // stretching that out point, a two-frame gap is left open, and an overlap is cut back to the
    // second clip's in point. With the option off, nothing is changed.
    const Case cases[] = {
        {"gap of one frame", "01:00:10:01", true, "01:00:10:01"},
        {"gap of two frames", "01:00:10:02", true, "01:00:10:00"},
        {"overlap", "01:00:09:00", true, "01:00:09:00"},
        {"overlap, option off", "01:00:09:00", false, "01:00:10:00"},
        {"gap of one frame, option off", "01:00:10:01", false, "01:00:10:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->options.opt_edit_clear = false;
        ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: G", "001  X  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                           std::string("002  Y  A  C  00:00:20:00 00:00:25:00 ") + c.second_in + " 01:00:30:00"})));
        prepare_save(t);
        t->options.opt_CMX_SAVE_Remove_Overlaps = c.remove;
        const auto lines = lines_of(save_cmx(*t));
        ASSERT_GE(lines.size(), 2u);
        // The last 11 characters of an event line are its record out timecode.
        EXPECT_EQ(lines[1].substr(lines[1].size() - 11), c.first_out);
    }
}

TEST(CmxWriter, ClipsStartingTogetherAreWrittenInTrackOrder) {
    TestSession t;
    // R1 on A and R3 on A2 both start at 01:00:05:00, while R2 on A2 starts first at 01:00:00:00.
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: O", "001  R1  A   C  00:00:00:00 00:00:05:00 01:00:05:00 01:00:10:00",
                                       "002  R2  A2  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00",
                                       "003  R3  A2  C  00:00:00:00 00:00:05:00 01:00:05:00 01:00:10:00"})));
    prepare_save(t);
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    std::vector<std::string> events;
    for (const auto& l : lines_of(save_cmx(*t)))
        if (l.size() > 20 && l[0] != '*') events.push_back(l.substr(0, 18) + l.substr(l.size() - 23));
    // Events are renumbered in record-time order. At the shared start, track 1 (A, reel 1) is
    // written before track 2 (A2, reel 3).
    EXPECT_EQ(events, (std::vector<std::string>{"001       2 A2    01:00:00:00 01:00:05:00",
                                                "002       1 A     01:00:05:00 01:00:10:00",
                                                "003       3 A2    01:00:05:00 01:00:10:00"}));
}

TEST(CmxWriter, EveryClipOfATrackIsWrittenOnceWhateverItsOrder) {
    // Clips that share a start, or that are out of order, must neither stall nor vanish.
    TestSession t;
    t->options.opt_edit_clear = false;
    // Two clips share the start 01:00:05:00, and the third, placed after them in the list, starts
    // earlier at 01:00:00:00.
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: S", "001  R1  A  C  00:00:00:00 00:00:05:00 01:00:05:00 01:00:10:00",
                                       "002  R2  A  C  00:00:00:00 00:00:05:00 01:00:05:00 01:00:10:00",
                                       "003  R3  A  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00"})));
    prepare_save(t);
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    int events = 0;
    // Counts event lines by the same test as above. Exactly three means no clip was skipped or
    // repeated.
    for (const auto& l : lines_of(save_cmx(*t))) events += l.size() > 20 && l[0] != '*';
    EXPECT_EQ(events, 3);
}

TEST(CmxWriter, ATrackOutOfOrderIsWrittenWhole) {
    // The clip after a fade-out starts before it: it is neither the end of an overlap nor the
    // partner of a dissolve, and it keeps its own event.
    TestSession t;
    // Y starts at 01:00:00:00, before the clip that fades to black at 01:00:20:00 to 01:00:21:00.
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: O", "001  X  A  C        00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00",
                                       "002  X  A  C        00:00:10:00 00:00:10:00 01:00:20:00 01:00:20:00",
                                       "002  BL A  D    025 00:00:00:00 00:00:01:00 01:00:20:00 01:00:21:00",
                                       "003  Y  A  C        00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00"})));
    prepare_save(t);
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    // Y keeps its own event 003 after the fade, with reel column 2. With filenames off and no FROM
    // CLIP NAME lines in the input, the name lines carry the reels X and Y.
    EXPECT_EQ(lines_of(save_cmx(*t)),
              (std::vector<std::string>{"TITLE: O",
                                        "001       1 A      C        00:00:00:00 00:00:10:00 01:00:10:00 01:00:20:00",
                                        "* FROM CLIP NAME: X",
                                        "002       1 A      C        00:00:10:00 00:00:10:00 01:00:20:00 01:00:20:00",
                                        "002      BL A      D    025 00:00:10:00 00:00:11:00 01:00:20:00 01:00:21:00",
                                        "* FROM CLIP NAME: X",
                                        "003       2 A      C        00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00",
                                        "* FROM CLIP NAME: Y"}));
}

TEST(CmxWriter, OverlappingClipsWithoutAFadeAreBothWritten) {
    TestSession t;
    t->options.opt_edit_clear = false;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: S", "001  R1  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                                       "002  R2  A  C  00:00:00:00 00:00:10:00 01:00:05:00 01:00:15:00"})));
    prepare_save(t);
    // With overlap removal off, the second clip's record in of 01:00:05:00 stays inside the first
    // clip's 01:00:00:00 to 01:00:10:00.
    t->options.opt_CMX_SAVE_Remove_Overlaps = false;
    t->options.opt_CMX_SAVE_Use_Filenames = false;
    const auto lines = lines_of(save_cmx(*t));
    // Five lines: the title, then an event and a clip-name line for each clip.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "002       2 A      C        00:00:00:00 00:00:10:00 01:00:05:00 01:00:15:00");
}

TEST(CmxWriter, SourceTimesAsBwfTimeStamps) {
    const std::string text = cmx_lines({"TITLE: X", "001  R  A  C  01:00:00:10 01:00:10:00 02:00:00:00 02:00:09:15",
                                        "* SOURCE FILE: T:\\ffmpeg_bwf_48k_stereo.wav"});
    for (bool bwf : {true, false}) {
        SCOPED_TRACE(bwf);
        TestSession t;
        // Maps the volume T: to the fixture audio folder, so the list's SOURCE FILE path resolves
        // to a real wave file.
        t->volumes.build_volume_table(std::string("T:=") + RW_FIXTURES + "/audio");
        ASSERT_TRUE(load_cmx(t, text));  // read with BWF time stamps
        prepare_save(t);
        t->options.opt_CMX_SAVE_WITH_BWFTC = bwf;
        const auto lines = lines_of(save_cmx(*t));
        ASSERT_GE(lines.size(), 2u);
        // With the option off, the source times come out exactly one hour earlier (01:00:00:10
        // becomes 00:00:00:10). The record times are the same either way.
        EXPECT_EQ(lines[1], bwf ? "001       1 A      C        01:00:00:10 01:00:10:00 02:00:00:00 02:00:09:15"
                                : "001       1 A      C        00:00:00:10 00:00:10:00 02:00:00:00 02:00:09:15");
    }
}

TEST(CmxWriter, TheProjectOffsetMovesTheRecordTimes) {
    TestSession t;
    ASSERT_TRUE(load_cmx(t, cmx_lines({"TITLE: W", "001  R1  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00"})));
    prepare_save(t);
    // An offset of minus one hour moves only the record columns from 01:00 to 00:00. The source
    // columns stay as they were.
    t->project.project_offset = -kHour;
    EXPECT_EQ(lines_of(save_cmx(*t)).at(1),
              "001       1 A      C        00:00:00:00 00:00:10:00 00:00:00:00 00:00:10:00");
}

TEST(CmxWriter, CycleMarkerList) {
    TestSession t;
    Project& p = t->project;
    // The rates are set by hand because this project is built without loading a list, so nothing
    // asks the rate chooser.
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    p.project_name = "Reel 1";
    auto marker = [&](const char* name, const char* type, int64_t position, int64_t length) {
        markerliste m;
        m.name = name;
        m.marker_type = type;
        m.position = position;
        m.length = length;
        p.marker_list.append(std::move(m));
    };
    marker("Scene 1", "Cycle Marker", kHour, 5 * kSecond);
    marker("plain", "Marker", kHour, 0);
    // This marker is a cycle marker, but its length is zero.
    marker("empty range", "Cycle Marker", kHour, 0);
    // Its length is 2 s plus 3 frames, which is written as 00:00:02:03, with record out
    // 01:00:12:03.
    marker("Scene 2", "Cycle Marker", kHour + 10 * kSecond, 2 * kSecond + 3 * kFrame);
    ByteSink out;
    write_cmx_cycle_markers(*t, out);
    // Only the two cycle markers with a length appear; "plain" and "empty range" are left out.
    // Each event runs from source 00:00:00:00 for the marker's length, at the marker's position on
    // the record side. Event and comment lines end with a space before CR LF.
    EXPECT_EQ(out.bytes(), cmx_lines({"TITLE: Reel 1",
                                      "001  TAPE      V     C        00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00 ",
                                      "* Scene 1 ",
                                      "002  TAPE      V     C        00:00:00:00 00:00:02:03 01:00:10:00 01:00:12:03 ",
                                      "* Scene 2 "}));
    // A positive project offset of one hour moves the record times to 02:00:00:00; the source
    // times are unchanged.
    p.project_offset = kHour;
    ByteSink moved;
    write_cmx_cycle_markers(*t, moved);
    EXPECT_EQ(lines_of(moved.bytes()).at(1),
              "001  TAPE      V     C        00:00:00:00 00:00:05:00 02:00:00:00 02:00:05:00 ");
}

// The clips of each channel of a list read back, by the type text that names its track.
std::map<std::string, std::vector<const eventliste*>> by_type(const Project& p) {
    std::map<std::string, std::vector<const eventliste*>> m;
    // The key is the text after the first space found at or after position 6 of the track name. If
    // there is no such space, npos + 1 wraps to 0 and the whole name becomes the key. A repeated
    // key overwrites the earlier track's clips.
    for (const trackliste* t : tracks_of(p)) m[t->name.substr(t->name.find(' ', 6) + 1)] = clips_of(t);
    return m;
}

TEST(CmxWriter, ListsRoundTrip) {
    // The list combines a fade in from black (10 frames), a crossfade (20 frames), a fade out to
    // black (15 frames), an A2 clip, and two NONE events placed on channels 3 and 4 by their AUD
    // lines.
    const std::string list = cmx_lines({
        "TITLE: ROUND",
        "001        BL A     C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
        "001  R1       A     D    010 00:10:00:00 00:10:05:00 01:00:00:00 01:00:05:00",
        "* FROM CLIP NAME: dialog 1",
        "002  R2       A     C        00:20:00:00 00:20:04:00 01:00:05:00 01:00:09:00",
        "* FROM CLIP NAME: dialog 2",
        "003  R2       A     C        00:20:04:00 00:20:04:00 01:00:09:00 01:00:09:00",
        "003  R3       A     D    020 00:30:00:00 00:30:06:00 01:00:09:00 01:00:15:00",
        "* FROM CLIP NAME: dialog 3",
        "004  R3       A     C        00:30:06:00 00:30:06:00 01:00:15:00 01:00:15:00",
        "004        BL A     D    015 00:00:00:00 00:00:00:15 01:00:15:00 01:00:15:15",
        "005  R4       A2    C        01:00:00:00 01:00:10:00 01:00:02:00 01:00:12:00",
        "* FROM CLIP NAME: take4.wav",
        "006  R5       NONE  C        02:00:00:00 02:00:03:00 01:00:01:00 01:00:04:00",
        "AUD  3",
        "* FROM CLIP NAME: fx",
        "007  R6       NONE  C        03:00:00:00 03:00:03:00 01:00:01:00 01:00:04:00",
        "AUD  4",
        "* FROM CLIP NAME: music",
    });
    TestSession first;
    ASSERT_TRUE(load_cmx(first, list));
    prepare_save(first);
    const std::string written = save_cmx(*first);
    TestSession second;
    // Reading the written text back with load_cmx asks the rate chooser again, and it is answered
    // with the same 48000 Hz and 25 fps.
    ASSERT_TRUE(load_cmx(second, written)) << written;

    // Track k is written on channel k and comes back on the track of that channel's type text
    // (channels 3 and up with the writer's channel line); the list read back makes its tracks in
    // the order in which the channels first appear in time.
    const char* const channel_types[] = {"A", "A2", "A 3", "A 4"};
    const auto first_tracks = tracks_of(first->project);
    const auto b = by_type(second->project);
    ASSERT_EQ(first_tracks.size(), 4u);
    // One key per channel: a repeated or missing type text would leave fewer than four keys.
    ASSERT_EQ(b.size(), 4u) << written;
    for (size_t t = 0; t < first_tracks.size(); ++t) {
        SCOPED_TRACE(channel_types[t]);
        const auto clips = clips_of(first_tracks[t]);
        ASSERT_TRUE(b.count(channel_types[t])) << written;
        const auto& back = b.at(channel_types[t]);
        ASSERT_EQ(clips.size(), back.size()) << written;
        // Clips are paired by their index within a track, so the read-back track must keep the
        // same clip order.
        for (size_t k = 0; k < clips.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(clips[k]->play_in, back[k]->play_in);
            EXPECT_EQ(clips[k]->play_out, back[k]->play_out);
            EXPECT_EQ(clips[k]->rec_in, back[k]->rec_in);
            EXPECT_EQ(clips[k]->rec_out, back[k]->rec_out);
            EXPECT_EQ(clips[k]->fade_in, back[k]->fade_in);
            EXPECT_EQ(clips[k]->fade_out, back[k]->fade_out);
            EXPECT_EQ(clips[k]->source_path, back[k]->source_path);
            // A dissolve event names the clip it comes from (FROM CLIP NAME), so the clip faded
            // into comes back under the name of the clip before it.
            const bool crossfaded_in = k > 0 && clips[k]->fade_in > 0;
            if (!crossfaded_in) {
                EXPECT_EQ(clips[k]->name, back[k]->name);
            }
        }
    }
}

// Accented Windows-1252 text in the reel column and the clip names: the columns are counted in
// bytes of the list, one per letter, and a list written from what was read is written again
// byte for byte.
TEST(CmxWriter, AccentedNamesAndReelsComeBackByteForByte) {
    // The title, the reels and the names hold single bytes above 0x7F, which decode to two UTF-8
    // bytes each in the model.
    const std::string list = cmx_lines({
        "TITLE: CAF\xC9",
        "001  R\xE9" "el1    A     C        00:10:00:00 00:10:05:00 01:00:00:00 01:00:05:00",
        "* FROM CLIP NAME: Caf\xE9 \xFC" "ber",
        "002  \xD8re2    A     C        00:20:00:00 00:20:04:00 01:00:05:00 01:00:09:00",
        "* FROM CLIP NAME: Stra\xDF" "e",
    });
    TestSession first;
    ASSERT_TRUE(load_cmx(first, list));
    const auto clips = clips_of(tracks_of(first->project).at(0));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Caf\xC3\xA9 \xC3\xBC" "ber");  // model text is UTF-8
    EXPECT_EQ(clips[1]->name, "Stra\xC3\x9F" "e");
    EXPECT_EQ(clips[0]->rec_in, 10 * 60 * kSecond);  // the source time behind the accented reel
    // A record in of one hour and five seconds shows that the type and timecode columns are found
    // after the accented reel.
    EXPECT_EQ(clips[1]->play_in, kHour + 5 * kSecond);
    prepare_save(first);
    const std::string written = save_cmx(*first);
    // The writer turns the UTF-8 names back into the same single bytes that were read.
    EXPECT_NE(written.find("* FROM CLIP NAME: Caf\xE9 \xFC" "ber\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("* FROM CLIP NAME: Stra\xDF" "e\r\n"), std::string::npos) << written;

    TestSession second;
    ASSERT_TRUE(load_cmx(second, written)) << written;
    prepare_save(second);
    // A second load and save of the written text has to reproduce it exactly. This checks that
    // nothing drifts between saves.
    EXPECT_EQ(save_cmx(*second), written);
}

// A fade to black with the next clip right behind it (or a frame later): the gap rule must not
// stretch the faded clip's cut to the next clip, or the list reads back with that clip a fade
// longer (resampled, over the next clip) and a second save turns the fade into a dissolve.
TEST(CmxWriter, AFadeToBlackFollowedAtOnceReadsBackTheSame) {
    // The next clip starts either exactly where the fade to black ends (01:00:06:00) or one frame
    // after it (01:00:06:01).
    for (const auto& [next_in, next_out] : {std::pair{"01:00:06:00", "01:00:10:00"}, std::pair{"01:00:06:01", "01:00:10:01"}}) {
        SCOPED_TRACE(next_in);
        const std::string list = cmx_lines({
            "TITLE: FADE",
            "001  R1       A     C        00:10:00:00 00:10:05:00 01:00:00:00 01:00:05:00",
            "* FROM CLIP NAME: faded",
            "002  R1       A     C        00:10:05:00 00:10:05:00 01:00:05:00 01:00:05:00",
            "002        BL A     D    025 00:00:00:00 00:00:01:00 01:00:05:00 01:00:06:00",
            std::string("003  R2       A     C        00:20:00:00 00:20:04:00 ") + next_in + " " + next_out,
            "* FROM CLIP NAME: next",
        });
        TestSession first;
        ASSERT_TRUE(load_cmx(first, list));
        prepare_save(first);
        const std::string written = save_cmx(*first);
        // The cut ends where the fade begins.
        EXPECT_NE(written.find("001       1 A      C        00:10:00:00 00:10:05:00 01:00:00:00 01:00:05:00\r\n"),
                  std::string::npos)
            << written;
        TestSession second;
        ASSERT_TRUE(load_cmx(second, written)) << written;
        // Two clips are expected on each side: the faded clip, whose fade to black is stored on
        // it, and the next clip. No separate clip is expected for the black.
        const auto a = clips_of(first->project.track_list.head());
        const auto b = clips_of(second->project.track_list.head());
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(b.size(), a.size()) << written;
        for (size_t k = 0; k < a.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(a[k]->play_in, b[k]->play_in);
            EXPECT_EQ(a[k]->play_out, b[k]->play_out);
            EXPECT_EQ(a[k]->rec_in, b[k]->rec_in);
            EXPECT_EQ(a[k]->rec_out, b[k]->rec_out);
            EXPECT_EQ(a[k]->fade_in, b[k]->fade_in);
            EXPECT_EQ(a[k]->fade_out, b[k]->fade_out);
        }
        // No log entry of the second load may mention resampling. Such an entry would appear if
        // the written cut had been stretched over the next clip.
        for (const markerliste* m : each(second->project.log_messages.head()))
            EXPECT_EQ(m->name.find("Resampling"), std::string::npos) << m->name;
        prepare_save(second);
        // The second save must match the first byte for byte, so the fade to black stays a fade
        // and does not become a dissolve.
        EXPECT_EQ(save_cmx(*second), written);
    }
}

}  // namespace
}  // namespace rw::test
