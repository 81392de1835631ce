// Samplitude EDLs that are cut off, overlong, binary or huge: read as far as the format allows
// or refused with the format's message, never a crash or a hang.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "formats/samplitude/samplitude_edl.hpp"
#include "samplitude_test_support.hpp"

namespace rw::test {
namespace {

// Counts clips by walking each track's linked chain of clips.
int count_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t : each(p.track_list.head()))
        for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

// A refused file says why and leaves no tracks; a read one holds no more than the whole file.
void expect_loaded_as_far_as_possible(TestSession& t, bool ok, const Project& whole) {
    const Project& p = t->project;
    if (!ok) {
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(p.track_list.head(), nullptr);
        return;
    }
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_LE(p.track_count, whole.track_count);
    EXPECT_LE(count_clips(p), count_clips(whole));
    EXPECT_LE(p.marker_count, whole.marker_count);
    EXPECT_LE(p.automation_point_count, whole.automation_point_count);
}

TEST(SamplitudeBadInput, ACutOffListLoadsAsFarAsItGoes) {
    const std::string whole_text = samplitude_fixture("night_scene_17.edl");
    TestSession whole;
    ASSERT_TRUE(load_edl(whole, whole_text));
    // Every prefix from the empty text to the whole file, byte by byte, is loaded in a fresh
    // session.
    for (size_t n = 0; n <= whole_text.size(); ++n) {
        SCOPED_TRACE(n);
        TestSession t;
        const bool ok = load_edl(t, whole_text.substr(0, n));
        expect_loaded_as_far_as_possible(t, ok, whole->project);
        // Stops at the first fatal failure, which would otherwise repeat for every following
        // prefix.
        if (HasFatalFailure()) return;
    }
}

TEST(SamplitudeBadInput, ACutOffImportAppendsAsFarAsItGoes) {
    const std::string whole_text = samplitude_fixture("night_scene_17.edl");
    // Every third prefix of the list is imported into a session that already holds short_15.edl,
    // with its sample rate set to 48000 first. The result must never exceed 3 tracks and 6 clips.
    for (size_t n = 0; n <= whole_text.size(); n += 3) {
        SCOPED_TRACE(n);
        TestSession t;
        ASSERT_TRUE(load_edl(t, samplitude_fixture("short_15.edl")));
        t->project.project_sample_rate = 48000;
        import_edl(t, whole_text.substr(0, n));
        EXPECT_LE(t->project.track_count, 3);
        EXPECT_LE(count_clips(t->project), 6);
    }
}

TEST(SamplitudeBadInput, LinesOfAMegabyte) {
    // mb is 1 MiB of one letter. blanks_and_ones is 2^19 pairs of "1 ", also 1 MiB, forming one
    // long run of tokens.
    const std::string mb(1 << 20, 'x');
    std::string blanks_and_ones;
    for (int k = 0; k < (1 << 19); ++k) blanks_and_ones += "1 ";

    struct Case {
        std::string what;
        std::string text;
    };
    // Each case puts a megabyte into one place a reader step reads: the title, the first line, a
    // source path, a clip name, a clip line, a track header, curve data and marker names, plus a
    // text with no line end at all.
    const std::vector<Case> cases = {
        {"title", crlf({"Samplitude EDL File Format Version 1.7", "Title: \"" + mb + "\"", "Sample Rate: 48000",
                        "Source Table Entries: 0", ""}) +
                      table_head(1) + clip_text(1, 0, 10, 0, 10)},
        {"first line", "Samplitude EDL " + mb + "\r\n" + crlf({"Source Table Entries: 0", ""})},
        {"source path", crlf({"Samplitude EDL File Format Version 1.7", "Sample Rate: 48000", "Source Table Entries: 1",
                              "   1 \"Q:\\" + mb + ".wav\" AUDIO", ""}) +
                            table_head(1) + clip_text(1, 0, 10, 0, 10)},
        {"clip name", edl_head() + table_head(1) +
                          clip_text(1, 0, 10, 0, 10, "0 0 0 0 0 \"*default\" 0 0 \"*default\" \"" + mb + "\"")},
        {"clip line of tokens", edl_head() + table_head(1) + blanks_and_ones + "\r\n"},
        {"track header", edl_head() + "Track 1: \"" + mb + "\" Solo: 0 Mute: 0\r\n#\r\n#\r\n" +
                             clip_text(1, 0, 10, 0, 10)},
        {"curve pairs", edl_head() + table_head(1) + clip_text(1, 0, 10, 0, 10) +
                            crlf({"", "#Volume/Pan curves", "Volume for Track 1:", "#", "#"}) + blanks_and_ones},
        {"marker", edl_head() + crlf({"Markerlist:", "#", "#", "5 1 \"" + mb + "\" \"" + mb + "\""})},
        {"no line end at all", "Samplitude EDL " + blanks_and_ones},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSession t;
        // Every case must load, with all track, clip and marker names at most 180 bytes long.
        EXPECT_TRUE(load_edl(t, c.text));
        for (const trackliste* track : each(t->project.track_list.head())) {
            EXPECT_LE(track->name.size(), 180u);
            for (const eventliste* clip = track->clips; clip; clip = clip->next) EXPECT_LE(clip->name.size(), 180u);
        }
        for (const markerliste* m : each(t->project.marker_list.head())) EXPECT_LE(m->name.size(), 180u);
    }
}

TEST(SamplitudeBadInput, BinaryGarbage) {
    // The fixed seed makes the 40 rounds of 20000 random bytes the same on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 40; ++round) {
        std::string garbage(20000, '\0');
        for (char& c : garbage) c = static_cast<char>(byte(rng));
        // Garbage behind each point where a reader step begins, and garbage alone.
        const std::string whole = samplitude_fixture("night_scene_17.edl");
        // A random cut of the fixture puts the garbage behind a random point of a valid list.
        const size_t cut = std::uniform_int_distribution<size_t>(0, whole.size())(rng);
        for (const std::string& text : {garbage, whole.substr(0, cut) + garbage, edl_head() + garbage}) {
            TestSession t;
            const bool ok = load_edl(t, text);
            // Only refusals are checked, and each must give exactly one host message; nothing is
            // required of garbage that loads.
            if (!ok) {
                EXPECT_EQ(t.host.messages.size(), 1u);
            }
        }
    }
}

