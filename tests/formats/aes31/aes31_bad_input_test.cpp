// ADLs that are cut off, malformed or huge: read as far as the format allows or refused with the
// format's message, never a crash or a hang.

#include <gtest/gtest.h>

#include <string>

#include "aes31_test_support.hpp"
#include "formats/aes31/aes31_adl.hpp"

namespace rw::test {
namespace {

// Feeds damaged ADL text to load_adl and checks that each load is either refused in the header or
// finishes with counts no larger than a sound list gives. entry_1 is one well-formed cut entry,
// reused inside the malformed bodies so that each case damages only the part around it. Each case
// appends its body after adl_head(), so the header is valid and only the sections after it are
// under test. The cut-off test loads every prefix of a fixture and compares it with the whole
// fixture; the case table pins the clips and media each malformed body yields; the last test loads
// one very long quoted name.
const std::string entry_1 =
    "(Entry) 1 (Cut) I 1 1 1 00:00:01:00/0000 00:00:00:00/0000 00:00:02:00/0000 _ (Rem) NAME \"a\"\r\n";

TEST(Aes31BadInput, ACutOffListLoadsAsFarAsItGoes) {
    const std::string whole_text = aes31_fixture("other_daw.adl");
    TestSession whole;
    ASSERT_TRUE(load_adl(whole, whole_text));
    // n runs up to size() inclusive, so the empty text and the whole text are both loaded; each
    // length gets a fresh TestSession so nothing read at one length carries over to the next.
    for (size_t n = 0; n <= whole_text.size(); ++n) {
        SCOPED_TRACE(n);
        TestSession t;
        const bool ok = load_adl(t, whole_text.substr(0, n));
        const Project& p = t->project;
        if (!ok) {
            // Refused in the header: the rate message (and perhaps the first-line one) only.
            EXPECT_EQ(p.track_list.head(), nullptr);
            EXPECT_LE(t.host.messages.size(), 2u);
            continue;
        }
        // A prefix holds only lines of the whole list, so its clip, marker and automation counts
        // must stay at or below the whole list's.
        EXPECT_LE(count_clips(p), count_clips(whole->project));
        EXPECT_LE(p.marker_count, whole->project.marker_count);
        EXPECT_LE(p.automation_point_count, whole->project.automation_point_count);
        // Stops at the first failing length so that one broken prefix does not repeat its failure
        // for every longer length.
        if (HasFailure()) return;
    }
}

TEST(Aes31BadInput, MalformedListsNeverCrashOrHang) {
    struct Case {
        const char* name;
        std::string body;  // after a valid header
        // Expected number of clips over all tracks after the load.
        int clips;
        // Expected size of the media list after the load.
        int media;
    };
    const Case cases[] = {
        {"no_sections", "", 0, 0},
        {"event_list_without_source_index", "<EVENT_LIST>\r\n" + entry_1 + "</EVENT_LIST>\r\n</ADL>", 1, 1},
        {"unclosed_source_index_swallows_the_rest",
         "<SOURCE_INDEX> (Index) 1 (F) \"URL:file://localhost/Q:/a.wav\" _ 00:00:00:00/0000\r\n<EVENT_LIST>\r\n" +
             entry_1,
         0, 1},
        {"unterminated_quoted_url", "<SOURCE_INDEX> (Index) 1 (F) \"URL:file://localhost/Q:/a.wav", 0, 1},
        {"unterminated_quoted_umid",
         "<SOURCE_INDEX> (Index) 1 (F) \"URL:file://localhost/Q:/a.wav\" \"umid with no end\r\n", 0, 1},
        {"unterminated_comment", "<EVENT_LIST> /* never closed " + entry_1, 0, 0},
        {"entry_with_six_fields",
         "<EVENT_LIST>\r\n(Entry) 1 (Cut) I 1 1 1\r\n" + entry_1 + "</EVENT_LIST>", 1, 1},
        {"timecodes_with_letters",
         "<EVENT_LIST>\r\n(Entry) 1 (Cut) I 1 1 1 ab:cd:ef:gh/ijkl 0x:00:00:99/9999 zz _\r\n</EVENT_LIST>", 1, 1},
        {"timecodes_with_wrong_separators",
         "<EVENT_LIST>\r\n(Entry) 1 (Cut) I 1 1 1 00-00-01-00+0000 00;00;00;00;0000 00#00#02#00#0000 _\r\n</EVENT_LIST>",
         1, 1},
        {"short_timecodes", "<EVENT_LIST>\r\n(Entry) 1 (Cut) I 1 1 1 0 1 2 _\r\n</EVENT_LIST>", 1, 1},
        {"huge_destination", "<EVENT_LIST>\r\n(Entry) 1 (Cut) I 1 1 99999999999999999999~-5 0 0 0 _\r\n</EVENT_LIST>",
         1, 1},
        {"fade_at_the_end", "<EVENT_LIST>\r\n" + entry_1 + "(Infade) 00:00:00:01/0000 CURVE", 1, 1},
        {"rem_at_the_end", "<EVENT_LIST>\r\n" + entry_1 + "(Rem) NAME", 1, 1},
        {"automation_without_tracks", "<FADER_LIST> (FP) 1 0 0 (FP) <PAN_LIST> (PP) <MUTE_LIST> (MP) 3", 0, 0},
        {"binary_bytes", std::string("<EVENT_LIST>\0\x01\xff(Entry)\x80\x7f", 20), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        // Every body in the table must load; the cases differ only in the counts they leave.
        EXPECT_TRUE(load_adl(t, adl_head() + c.body));
        EXPECT_EQ(count_clips(t->project), c.clips);
        EXPECT_EQ(static_cast<int>(t->project.media_list.size()), c.media);
    }
}

TEST(Aes31BadInput, AHugeLineIsOneToken) {
    // A 16 MB line without a blank: one word, read once.
    std::string text = adl_head() + "<EVENT_LIST>\r\n" + entry_1 + "(Rem) NAME \"";
    // 16u << 20 is 16,777,216 bytes of 'x' inside the open quote of the name.
    text.append(16u << 20, 'x');
    text += "\"\r\n</EVENT_LIST>\r\n</ADL>\r\n";
    TestSession t;
    ASSERT_TRUE(load_adl(t, text));
    ASSERT_EQ(count_clips(t->project), 1);
    EXPECT_EQ(t->project.track_list.head()->clips->name.size(), 180u);  // names are cut to 180
}

}  // namespace
}  // namespace rw::test
