/*
 * Exercises add_media_file, register_media_reference and the project's media index, each against a
 * fresh test::TestSession whose project holds the record lists and counters and whose host records
 * status texts and progress values. add_media_file is checked for how it numbers records from
 * media_counter, file_index_base and import mode, how it stores paths and reports them, which
 * media type it picks, and what it counts. register_media_reference is checked for which record it
 * picks, what it copies back into the reference, what it adds when nothing matches, and how it
 * widens a record's source range. The index tests compare every lookup with a plain walk of the
 * list, through random edits, unannounced key changes and lists that are reloaded.
 */
#include "media/media_registry.hpp"

#include <gtest/gtest.h>

#include <random>

#include "media/media_location.hpp"
#include "media_files.hpp"
#include "model/project_ops.hpp"

namespace rw {
namespace {

using test::MediaFolder;

// The match of register_media_reference as a plain walk from the head.
audioliste* walk_reference(const RecordList<audioliste>& list, const std::string& name, int64_t index,
                           const std::string& kind) {
    // Returns the first record in list order that matches by orig_file_path or by file_index, so
    // an index match on an earlier record beats a name match on a later one; a non-empty kind must
    // also equal media_type.
    for (audioliste* r = list.head(); r; r = r->next)
        if ((r->orig_file_path == name || r->file_index == index) && (kind.empty() || r->media_type == kind)) return r;
    // Also reached on an empty list.
    return nullptr;
}

// --- add_media_file: numbering ---

struct IndexCase {
    const char* name;
    // The record with file_index 7 makes the export cases number from 8, following the last
    // record.
    bool export_list;        // add to export_media_list (holding one record with file_index 7)
    int32_t media_counter;   // before the call
    // Project value before the call, added to automatic numbers.
    int32_t file_index_base;
    bool import_mode;
    int64_t index;           // given
    // A non-zero value keeps a gap in the given index from moving the base.
    int64_t nuendo_id;
    int64_t file_index;      // expected record
    int64_t returned;        // expected out index
    // Expected project file_index_base after the call.
    int32_t base_after;
};

// Worked rows: automatic with counter 4 and base 2 gives 4+1+2 = 7. Given 9 with counter 4 and
// base 0 keeps 9 on the record, moves the base to 1 and hands back 4+1+1 = 6. With nuendo id 77
// the base stays 0 and 5 comes back. Import with base 3 turns a given 2 into 5 and hands back
// 4+1+3 = 8.
const IndexCase index_cases[] = {
    {"automatic", false, 4, 2, false, 0, 0, 7, 7, 2},
    {"given_as_expected", false, 4, 0, false, 5, 0, 5, 5, 0},
    {"given_with_gap_moves_base", false, 4, 0, false, 9, 0, 9, 6, 1},
    {"given_with_gap_and_nuendo_id", false, 4, 0, false, 9, 77, 9, 5, 0},
    {"import_takes_counter", false, 4, 3, true, 2, 0, 5, 8, 3},
    {"import_without_index", false, 4, 3, true, 0, 0, 8, 8, 3},
    {"export_list_follows_last", true, 4, 0, false, 0, 0, 8, 8, 0},
    {"export_list_given_index", true, 4, 0, false, 5, 0, 5, 5, 0},
};

TEST(AddMediaFile, NumbersRecords) {
    for (const auto& c : index_cases) {
        SCOPED_TRACE(c.name);
        test::TestSession ts;
        Project& p = ts->project;
        // Only the export cases put a prior record in the list, so the other cases start from an
        // empty list.
        if (c.export_list) {
            audioliste prev;
            prev.file_index = 7;
            p.export_media_list.append(prev);
        }
        p.media_counter = c.media_counter;
        p.file_index_base = c.file_index_base;
        p.import_mode = c.import_mode;
        NewMediaFile f;
        f.path = "D:\\a.wav";
        f.index = c.index;
        f.nuendo_id = c.nuendo_id;
        audioliste* r = add_media_file(*ts, c.export_list ? p.export_media_list : p.media_list, f);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->file_index, c.file_index);
        // add_media_file writes the number it settled on back into f.index, which can differ from
        // the record's file_index.
        EXPECT_EQ(f.index, c.returned);
        EXPECT_EQ(p.file_index_base, c.base_after);
        // The counter grows by exactly one whatever numbering path was taken.
        EXPECT_EQ(p.media_counter, c.media_counter + 1);
    }
}

// With an empty export list and a zero counter, numbering starts at 1 for the record, its
// orig_file_index and the returned index alike.
TEST(AddMediaFile, EmptyListOfExportStartsFromCounter) {
    test::TestSession ts;
    NewMediaFile f;
    f.path = "D:\\a.wav";
    audioliste* r = add_media_file(*ts, ts->project.export_media_list, f);
    EXPECT_EQ(r->file_index, 1);
    EXPECT_EQ(r->orig_file_index, 1);
    EXPECT_EQ(f.index, 1);
}

// --- add_media_file: path, status, kind ---

TEST(AddMediaFile, PathAndStatus) {
    struct Case { const char* name; std::string path; std::string stored; std::string extra_status; };
    // The first letter is upper-cased even when it is a two-byte character, a three-byte one stays
    // as given, and an empty path is stored as the marker with an extra status line.
    const Case cases[] = {
        {"kept", "D:\\Audio\\a.wav", "D:\\Audio\\a.wav", ""},
        {"first_letter_upper_cased", "d:\\audio\\a.wav", "D:\\audio\\a.wav", ""},
        {"code_page_letter_upper_cased", "\xC3\xA9t\xC3\xA9.wav", "\xC3\x89t\xC3\xA9.wav", ""},
        {"other_letter_kept", "\xE6\x97\xA5.wav", "\xE6\x97\xA5.wav", ""},
        {"empty_becomes_marker", "", "!?", "bad filename! ID 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession ts;
        NewMediaFile f;
        f.path = c.path;
        f.index = 3;
        // The load percent appears both in the first status text and as the first progress value.
        f.load_percent = 37;
        audioliste* r = add_media_file(*ts, ts->project.media_list, f);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->file_path, c.stored);
        EXPECT_EQ(r->orig_file_path, c.stored);
        auto texts = ts.host.status_texts(0);
        ASSERT_FALSE(texts.empty());
        // The status reports the path as passed in, not as stored.
        EXPECT_EQ(texts.front(), "37% loaded. file 3 " + c.path);
        if (!c.extra_status.empty()) {
            // The extra status may come at any position among the texts.
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.extra_status), texts.end());
        }
        ASSERT_FALSE(ts.host.progress_values.empty());
        EXPECT_EQ(ts.host.progress_values.front(), 37);
    }
}

