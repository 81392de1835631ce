// The CMX lists of tests/fixtures/corpus, written by many editors: each loads at the frame rate it
// was cut in (24, 25, or 30 for 29.97 and 59.94 lists) into the tracks, clips and record range
// that its events give.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cmx_test_support.hpp"
#include "model/timecode.hpp"

namespace rw::test {
namespace {

struct CorpusList {
    const char* file;
    int32_t fps;
    std::vector<std::string> types;   // track types in order ("Track n " + type)
    std::vector<size_t> clips;        // clips per track
    const char* first;                // earliest record in
    const char* last;                 // latest record out
    size_t markers;                   // cycle markers of the video events
};

const CorpusList corpus[] = {
    // Avid 29.97 drop-frame list with a byte-order mark, wrapped comments, FCM changes between
    // the halves of transitions and overlapping video events (edit clearing thins them out).
    {"edlgenius_070816_EG101_HEISTS_ROUGH_CUT_SOURCES_1.edl", 30, {"V"}, {400}, "01:00:00:00", "01:11:50:08", 537},
    {"edlgenius_cmx3600.edl", 30, {"V"}, {9}, "01:00:00:00", "01:00:47:15", 9},
    // The same cut in the File32 layout: "*FROM" joined to its asterisk, 32-character reels.
    {"edlgenius_file32.edl", 30, {"V"}, {9}, "01:00:00:00", "01:00:47:15", 9},
    {"edlgenius_pull001_201109_exr.edl", 24, {"V"}, {3}, "01:00:00:00", "01:00:20:07", 3},
    // Two-line transitions from and to black; a ">>> SOURCE" tape list at the end.
    {"julik_45S_SAMPLE.EDL", 25, {"V"}, {29}, "10:00:00:00", "10:00:42:16", 30},
    {"julik_FCP_REVERSE.EDL", 24, {"V"}, {1}, "01:00:00:00", "01:00:40:00", 1},
    {"julik_SIMPLE_DISSOLVE.EDL", 24, {"V"}, {1}, "01:00:00:00", "01:00:01:20", 1},
    {"julik_TRAILER_EDL.edl", 25, {"V"}, {32}, "01:00:00:00", "01:00:34:09", 32},
    // 59.94 fps: frames above 29 are read as 29 (see below).
    {"losslesscut_fcpx_edlx_5994.edl", 30, {"V"}, {251}, "00:00:00:00", "00:20:04:29", 251},
    {"otio_25fps.edl", 25, {"V"}, {4}, "00:00:00:00", "00:00:19:21", 4},
    {"otio_avid_example.edl", 24, {"V"}, {2}, "00:59:53:11", "00:59:56:20", 2},
    // The clip that is nothing but its dissolve merges with the next event of its source.
    {"otio_dissolve_test.edl", 24, {"V"}, {2}, "01:00:00:00", "01:00:00:20", 3},
    {"otio_dissolve_test_3.edl", 24, {"V"}, {3}, "01:00:00:00", "01:00:05:17", 3},
    {"otio_gap_test.edl", 24, {"V"}, {3}, "00:00:00:00", "00:00:05:06", 3},
    {"otio_multi_audio.edl", 24, {"AA"}, {1}, "00:00:00:00", "00:56:55:22", 0},
    {"otio_nucoda_example.edl", 24, {"V"}, {2}, "00:59:53:11", "00:59:56:20", 2},
    {"otio_premiere_example.edl", 24, {"V"}, {2}, "00:59:53:11", "00:59:56:20", 2},
    {"otio_speed_effects_small.edl", 24, {"V"}, {5}, "01:00:00:00", "01:11:33:04", 5},
    {"otio_transition_duration.edl", 24, {"V"}, {4}, "01:00:48:20", "01:01:05:20", 4},
    {"otio_wipe_test.edl", 24, {"V"}, {2}, "01:00:00:00", "01:00:00:20", 3},
    // Avid dialogue reel: three audio channels, sources without timecode (00:00:00:00 twice).
    {"pycmx_INS4_R1_DX_092117.edl", 24, {"A", "A2", "A3"}, {325, 92, 49}, "01:00:00:00", "01:18:14:13", 0},
    {"pycmx_ISSUE_14_conform_edl_issue_01.edl", 24, {"V"}, {3}, "01:00:06:20", "01:01:42:14", 3},
    {"pycmx_ISSUE_19_unusual01.edl", 24, {"V"}, {38}, "00:00:00:00", "00:02:51:09", 38},
    // Temp-mix reel: eight channels up to A12, in order of first appearance.
    {"pycmx_TEST.edl", 24, {"A2", "A", "A7", "A11", "A12", "A5", "A10", "A8"}, {10, 34, 25, 13, 23, 1, 8, 4},
     "01:00:00:00", "01:16:55:17", 0},
    {"pycmx_cdl_frmc_example01.edl", 24, {"V"}, {1}, "01:00:00:00", "01:00:04:06", 1},
    {"pycmx_test_24psf.edl", 25, {"V", "AA"}, {6, 2}, "00:00:00:00", "00:02:40:22", 7},
};

TEST(CmxCorpus, EveryListLoadsIntoItsTracksAndClips) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RW_CORPUS) / "cmx")) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(std::begin(corpus), std::end(corpus), [&](const CorpusList& c) { return name == c.file; }))
            << name << " is not in the table";
    }
    EXPECT_EQ(files, std::size(corpus));

    for (const auto& c : corpus) {
        SCOPED_TRACE(c.file);
        TestSession t;
        ASSERT_TRUE(load_cmx(t, corpus_file(c.file), Rates{48000, c.fps}));
        const Project& p = t->project;
        EXPECT_TRUE(t.host.messages.empty());
        std::vector<std::string> types;
        std::vector<size_t> clips;
        int64_t first = INT64_MAX, last = INT64_MIN;
        for (const trackliste* track : tracks_of(p)) {
            types.push_back(track->name.substr(track->name.find(' ', 6) + 1));
            clips.push_back(clips_of(track).size());
            for (const eventliste* clip : clips_of(track)) {
                first = std::min(first, clip->play_in);
                last = std::max(last, clip->play_out);
                EXPECT_LE(clip->play_in, clip->play_out);
            }
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(clips, c.clips);
        EXPECT_EQ(format_timecode(p, first), c.first);
        EXPECT_EQ(format_timecode(p, last), c.last);
        EXPECT_EQ(p.project_start, first);
        EXPECT_EQ(p.project_end, last);
        EXPECT_EQ(markers_of(p).size(), c.markers);
    }
}

