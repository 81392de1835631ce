// The keys of candidates, the filters of a row and the grouping into takes.

#include <gtest/gtest.h>

#include <limits>

#include "conform/conform_fixture.hpp"

namespace rw::test {
namespace {

using Takes = std::vector<std::string>;

// Each case sets its options on a fresh project and adds one mono or polyphonic candidate at
// 01:00:00 lasting 10 s, then checks the two keys the candidate gets. With no track part in the
// name, or more than one channel, the track key is "0". When a tape or tag holds no track part, or
// the tag is empty, the keys come from the file name instead.
TEST(ConformKeys, ByMediaReferenceAndOrder) {
    struct Case {
        const char* name;
        const char* options;  // NAME=VALUE;...
        const char* path;
        // More than one channel puts the file on track key "0", as the polyphonic case shows.
        int channels;
        const char* tape;
        const char* tag;
        const char* channel_names;
        // In the MEDIA_RCN_TC cases, the expected take key is the digits of the candidate's start
        // stamp followed by the digits of its length, as the case name states.
        const char* take_key;
        const char* track_key;
    };
    const Case cases[] = {
        {"file_name", "", "D:\\Day1\\T12_Boom.wav", 1, "", "", "", "T12", "Boom"},
        {"second_split_char_when_first_finds_no_track", "", "D:\\Day1\\T12-Boom.wav", 1, "", "", "", "T12", "Boom"},
        {"no_track_part_gives_0", "", "D:\\Day1\\T12.wav", 1, "", "", "", "T12", "0"},
        {"polyphonic_file_track_0", "", "D:\\Day1\\T12_Mix.wav", 6, "", "", "", "T12", "0"},
        {"last_track_order", "MEDIA_LAST_TRACK=1", "D:\\Day1\\Sc5_T3_Lav.wav", 1, "", "", "", "Sc5_T3", "Lav"},
        {"tape_key", "MEDIA_RCN_BWF_TAPE=1", "D:\\Day1\\x.wav", 1, "DAY1_B", "", "", "DAY1", "B"},
        {"tape_without_track_takes_path", "MEDIA_RCN_BWF_TAPE=1", "D:\\Day1\\T7_Boom.wav", 1, "DAY1", "", "",
         "T7", "Boom"},
        {"tag_key", "MEDIA_RCN_BWF_TAG=1", "D:\\x.wav", 1, "", "Sc5_Boom", "", "Sc5", "Boom"},
        {"empty_tag_takes_path", "MEDIA_RCN_BWF_TAG=1", "D:\\T9_Lav.wav", 1, "", "", "", "T9", "Lav"},
        {"timecode_take_is_stamp_and_length", "MEDIA_RCN_TC=1", "D:\\Day1\\T12_Boom.wav", 1, "", "", "",
         "172800000480000", "Boom"},
        {"timecode_without_track_part", "MEDIA_RCN_TC=1", "D:\\Day1\\take.wav", 1, "", "", "", "172800000480000",
         "0"},
        {"channel_names", "RECON_UseBWFChannelName=1", "D:\\T12_Boom.wav", 1, "", "", "Lav~", "T12", "Lav~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConformProject p;
        // An empty returned string means every NAME=VALUE item was accepted, so a typo in a case's
        // options stops the case here.
        ASSERT_EQ(set_conform_options(p.controls, c.options), "");
        // Every candidate starts at 01:00:00 and lasts 10 s; the tape, tag and channel-name fields
        // only matter in the cases whose option reads them.
        const audioliste* k = p.candidate(c.path, tc(1, 0, 0), 10 * kRate, c.channels, c.tape, c.tag, c.channel_names);
        EXPECT_EQ(k->conform_take_key, c.take_key);
        EXPECT_EQ(k->conform_track_key, c.track_key);
    }
}

// "EDL use BWF Timestamp": the row's used range must overlap the candidate's span.
TEST(ConformRow, TimeStampWindow) {
    // The row uses 01:00:10 to 01:00:20, and the cases show the overlap test is half-open. A
    // candidate starting exactly at 01:00:20 is refused, but one starting a sample earlier is
    // taken. One running from 00:59:40 for 30 s ends exactly at 01:00:10 and is refused, while one
    // sample more of length makes it taken.
    struct Case {
        const char* name;
        int64_t start, length;
        bool taken;
    };
    const Case cases[] = {
        {"covers_the_used_range", tc(1, 0, 0), 30 * kRate, true},
        {"starts_where_the_range_ends", tc(1, 0, 20), 30 * kRate, false},
        {"starts_one_sample_before_the_end", tc(1, 0, 20) - 1, 30 * kRate, true},
        {"ends_where_the_range_starts", tc(0, 59, 40), 30 * kRate, false},
        {"ends_one_sample_into_the_range", tc(0, 59, 40), 30 * kRate + 1, true},
        {"inside_the_range", tc(1, 0, 12), 2 * kRate, true},
        {"a_day_later", tc(25, 0, 0), 30 * kRate, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConformProject p;
        // The row's name gives take key T12, the same as the candidate's, so only the time window
        // decides.
        bandliste* row = p.row("T12_Mix.wav", tc(1, 0, 10), tc(1, 0, 20));
        p.candidate("D:\\Rec\\T12_Boom.wav", c.start, c.length);
        check_conform_row(p.s, *row);
        // A taken candidate shows up both as a take and as a file found in the folder.
        EXPECT_EQ(row->take_count, c.taken ? 1 : 0);
        EXPECT_EQ(row->files_in_folder, c.taken ? 1 : 0);
    }
}

// Each case checks one filter: a take key compared without case, a file too short for the absolute
// range, a media tape compared to the EDL name, or an EDL time code. A short file fails by one
// sample: 20 s less one sample cannot hold a range that ends at second 20.
TEST(ConformRow, FiltersOfTheReferenceModes) {
    struct Case {
        const char* name;
        const char* options;
        const char* edl_name;
        const char* edl_tape;
        int64_t row_tr;
        const char* path;
        int64_t start, length;
        const char* tape;
        bool taken;
    };
    // All time-stamp cases sit at 01:00:00 of the day.
    const int64_t day = tc(1, 0, 0);
    const Case cases[] = {
        {"take_key_must_equal", "", "T12_Mix.wav", "", 0, "D:\\T13_Boom.wav", day, 60 * kRate, "", false},
        {"take_key_case_insensitive", "", "t12_Mix.wav", "", 0, "D:\\T12_Boom.wav", day, 60 * kRate, "", true},
        {"absolute_needs_the_length", "RECON_ABS=1", "T12_Mix.wav", "", 0, "D:\\T12_Boom.wav", 0, 20 * kRate - 1,
         "", false},
        {"absolute_length_enough", "RECON_ABS=1", "T12_Mix.wav", "", 0, "D:\\T12_Boom.wav", 0, 20 * kRate, "", true},
        {"media_tape_equals_edl_name", "MEDIA_RCN_BWF_TAPE=1;RECON_ABS=1", "A001", "", 0, "D:\\x_1.wav", 0,
         60 * kRate, "a001", true},
        {"media_tape_differs", "MEDIA_RCN_BWF_TAPE=1;RECON_ABS=1", "A001", "", 0, "D:\\x_1.wav", 0, 60 * kRate,
         "A002", false},
        {"edl_timecode_covering_file", "EDL_RCN_TC=1;RECON_ABS=1", "mix.wav", "", day, "D:\\any_1.wav",
         day - kRate, 60 * kRate, "", true},
        {"edl_timecode_file_starts_late", "EDL_RCN_TC=1;RECON_ABS=1", "mix.wav", "", day, "D:\\any_1.wav",
         day + 10 * kRate + 1, 60 * kRate, "", false},
        {"edl_timecode_unknown_files_too", "EDL_RCN_TC=1;RECON_ABS=1;IgnoreFileNamesInEDL=1", "mix.wav", "", day,
         "D:\\any_1.wav", day + 10 * kRate + 1, 60 * kRate, "", true},
        {"edl_tape_without_media_tape_passes_nothing", "EDL_RCN_BWF_TAPE=1;RECON_ABS=1", "mix.wav", "DAY1", 0,
         "D:\\DAY1_1.wav", 0, 60 * kRate, "DAY1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConformProject p;
        ASSERT_EQ(set_conform_options(p.controls, c.options), "");
        // Used from second 10 to 20 of the file (absolute), or of the day (time stamps).
        const bool abs = !p.s.options.conform.RECON_TC;
        // The fifth argument is given only in the EDL time-code cases. There a file starting at
        // day + 10 s + 1 is refused unless IgnoreFileNamesInEDL is set, and one starting a second
        // before the day is taken.
        bandliste* row = p.row(c.edl_name, abs ? 10 * kRate : day + 10 * kRate, abs ? 20 * kRate : day + 20 * kRate,
                               c.row_tr, c.edl_tape);
        // A mono candidate with the case's tape; only the MEDIA_RCN_BWF_TAPE cases compare that
        // tape.
        p.candidate(c.path, c.start, c.length, 1, c.tape);
        check_conform_row(p.s, *row);
        EXPECT_EQ(row->take_count, c.taken ? 1 : 0);
    }
}

// `p` is declared before `row`, so the project exists when the row initializer adds the
// T12_Mix.wav row used from 01:00:10 to 01:00:20.
class Takes_ : public ::testing::Test {
protected:
    ConformProject p;
    bandliste* row = p.row("T12_Mix.wav", tc(1, 0, 10), tc(1, 0, 20));
};

// Boom and Lav share take key T12 and equal stamps, so they form one take with two tracks; the T13
// file is dropped by its take key.
TEST_F(Takes_, BoomAndLavOfOneTakeFormOneTake) {
    p.candidate("D:\\Rec\\T12_Boom.wav", tc(1, 0, 0), 60 * kRate);
    p.candidate("D:\\Rec\\T12_Lav.wav", tc(1, 0, 0), 60 * kRate);
    p.candidate("D:\\Rec\\T13_Boom.wav", tc(1, 0, 0), 60 * kRate);  // another take key
    check_conform_row(p.s, *row);
    // takes() gives one string per take: the take key, then each file=track pair in the take.
    EXPECT_EQ(ConformProject::takes(*row), (Takes{"T12: T12_Boom.wav=Boom T12_Lav.wav=Lav"}));
    EXPECT_EQ(row->row_track_count, 2);
    EXPECT_EQ(row->files_in_folder, 2);
    const takeliste& t = *row->takes;
    // The take spans its files, from their start at 01:00:00 to that start plus 60 s, 01:01:00.
    EXPECT_EQ(t.take_start, tc(1, 0, 0));
    EXPECT_EQ(t.take_end, tc(1, 1, 0));
    // The distinct track keys found are kept on the project, and their count is what "all found
    // tracks" shows in the dialog.
    EXPECT_EQ(p.s.project.conform.conform_track_keys, (std::vector<std::string>{"Boom", "Lav"}));
    EXPECT_EQ(p.s.project.conform.conform_found_tracks, 2);
}

// Three files named T12_K.wav in different folders get the same track key, numbered K, K#1, K#2 in
// the order added, yet count as one found track.
TEST_F(Takes_, SameTrackKeyInOneTakeIsNumbered) {
    for (const char* dir : {"A", "B", "C"}) p.candidate(std::string("D:\\") + dir + "\\T12_K.wav", tc(1, 0, 0), 60 * kRate);
    check_conform_row(p.s, *row);
    EXPECT_EQ(ConformProject::takes(*row), (Takes{"T12: T12_K.wav=K T12_K.wav=K#1 T12_K.wav=K#2"}));
    EXPECT_EQ(p.s.project.conform.conform_found_tracks, 1);
}

// Lav starts 5 s after Boom. By default only equal stamps share a take, so they split into two.
// PossibleTakes joins them because their spans overlap, and RCN_IGNORE_TC ignores the stamps. Each
// case builds its own project, so options and candidates do not carry over between cases.
TEST_F(Takes_, TimeStampsDecideTheTake) {
    struct Case {
        const char* name;
        const char* options;
        Takes want;
    };
    const Case cases[] = {
        {"equal_stamps_only", "", {"T12: T12_Boom.wav=Boom", "T12: T12_Lav.wav=Lav"}},
        {"overlapping_spans", "PossibleTakes=1", {"T12: T12_Boom.wav=Boom T12_Lav.wav=Lav"}},
        {"ignore_media_timecode", "RCN_IGNORE_TC=1", {"T12: T12_Boom.wav=Boom T12_Lav.wav=Lav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConformProject q;
        ASSERT_EQ(set_conform_options(q.controls, c.options), "");
        bandliste* r = q.row("T12_Mix.wav", tc(1, 0, 10), tc(1, 0, 20));
        q.candidate("D:\\Rec\\T12_Boom.wav", tc(1, 0, 0), 60 * kRate);
        q.candidate("D:\\Rec\\T12_Lav.wav", tc(1, 0, 5), 60 * kRate);
        check_conform_row(q.s, *r);
        EXPECT_EQ(ConformProject::takes(*r), c.want);
    }
}

// In tag mode the take and track come from the bext tag. Files with equal tags are numbered 1, 2
// in the order added, while c.wav with tag T12_Lav forms its own take numbered from 1 again.
TEST_F(Takes_, TagModeNumbersTheFilesAndNeedsEqualTags) {
    ASSERT_EQ(set_conform_options(p.controls, "MEDIA_RCN_BWF_TAG=1"), "");
    p.candidate("D:\\Rec\\a.wav", tc(1, 0, 0), 60 * kRate, 1, "", "T12_Boom");
    p.candidate("D:\\Rec\\b.wav", tc(1, 0, 0), 60 * kRate, 1, "", "T12_Boom");
    p.candidate("D:\\Rec\\c.wav", tc(1, 0, 0), 60 * kRate, 1, "", "T12_Lav");
    check_conform_row(p.s, *row);
    EXPECT_EQ(ConformProject::takes(*row), (Takes{"T12: a.wav=1 b.wav=2", "T12: c.wav=1"}));
}

// With replace files on, the Boom row takes only Boom files, and each of the two becomes a take of
// its own. The mix row's track part, Mix, belongs to no candidate, so that row gets no take.
TEST_F(Takes_, ReplaceModeTakesOnlyTheEdlTrack) {
    p.controls.set_replace_files(true);
    bandliste* boom = p.row("T12_Boom.wav", tc(1, 0, 10), tc(1, 0, 20));
    p.candidate("D:\\Rec\\T12_Boom.wav", tc(1, 0, 0), 60 * kRate);
    p.candidate("D:\\Rec\\T12_Lav.wav", tc(1, 0, 0), 60 * kRate);
    p.candidate("D:\\Alt\\T12_Boom.wav", tc(1, 0, 0), 60 * kRate);
    check_conform_row(p.s, *boom);
    EXPECT_EQ(ConformProject::takes(*boom), (Takes{"T12: T12_Boom.wav=Boom", "T12: T12_Boom.wav=Boom"}));
    check_conform_row(p.s, *row);  // the mix's track part is no file's
    EXPECT_EQ(row->take_count, 0);
}

// A recorder whose clock was never set stamps every file 0: the take keys still keep the takes
// apart, and files of one take with equal stamps stay one take.
TEST(ConformRow, EqualTimeStampsOfOtherTakesStayApart) {
    // With RECON_ABS the row uses samples 0 to 10 s of the file, and every candidate has stamp 0.
    // Only the take key removes T13 and T14 from the result.
    ConformProject p;
    ASSERT_EQ(set_conform_options(p.controls, "RECON_ABS=1"), "");
    bandliste* row = p.row("T12_Mix.wav", 0, 10 * kRate);
    for (const char* f : {"T12_Boom", "T13_Boom", "T12_Lav", "T13_Lav", "T14_Boom"})
        p.candidate(std::string("D:\\Rec\\") + f + ".wav", 0, 60 * kRate);
    check_conform_row(p.s, *row);
    EXPECT_EQ(ConformProject::takes(*row), (Takes{"T12: T12_Boom.wav=Boom T12_Lav.wav=Lav"}));
}

// The default BRollSign is "B", so rename_b_rolls turns A001B into A001 and leaves A002 unchanged.
// The renamed row then matches the candidate whose media tape is A001.
TEST(ConformRow, BRollSignIsDroppedFromTheName) {
    ConformProject p;
    ASSERT_EQ(set_conform_options(p.controls, "MEDIA_RCN_BWF_TAPE=1;RECON_ABS=1"), "");
    bandliste* b = p.row("A001B", 0, kRate);
    bandliste* plain = p.row("A002", 0, kRate);
    p.candidate("D:\\x_1.wav", 0, 60 * kRate, 1, "A001");
    p.candidate("D:\\y_1.wav", 0, 60 * kRate, 1, "A002");
    rename_b_rolls(p.s);
    EXPECT_EQ(b->edl_name, "A001");
    EXPECT_EQ(plain->edl_name, "A002");
    check_conform_row(p.s, *b);
    EXPECT_EQ(ConformProject::takes(*b), (Takes{"x: x_1.wav=1"}));
}

// Thousands of unrelated files and files without a time stamp: no match, no take, no crash.
TEST(ConformRow, UnrelatedCandidatesLeaveTheRowEmpty) {
    // None of the 3000 song files has take key T12; odd-numbered ones are stamped 0 and even ones
    // 01:00:00.
    ConformProject p;
    bandliste* row = p.row("T12_Mix.wav", tc(1, 0, 10), tc(1, 0, 20));
    for (int i = 0; i < 3000; ++i)
        p.candidate("D:\\Other\\song" + std::to_string(i) + ".wav", i % 2 ? 0 : tc(1, 0, 0), 60 * kRate);
    // Numbers no recorder writes, as a hand-edited CSV list may hold them.
    const int64_t big = std::numeric_limits<int64_t>::max();
    // Here start plus length goes past the int64 range, the next file starts at -max, and the last
    // has a negative length. The row must still come out with no take.
    p.candidate("D:\\Odd\\T12_Boom.wav", big - 10, big);
    p.candidate("D:\\Odd\\T12_Lav.wav", -big, big);
    p.candidate("D:\\Odd\\T12_Rad.wav", -big, -5);
    check_conform_row(p.s, *row);
    EXPECT_EQ(row->take_count, 0);
    EXPECT_EQ(row->files_in_folder, 0);
    // Without any take the row's take list stays null, not an empty node.
    EXPECT_EQ(row->takes, nullptr);
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

// Matching by the list's time code with offline files asks first; No ends the step before the
// folder chooser.
TEST(ConformLocate, OfflineFilesInTimecodeModeAreAskedAbout) {
    // The clip's file is not on disk, so time-code mode asks whether to ignore offline files. Yes
    // goes on to the folder chooser, which takes the queued nullopt and is cancelled. No ends the
    // step first and leaves the nullopt unused. Both end cancelled with apply still disabled, and
    // the message is shown exactly once.
    for (const Button answer : {button_yes, button_no}) {
        SCOPED_TRACE(answer == button_yes ? "yes" : "no");
        ConformProject p;
        trackliste* t = p.track("Dialog");
        p.clip(t, "D:\\Mix\\T12_Mix.wav", 0, tc(1, 0, 10), kRate);  // not on the disk
        ASSERT_EQ(set_conform_options(p.controls, "EDL_RCN_TC=1"), "");
        ASSERT_EQ(build_conform_rows(p.s), 1);
        p.ts.host.answers.push_back(answer);
        p.ts.host.folders.push_back(std::nullopt);  // the chooser is cancelled
        EXPECT_EQ(locate_candidates(p.s, LocateSource::folder), LocateResult::cancelled);
        ASSERT_EQ(p.ts.host.messages.size(), 1u);
        EXPECT_EQ(p.ts.host.messages[0].title, "RECONFORM");
        EXPECT_EQ(p.ts.host.messages[0].text, "There are files offline!\r\nIgnore it?");
        EXPECT_EQ(p.ts.host.folders.size(), answer == button_yes ? 0u : 1u);
        EXPECT_FALSE(p.s.project.conform.apply_enabled);
    }
}

}  // namespace
}  // namespace rw::test