// A requested break makes add_media_file return null before appending or counting, but the status
// line is still written.
TEST(AddMediaFile, BreakAddsNothing) {
    test::TestSession ts;
    ts->break_requested = true;
    NewMediaFile f;
    f.path = "D:\\a.wav";
    EXPECT_EQ(add_media_file(*ts, ts->project.media_list, f), nullptr);
    EXPECT_EQ(ts->project.media_counter, 0);
    EXPECT_TRUE(ts->project.media_list.empty());
    EXPECT_EQ(ts.host.last_status(0), "0% loaded. file 0 D:\\a.wav");
}

// Extensions compare case-insensitively: wav, aif and bwf give AUDIO; avi, mpg, mov and mxv give
// VIDEO; mp3, aiff and a dot only in a folder name give no type; a given kind wins over the
// extension.
TEST(AddMediaFile, MediaTypeFromKindOrExtension) {
    struct Case { const char* path; const char* kind; const char* type; };
    const Case cases[] = {
        {"D:\\a.wav", "", "AUDIO"}, {"D:\\a.WAV", "", "AUDIO"}, {"D:\\a.Aif", "", "AUDIO"},
        {"D:\\a.bwf", "", "AUDIO"}, {"D:\\a.avi", "", "VIDEO"}, {"D:\\a.MPG", "", "VIDEO"},
        {"D:\\a.mov", "", "VIDEO"}, {"D:\\a.mxv", "", "VIDEO"}, {"D:\\a.mp3", "", ""},
        {"D:\\a.aiff", "", ""},     {"D:\\x.wav\\a", "", ""},   {"D:\\a.wav", "VIDEO", "VIDEO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        test::TestSession ts;
        NewMediaFile f;
        f.path = c.path;
        f.kind = c.kind;
        EXPECT_EQ(add_media_file(*ts, ts->project.media_list, f)->media_type, c.type);
    }
}

TEST(AddMediaFile, CountsOnlineAndOfflineFiles) {
    MediaFolder m;
    Project& p = m.s.project;
    const std::string mono = m.put_wav("mono.wav", 1);
    const std::string stereo = m.put_wav("stereo.wav", 2);
    const std::string six = m.put_wav("six.wav", 6);
    struct Add { std::string path; bool multichannel; };
    // The last two paths name no file on disk and so are counted offline.
    const Add adds[] = {{mono, false}, {stereo, true}, {six, true}, {"T:\\missing.wav", false}, {"D:\\x.wav", false}};
    for (const auto& a : adds) {
        SCOPED_TRACE(a.path);
        NewMediaFile f;
        f.path = a.path;
        f.source_origin = 480;
        f.aes31_tape = "T7";
        f.nuendo_id = 12;
        audioliste* r = add_media_file(m.s, p.media_list, f);
        // f.multichannel is set for two or more channels and cleared for mono and offline files.
        EXPECT_EQ(f.multichannel, a.multichannel);
        EXPECT_EQ(r->source_origin, 480);
        EXPECT_EQ(r->aes31_tape, "T7");
        EXPECT_EQ(r->nuendo_id, 12);
        EXPECT_EQ(r->reference_count, 0);
        // A new record starts with min_rec_in equal to its length and an empty max_rec_out, for
        // both online and offline files.
        EXPECT_EQ(r->min_rec_in, r->length);
        EXPECT_EQ(r->max_rec_out, 0);
    }
    const int64_t size_mono = test::wav_bytes(1).size(), size_stereo = test::wav_bytes(2).size(),
                  size_six = test::wav_bytes(6).size();
    EXPECT_EQ(p.online_file_count, 3);
    EXPECT_EQ(p.offline_file_count, 2);
    EXPECT_EQ(p.mono_file_count, 1);
    EXPECT_EQ(p.stereo_file_count, 1);
    EXPECT_EQ(p.multi_file_count, 1);
    // Byte totals sum only the online files, and multichannel_bytes only the stereo and
    // six-channel ones.
    EXPECT_EQ(p.project_size_bytes, size_mono + size_stereo + size_six);
    EXPECT_EQ(p.multichannel_bytes, size_stereo + size_six);
    // The head record is the mono file, read as 10 long.
    EXPECT_EQ(p.media_list.head()->length, 10);
}

// --- register_media_reference ---

struct RegistryFixture : ::testing::Test {
    test::TestSession ts;
    Project& p = ts->project;

    // Overwrites media_type after adding, so a record's kind can differ from what its extension
    // would give.
    audioliste* add(const std::string& path, int64_t index, const std::string& type) {
        NewMediaFile f;
        f.path = path;
        f.index = index;
        f.nuendo_id = 1;  // keeps file_index_base out of the way
        audioliste* r = add_media_file(*ts, p.media_list, f);
        r->media_type = type;
        return r;
    }
    // A kind left empty lets a record of any type match.
    MediaReference ref(const std::string& name, int64_t index, const std::string& kind = "") {
        MediaReference r;
        r.name = name;
        r.index = index;
        r.kind = kind;
        return r;
    }
};

// The records persist across cases, so the one that adds a record is placed last to keep the
// earlier answers fixed.
TEST_F(RegistryFixture, FindsTheFirstMatchInListOrder) {
    add("D:\\a.wav", 10, "AUDIO");
    add("D:\\b.mov", 20, "VIDEO");
    add("D:\\c.wav", 30, "AUDIO");
    add("D:\\b.mov", 40, "AUDIO");
    struct Case { const char* name; std::string ref_name; int64_t index; std::string kind; int64_t found; };
    // index_before_name: c.wav would match the record numbered 30, but index 10 matches the
    // earlier head record. kind_skips_index_takes_name: index 20 is VIDEO and is skipped, so c.wav
    // gives 30.
    const Case cases[] = {
        {"by_name", "D:\\c.wav", 0, "", 30},
        {"by_index", "", 20, "", 20},
        {"index_before_name", "D:\\c.wav", 10, "", 10},
        {"name_before_index", "D:\\a.wav", 30, "", 10},
        {"kind_skips_first_name", "D:\\b.mov", 0, "AUDIO", 40},
        {"kind_skips_index_takes_name", "D:\\c.wav", 20, "AUDIO", 30},
        {"name_is_exact", "d:\\a.wav", 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t counter = p.media_counter;
        MediaReference r = ref(c.ref_name, c.index, c.kind);
        audioliste* found = register_media_reference(*ts, p.media_list, r);
        // Never null here, since an unmatched reference gets a new record.
        ASSERT_NE(found, nullptr);
        if (c.found) {
            EXPECT_EQ(found->file_index, c.found);
            // The reference's index is replaced by the found record's file_index.
            EXPECT_EQ(r.index, c.found);
            EXPECT_EQ(p.media_counter, counter);
        } else {
            EXPECT_EQ(p.media_counter, counter + 1);  // no match: a record was added
        }
    }
}

TEST_F(RegistryFixture, ReturnsTheRecordsValues) {
    audioliste* a = add("D:\\a.wav", 10, "AUDIO");
    a->multichannel = 1;
    a->source_origin = 1000;
    // An empty name with index 10 matches by index, and the record's path is then written into the
    // reference.
    MediaReference r = ref("", 10);
    r.source_origin = 55;
    r.nuendo_id = 99;
    register_media_reference(*ts, p.media_list, r);
    EXPECT_EQ(r.name, "D:\\a.wav");
    EXPECT_TRUE(r.multichannel);
    // The record's source_origin overwrites the reference's 55.
    EXPECT_EQ(r.source_origin, 1000);
    // A non-zero nuendo_id on the record is kept, and the reference's 99 is ignored.
    EXPECT_EQ(a->nuendo_id, 1);  // the record had one already
    EXPECT_EQ(a->reference_count, 1);

    // With the record's id cleared, the reference's id is stored on the next match.
    a->nuendo_id = 0;
    MediaReference again = ref("D:\\given name.wav", 10);
    again.nuendo_id = 99;
    register_media_reference(*ts, p.media_list, again);
    EXPECT_EQ(a->nuendo_id, 99);
    EXPECT_EQ(again.name, "D:\\given name.wav");  // a name that came in is kept
    EXPECT_EQ(a->reference_count, 2);

    // In rescan mode a match does not add to reference_count.
    p.rescan_mode = 1;
    MediaReference rescan = ref("D:\\a.wav", 0);
    register_media_reference(*ts, p.media_list, rescan);
    EXPECT_EQ(a->reference_count, 2);
}

// With an empty name and no match, the new record and the reference both get "?", and kind and
// source_origin come from the reference.
TEST_F(RegistryFixture, AddsWhatItCannotFind) {
    MediaReference r = ref("", 0, "VIDEO");
    r.source_origin = 300;
    audioliste* added = register_media_reference(*ts, p.media_list, r);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->file_path, "?");
    EXPECT_EQ(r.name, "?");
    EXPECT_EQ(added->media_type, "VIDEO");
    EXPECT_EQ(added->source_origin, 300);
    EXPECT_EQ(added->reference_count, 1);
    EXPECT_EQ(r.index, added->file_index);

    // A lower-case name is stored upper-cased, and an index with a gap hands back another
    // number than the record's: the reference still goes to the record just added.
    MediaReference lower = ref("x.wav", 9);
    audioliste* second = register_media_reference(*ts, p.media_list, lower);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->file_path, "X.wav");
    // The record keeps the given 9 and the reference gets 9 back, not the number add_media_file
    // hands out for a gap.
    EXPECT_EQ(second->file_index, 9);
    EXPECT_EQ(lower.index, 9);
    EXPECT_EQ(second->reference_count, 1);
    EXPECT_EQ(p.media_list.size(), 2u);
}