// Inputs the fuzzer found, each run the way the fuzz target runs it: Load, Import of the same
// bytes, save, and the saved list read again with every track and marker.
TEST(SamplitudeBadInput, FuzzFindings) {
    // Every file in the samplitude/fuzz fixture folder is one case.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RW_FIXTURES) / "samplitude" / "fuzz")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = read_file_bytes(entry.path());
        TestSession t;
        t->options.opt_export_Only_Used_Files = false;
        // Four yes answers are queued for any questions the load, import or save may ask.
        for (int k = 0; k < 4; ++k) t.host.answers.push_back(button_yes);
        // Files the loader refuses are skipped.
        if (!load_edl(t, bytes)) continue;
        import_edl(t, bytes);
        // The parity of the file size picks the second argument of save_edl, so both settings are
        // run across the findings.
        const std::string saved = save_edl(*t, bytes.size() % 2 == 1);
        TestSession again;
        ASSERT_TRUE(load_edl(again, saved));
        EXPECT_EQ(again->project.track_count, t->project.track_count);
        // The saved list must read back with the same track and marker counts.
        EXPECT_EQ(again->project.marker_list.size(), t->project.marker_list.size());
    }
}

TEST(SamplitudeBadInput, MoreThanTenThousandTracks) {
    // 10050 tracks, past ten thousand, each with one clip.
    constexpr int tracks = 10050;
    std::string text = edl_head(48000, 3);
    // Track k's clip runs from k to k + 10 on source 1 + k % 3, which cycles through sources 1 to
    // 3.
    for (int k = 1; k <= tracks; ++k) text += table_head(k, "T" + std::to_string(k)) + clip_text(1 + k % 3, k, k + 10, 0, 10) + "\r\n";
    text += crlf({"", "#Volume/Pan curves", ""});
    // Each track gets one volume point at position k and one pan point, so the project holds 2 x
    // 10050 = 20100 points.
    for (int k = 1; k <= tracks; ++k)
        text += crlf({"", "Volume for Track " + std::to_string(k) + ":", "#", "#", std::to_string(k) + " -1.00", "",
                      "Pan for Track " + std::to_string(k) + ":", "#", "#", "0 1.00000"});
    // The marker list comes after all the curves, so it is read only if every track before it was.
    text += crlf({"", "Markerlist:", "#", "#", "100 0 \"last\""});

    TestSession t;
    ASSERT_TRUE(load_edl(t, text));
    const Project& p = t->project;
    EXPECT_EQ(p.track_count, tracks);
    EXPECT_EQ(count_clips(p), tracks);
    EXPECT_EQ(p.automation_point_count, 2 * tracks);
    const trackliste* last = p.track_list.head();
    while (last->next) last = last->next;
    EXPECT_EQ(last->name, "T" + std::to_string(tracks));
    ASSERT_NE(last->gain_points, nullptr);
    EXPECT_EQ(last->gain_points->position, tracks);
    ASSERT_NE(p.marker_list.head(), nullptr);
    EXPECT_EQ(p.marker_list.head()->name, "last");

    // And it is written out again whole.
    t->options.opt_export_Only_Used_Files = false;
    const std::string saved = save_edl(*t);
    TestSession again;
    ASSERT_TRUE(load_edl(again, saved));
    EXPECT_EQ(again->project.track_count, tracks);
}

}  // namespace
}  // namespace rw::test
