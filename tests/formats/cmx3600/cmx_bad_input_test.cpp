// CMX lists that are cut off, malformed, binary or huge: read as far as the format allows or
// refused with the format's message, never a crash or a hang. The cases the fuzzer found are
// kept in tests/fixtures/cmx/fuzz/ and go through what the fuzz target checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "cmx_test_support.hpp"

namespace rw::test {
namespace {

// Loads every prefix of one complete list, from zero bytes up to its full length, each in a fresh
// session. A prefix may be refused only while its TITLE: header is still incomplete. Any prefix
// that loads must do so silently and give at most one track, clip or marker more than the whole
// list does. The loop runs once per byte of the fixture.
TEST(CmxBadInput, ACutOffListLoadsAsFarAsItGoes) {
    const std::string whole_text = cmx_fixture("dialog_reel.edl");
    TestSession whole;
    ASSERT_TRUE(load_cmx(whole, whole_text));
    const Project& w = whole->project;
    // The whole list's five tracks are the reference that the bounds in the loop are measured
    // against.
    ASSERT_EQ(w.track_count, 5);
    for (size_t n = 0; n <= whole_text.size(); ++n) {
        SCOPED_TRACE(n);
        TestSession t;
        const bool ok = load_cmx(t, whole_text.substr(0, n));
        const Project& p = t->project;
        if (!ok) {
            // Only a text without its title is refused.
            EXPECT_LT(n, whole_text.find("TITLE:") + 6);
            // A refused prefix leaves exactly one host message. The 6 in the check above is the
            // length of "TITLE:", so with the title at offset 0 only prefixes of 0 to 5 bytes may
            // be refused.
            ASSERT_EQ(t.host.messages.size(), 1u);
            continue;
        }
        // Being cut short is no reason to warn: a prefix that loads must leave no host message at
        // all.
        EXPECT_TRUE(t.host.messages.empty());
        // The event cut in two may bring one type or clip of its own (a cut-off type text, the
        // first half of a transition whose second half is missing).
        EXPECT_LE(p.track_count, w.track_count + 1);
        EXPECT_LE(count_clips(p), count_clips(w) + 1);
        EXPECT_LE(markers_of(p).size(), markers_of(w).size() + 1);
        // An ASSERT that fails inside a called helper only returns from that helper, so the loop
        // checks here and stops at the first prefix that broke one.
        if (HasFatalFailure()) return;
    }
}

// Each case puts one bad line, or a bad pair of transition halves, between the good events 001 and
// 003 on the same track. It then checks the clip count, that both good clips sit at their record
// positions, that every clip keeps play_in at or before play_out and, where given, that a log
// message says what happened. Edit clearing is off so that overlapping clips are kept and counted.
TEST(CmxBadInput, MalformedEventLines) {
    struct Case {
        const char* name;
        std::string line;         // between two good events
        // Includes the clips of events 001 and 003, so 2 means the bad line gave no clip and 3 or
        // 4 that it gave one or two.
        size_t clips;             // on the track of the good events
        // Matched as a substring of any log message, so a partial text such as "has no record in
        // and out" is enough.
        const char* log;          // a log message that says what happened, or ""
    };
    const Case cases[] = {
        {"letters in a source timecode", "002  R  A  C  00:00:0x:00 00:00:05:00 01:00:10:00 01:00:15:00", 3, ""},
        {"letters in a record timecode", "002  R  A  C  00:00:00:00 00:00:05:00 01:00:1x:00 01:00:15:00", 2,
         "line 3 \"002 R...\" has no record in and out"},
        {"missing fields", "002  R  A  C  00:00:00:00 00:00:05:00", 2, "has no record in and out"},
        {"no timecode at all", "002  R  A  C  xx yy zz ww", 2, "has no record in and out"},
        {"cut after the reel", "002  R", 2, "has no record in and out"},
        {"record out before record in", "002  R  A  C  00:00:00:00 00:00:05:00 01:00:15:00 01:00:10:00", 3,
         "record out before record in at event 002"},
        {"second half with record out before record in",
         "002  R  A  C  00:00:05:00 00:00:05:00 01:00:10:00 01:00:10:00\r\n"
         "002  S  A  D  010 00:00:00:00 00:00:05:00 01:00:15:00 01:00:10:00",
         3, "record out before record in at event 002 (line 4)"},
        {"source hours past 24", "002  R  A  C  24:59:59:00 00:00:02:00 01:00:10:00 01:00:15:00", 3,
         "source out before source in at event 002 (line 3); the clip takes its record length"},
        {"transition without its pair", "002  R  A  C  00:00:05:00 00:00:05:00 01:00:10:00 01:00:10:00", 3, ""},
        {"a second half with another number", "002  R  A  C  00:00:05:00 00:00:05:00 01:00:10:00 01:00:10:00\r\n"
                                               "009  S  A  D  010 00:00:00:00 00:00:05:00 01:00:10:00 01:00:15:00",
         4, ""},
        {"zero event number", "000  R  A  C  00:00:00:00 00:00:05:00 01:00:10:00 01:00:15:00", 2, ""},
        {"huge dissolve", "002  R  A  C  00:00:05:00 00:00:05:00 01:00:10:00 01:00:10:00\r\n"
                          "002  S  A  D  99999999999999999999 00:00:00:00 00:00:05:00 01:00:10:00 01:00:15:00",
         3, ""},
        {"negative dissolve", "002  R  A  C  00:00:05:00 00:00:05:00 01:00:10:00 01:00:10:00\r\n"
                              "002  S  A  D  -25 00:00:00:00 00:00:05:00 01:00:10:00 01:00:15:00",
         3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->options.opt_edit_clear = false;
        ASSERT_TRUE(load_cmx(t, "TITLE: BAD\r\n001  R  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\n" + c.line +
                                    "\r\n003  R  A  C  00:00:10:00 00:00:20:00 01:00:20:00 01:00:30:00\r\n"));
        const auto clips = clips_of(t->project.track_list.head());
        ASSERT_EQ(clips.size(), c.clips);
        // The good events are read whatever stands between them.
        EXPECT_EQ(clips.front()->play_in, kHour);
        // Event 003 records at 01:00:20:00, read as kHour + 20 * kSecond; play_in holds the record
        // position.
        EXPECT_EQ(clips.back()->play_in, kHour + 20 * kSecond);
        for (const eventliste* clip : clips) EXPECT_LE(clip->play_in, clip->play_out);
        // An empty log text means the case checks the clip count only.
        if (*c.log) {
            bool said = false;
            // The message is searched for across the whole log, so its place among other messages
            // does not matter.
            for (const markerliste* m : each(t->project.log_messages.head())) said |= m->name.find(c.log) != std::string::npos;
            EXPECT_TRUE(said);
        }
    }
}

// Ten thousand events, each with its own type text T1 to T10000, must give ten thousand tracks in
// order of appearance, each named "Track n " plus its type and each holding one clip.
TEST(CmxBadInput, TenThousandTrackTypes) {
    std::string text = "TITLE: TYPES\r\n";
    for (int k = 1; k <= 10000; ++k)
        text += std::to_string(k) + "  R  T" + std::to_string(k) + "  C  00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\r\n";
    TestSession t;
    ASSERT_TRUE(load_cmx(t, text));
    EXPECT_EQ(t->project.track_count, 10000);
    EXPECT_EQ(tracks_of(t->project).back()->name, "Track 10000 T10000");
    EXPECT_EQ(count_clips(t->project), 10000);
}

// The fixed seed 7 makes every round replay the same bytes. There are 200 rounds of random
// buffers. A refused buffer must report the missing-header message; a loaded one is only required
// not to crash or hang.
TEST(CmxBadInput, RandomBytes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // 1 + rng() % 4000 gives lengths of 1 to 4000 bytes, so no buffer is empty.
        std::string bytes(1 + rng() % 4000, '\0');
        for (char& b : bytes) b = static_cast<char>(rng());
        // Half of them behind a valid header, so that the event loop meets the bytes.
        if (round % 2) bytes = "TITLE: random\r\n" + bytes;
        TestSession t;
        const bool ok = load_cmx(t, bytes);
        if (!ok) {
            ASSERT_EQ(t.host.messages.size(), 1u);
            // The only refusal random bytes may cause is the missing header, even for the odd
            // rounds where a valid title line comes first.
            EXPECT_EQ(t.host.messages[0].text, "force CMX EDL Header!\r\nIO-Error Nr 0");
        }
    }
}

// Puts one megabyte into each field in turn: the title, a clip-name comment, the reel, and the
// text after an AUD channel line. A further case is a line of numbers. Each list must still load
// with at least one clip, and no clip name may exceed 180 characters.
TEST(CmxBadInput, LinesOfAMegabyte) {
    const std::string mb(1 << 20, 'x');
    std::string numbers;
    // 2^18 repetitions of "1 " make one line of 524288 bytes that begins with a number.
    for (int k = 0; k < (1 << 18); ++k) numbers += "1 ";
    const std::string event = "001  R  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"title", "TITLE: " + mb + "\r\n" + event},
        {"comment", "TITLE: T\r\n" + event + "* FROM CLIP NAME: " + mb + "\r\n"},
        {"reel", "TITLE: T\r\n001  " + mb + "  A  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\n"},
        {"numbers", "TITLE: T\r\n" + numbers + "\r\n" + event},
        {"channel line", "TITLE: T\r\n001  R  NONE  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\r\nAUD " + mb + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSession t;
        ASSERT_TRUE(load_cmx(t, c.text));
        EXPECT_GE(count_clips(t->project), 1);
        for (const trackliste* tr : tracks_of(t->project))
            for (const eventliste* clip : clips_of(tr)) EXPECT_LE(clip->name.size(), 180u);
    }
}

// Runs each file the fuzzer kept through load, a second import of the same bytes, and a save of
// the first eight tracks. The saved text is re-read and checked for inverted events. The cycle
// markers are also written and reloaded.
TEST(CmxBadInput, WhatTheFuzzerFound) {
    const auto folder = std::filesystem::path(RW_FIXTURES) / "cmx" / "fuzz";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = read_file_bytes(entry.path());
        TestSession t;
        // Files refused at the header are skipped; they already passed once the refusal did not
        // crash.
        if (!load_cmx(t, bytes)) continue;
        TextInput again(bytes);
        // Importing the same bytes into the loaded session appends their tracks again, so the save
        // also meets imported tracks.
        import_cmx_edl(*t, again);
        int selected = 0;
        for (trackliste* track = t->project.track_list.head(); track; track = track->next)
            track->selected = ++selected <= 8;
        t->options.opt_export_Only_Used_Files = false;
        const std::string written = save_cmx(*t);
        TestSession reread;
        ASSERT_TRUE(load_cmx(reread, written));
        EXPECT_LE(reread->project.track_count, 8);
        // Every written event ends where it starts or later.
        for (const markerliste* m : each(reread->project.log_messages.head()))
            EXPECT_EQ(m->name.find("record out before record in"), std::string::npos) << m->name;
        ByteSink markers;
        write_cmx_cycle_markers(*t, markers);
        TestSession marker_list;
        // EXPECT rather than ASSERT, so a bad marker file is reported and the remaining fuzz files
        // still run.
        EXPECT_TRUE(load_cmx(marker_list, markers.bytes()));
    }
}

}  // namespace
}  // namespace rw::test