TEST_F(RegistryFixture, ImportShiftsGivenIndexes) {
    add("D:\\a.wav", 1, "AUDIO");
    add("D:\\b.wav", 2, "AUDIO");
    add("D:\\c.wav", 3, "AUDIO");
    // With import_file_index_base 2, a given index 1 is looked up as 3 and finds c.wav although
    // other.wav matches no name.
    p.import_mode = 1;
    p.import_file_index_base = 2;
    MediaReference r = ref("D:\\other.wav", 1);
    EXPECT_EQ(register_media_reference(*ts, p.media_list, r)->orig_file_path, "D:\\c.wav");
    // An index of 0 leaves the name to find the record numbered 2.
    MediaReference none = ref("D:\\b.wav", 0);
    EXPECT_EQ(register_media_reference(*ts, p.media_list, none)->file_index, 2);
}

TEST_F(RegistryFixture, WidensTheSourceRange) {
    struct Step { int64_t in, out; int64_t min, max; };
    struct Case { const char* name; int64_t origin; int64_t length; bool dummy; std::vector<Step> steps; };
    // origin_is_subtracted: 1100 and 1300 less origin 1000 give 100 and 300, and a later 900 gives
    // -100. online_record_starts_at_its_length: 100 falls below 5000, and 6000 raises the top.
    const Case cases[] = {
        {"offline_record_starts_from_first_clip", 0, 0, false, {{100, 200, 100, 200}, {50, 150, 50, 200}, {120, 400, 50, 400}}},
        {"origin_is_subtracted", 1000, 0, false, {{1100, 1300, 100, 300}, {900, 1000, -100, 300}}},
        {"online_record_starts_at_its_length", 0, 5000, false, {{100, 200, 100, 200}, {3000, 6000, 100, 6000}}},
        {"dummy_audio_keeps_the_range", 0, 0, true, {{100, 200, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession t;
        NewMediaFile f;
        f.path = "D:\\a.wav";
        f.source_origin = c.origin;
        audioliste* rec = add_media_file(*t, t->project.media_list, f);
        rec->min_rec_in = c.length;  // as add_media_file leaves an online file of that length
        // The option is set after the record is added, so only the range update sees it.
        t->options.opt_use_dummy_audio = c.dummy;
        for (const auto& s : c.steps) {
            // Each step matches the same record by name with index 0.
            MediaReference r = ref("D:\\a.wav", 0);
            r.source_in = s.in;
            r.source_out = s.out;
            register_media_reference(*t, t->project.media_list, r);
            EXPECT_EQ(rec->min_rec_in, s.min);
            EXPECT_EQ(rec->max_rec_out, s.max);
        }
    }
}

// Under a break no reference is counted and null comes back, but the status still reports the
// percent, the index and the name.
TEST_F(RegistryFixture, BreakLeavesTheReference) {
    add("D:\\a.wav", 10, "AUDIO");
    ts->break_requested = true;
    MediaReference r = ref("D:\\a.wav", 10);
    r.load_percent = 12;
    EXPECT_EQ(register_media_reference(*ts, p.media_list, r), nullptr);
    EXPECT_EQ(p.media_list.head()->reference_count, 0);
    EXPECT_EQ(ts.host.last_status(0), "12% loaded. file 10 D:\\a.wav");
}

// --- The index gives the walk's answer ---

// Random lists with few names, indexes and kinds, so that names and indexes collide, records
// are re-pointed and appended behind the index's back, and kinds filter.
TEST(MediaIndex, AnswersAsTheWalkDoes) {
    // A fixed seed keeps every round reproducible.
    std::mt19937 rng(20260102);
    // Returns a value in [0, n).
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string kinds[] = {"", "AUDIO", "VIDEO"};
    // Odd rounds use media_list and even rounds conform_media_list, so the index is checked on two
    // lists of one project.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        test::TestSession ts;
        Project& p = ts->project;
        RecordList<audioliste>& list = round % 2 ? p.media_list : p.conform_media_list;
        for (int step = 0; step < 400; ++step) {
            // Values 0–2 append, 3–4 re-point, 5 retypes the head and the rest query; re-point and
            // retype fall through to a query on an empty list.
            const int what = pick(10);
            if (what < 3) {
                // Appended by other code than add_media_file.
                audioliste r;
                // Stored names use 12 values and stored indexes 15, while queries use 14 and 17,
                // so some lookups must miss.
                r.orig_file_path = "N" + std::to_string(pick(12));
                r.file_index = pick(15);
                r.orig_file_index = pick(15);
                r.media_type = kinds[pick(3)];
                list.append(r);
            } else if (what < 5 && !list.empty()) {
                // Re-pointed through the helper, or by hand and announced.
                const auto n = list.size();
                audioliste* r = list.head();
                // Walks from the head to a random position, since the list is singly linked.
                for (size_t i = pick(static_cast<int>(n)); i > 0; --i) r = r->next;
                if (what == 3) {
                    // The helper changes file_index while keeping the index informed.
                    set_media_file_index(*ts, list, *r, pick(15));
                } else {
                    r->orig_file_path = "N" + std::to_string(pick(12));
                    r->orig_file_index = pick(15);
                    // A change made by hand is announced with invalidate, so the next lookup
                    // rebuilds.
                    p.media_index.invalidate(list);
                }
            } else if (what == 5 && !list.empty()) {
                list.head()->media_type = kinds[pick(3)];  // media types are read as they are
            } else {
                const std::string name = "N" + std::to_string(pick(14));
                const int64_t index = pick(17);
                const std::string& kind = kinds[pick(3)];
                ASSERT_EQ(p.media_index.find_reference(list, name, index, kind), walk_reference(list, name, index, kind));
                audioliste* by_index = nullptr;
                audioliste* by_orig = nullptr;
                audioliste* by_path = nullptr;
                // Finds the first record in list order for each key separately, as the index's
                // single-key lookups are expected to answer.
                for (audioliste* r = list.head(); r; r = r->next) {
                    if (!by_index && r->file_index == index) by_index = r;
                    if (!by_orig && r->orig_file_index == index) by_orig = r;
                    if (!by_path && r->orig_file_path == name) by_path = r;
                }
                ASSERT_EQ(p.media_index.find_by_file_index(list, index), by_index);
                ASSERT_EQ(p.media_index.find_by_orig_index(list, index), by_orig);
                ASSERT_EQ(p.media_index.find_by_orig_path(list, name), by_path);
            }
        }
    }
}

TEST(MediaIndex, NoticesAKeyChangedWithoutNotice) {
    test::TestSession ts;
    Project& p = ts->project;
    for (int i = 1; i <= 3; ++i) {
        audioliste r;
        r.orig_file_path = "F" + std::to_string(i);
        r.file_index = i;
        p.media_list.append(r);
    }
    audioliste* first = p.media_list.head();
    ASSERT_EQ(p.media_index.find_by_file_index(p.media_list, 1), first);
    // The lookup on 1 met the head, so the later change leaves a stale entry behind.
    first->file_index = 3;  // not announced: the stale entry is met and the list indexed afresh
    EXPECT_EQ(p.media_index.find_by_file_index(p.media_list, 1), nullptr);
    // The head and the third record both hold 3 now; the rebuilt index gives the one earlier in
    // the list.
    EXPECT_EQ(p.media_index.find_by_file_index(p.media_list, 3), first);
}

// A Load resets the project and reads the list again: the index must not keep the old records.
TEST(MediaIndex, FollowsAListLoadedAgain) {
    test::TestSession ts;
    Project& p = ts->project;
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        reset_project(*ts);
        // Both resets run before each load, so the index must drop records from the cleared list.
        reset_media_location(*ts);
        for (int i = 0; i < 5; ++i) {
            MediaReference r;
            // Names carry the load number, so no name repeats across loads; i % 3 gives three
            // names over five references, 0,1,2,0,1.
            r.name = "D:\\load" + std::to_string(load) + "_" + std::to_string(i % 3) + ".wav";
            register_media_reference(*ts, p.media_list, r);
        }
        EXPECT_EQ(p.media_list.size(), 3u);
        // The head name is referenced twice, at i 0 and 3.
        EXPECT_EQ(p.media_list.head()->reference_count, 2);
    }
}

TEST(MediaIndex, MediaLengthByIndexTakesTheFirstExportRecord) {
    test::TestSession ts;
    Project& p = ts->project;
    struct Rec { int64_t index; int64_t length; };
    // Index 1 appears twice, so the lookup must return the first of those records.
    for (const Rec r : {Rec{1, 100}, Rec{2, -5}, Rec{1, 300}, Rec{3, 700}}) {
        audioliste a;
        a.file_index = r.index;
        a.length = r.length;
        p.export_media_list.append(a);
    }
    EXPECT_EQ(media_length_by_index(p, 1), 100);
    EXPECT_EQ(media_length_by_index(p, 2), 0);  // negative lengths read as 0
    EXPECT_EQ(media_length_by_index(p, 3), 700);
    EXPECT_EQ(media_length_by_index(p, 4), 0);
    // The export list is built anew before every save.
    p.export_media_list.clear();
    // Without this call the index could still hand back the cleared records.
    p.media_index.invalidate(p.export_media_list);
    audioliste a;
    a.file_index = 1;
    a.length = 42;
    p.export_media_list.append(a);
    EXPECT_EQ(media_length_by_index(p, 1), 42);
}

}  // namespace
}  // namespace rw