TEST(CmxCorpus, WhatTheListsDoNotCarryIsSaid) {
    // A 59.94 list: its frame numbers above 29 cannot be read at any rate the program offers.
    TestSession fast;
    ASSERT_TRUE(load_cmx(fast, corpus_file("losslesscut_fcpx_edlx_5994.edl"), Rates{48000, 30}));
    const auto statuses = fast.host.status_texts(0);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "value of frames to high!"), statuses.end());
    // Its option header wraps onto a line that begins with a number; that line is no event.
    EXPECT_NE(fast->project.log_messages.head()->name.find("has no record in and out and is not read as an event"),
              std::string::npos);

    // Avid's reels without timecode: the clips keep their record length.
    TestSession avid;
    ASSERT_TRUE(load_cmx(avid, corpus_file("pycmx_INS4_R1_DX_092117.edl"), Rates{48000, 24}));
    const eventliste* leader = avid->project.track_list.head()->clips;
    EXPECT_EQ(leader->play_out - leader->play_in, 8 * 48000);
    EXPECT_EQ(leader->rec_out - leader->rec_in, 8 * 48000);
    EXPECT_EQ(leader->name, "FKI_LEADER_HEAD_1920X1080.MOV");
    EXPECT_EQ(leader->source_path, "?:\\FKI_LEADER_HEAD_1920X1080.MOV");
}

}  // namespace
}  // namespace rw::test
