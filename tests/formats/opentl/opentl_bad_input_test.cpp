// OpenTL lists and track files that are broken: values and quotes that never close, blocks
// without end, huge values, absurd positions. Each is read to its end without a crash, a hang or
// an allocation beyond the input, and what can be read is kept.

#include <gtest/gtest.h>

#include <string>

#include "formats/opentl/opentl.hpp"
#include "model/session.hpp"
#include "opentl_test_support.hpp"

namespace rw::test {
namespace {

TEST(OpenTlBadInput, BrokenListsAndTrackFilesEndCleanly) {
    struct Case {
        const char* name;
        std::string list_tail;    // after the TKLS block
        std::string track_file;
        int tracks, clips;
    };
    const std::string ok_event = tl_event("a", 0, 100, 0, 0, 0, "x.wav");
    const Case cases[] = {
        {"unterminated value in the list", "MKLS{ MARK{ MKNM(\"never", tl_track_file("T", ok_event), 1, 1},
        {"unterminated quote in a track file", "", "TKNM(\"T)\r\nEDLS{ " + ok_event, 1, 0},
        // The event the end of the file cut short is left out (the load says the file was cut off).
        {"blocks without end", "MKLS{ MARK{ MARK{", "EDLS{ " + ok_event + " EVNT{ EDPT(5) EVDS{ FILE{", 1, 1},
        {"stray closing braces", "}}}}", "}}} EDLS{ " + ok_event + "} }}} #", 1, 1},
        {"only a hash", "", "#", 1, 0},
        {"empty track file", "", "", 1, 0},
        {"1 MB value", "", "TKNM(\"" + std::string(1 << 20, 'x') + "\") EDLS{ " + ok_event + "}", 1, 1},
        // The key runs on across the blank ("KK...KEDLS"), so the block is not EDLS.
        {"1 MB key", "", std::string(1 << 20, 'K') + " EDLS{ " + ok_event + "}", 1, 0},
        {"1 MB of backslashes", "", "DSNM(" + std::string(1 << 20, '\\') + ") EDLS{ " + ok_event + "}", 1, 1},
        {"deep nesting", "", std::string(200000, '{') + ok_event, 1, 0},
        {"absurd positions", "",
         "EDLS{ EVNT{ EDPT(9223372036854775807) EDLN(9223372036854775807) RULN(-9223372036854775808) "
         "RUOF(99999999999999999999999) DSOF(-1) RDLN(4294967296000) } }",
         1, 1},
        {"binary junk", "", std::string("\0\xff\x01{(}\0)#", 10), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlFolder f;
        f.write("Track Files/Song_Track1", c.track_file);
        const std::string list =
            "SMRT(4) FRRT(2) TKLS{ TRAK{ TKNM(T) TKDS{ FILE{ DSNM(\"\\\\Track Files\\\\Song_Track1\") } } } }" +
            c.list_tail;
        ASSERT_TRUE(f.load(f.write("Song.tl", list)));
        EXPECT_EQ(f.t->project.track_count, c.tracks);
        EXPECT_EQ(static_cast<int>(tl_clips(f.t->project.track_list.head()).size()), c.clips);
        EXPECT_TRUE(f.t.host.unexpected.empty());
    }
}

TEST(OpenTlBadInput, AbsurdPositionsWrapInsteadOfOverflowing) {
    TlFolder f;
    f.write("Track Files/Song_Track1",
            "EDLS{ EVNT{ EDPT(9223372036854775807) EDLN(1) RULN(0) RUOF(0) DSOF(0) } }");
    ASSERT_TRUE(f.load(f.write("Song.tl", "SMRT(4) TKLS{ TRAK{ TKDS{ FILE{ DSNM(\"\\\\Track Files\\\\Song_Track1\") } } } }")));
    const eventliste* c = f.t->project.track_list.head()->clips;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->play_in, INT64_MAX);
    EXPECT_EQ(c->play_out, INT64_MIN);  // wrapped, as the sum of the file's numbers does
}

}  // namespace
}  // namespace rw::test
