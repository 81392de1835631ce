// Writing Samplitude EDLs: the exact text, the clip adjustments before each clip, and round
// trips through the reader.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/samplitude/samplitude_edl.hpp"
#include "model/project_ops.hpp"
#include "samplitude_test_support.hpp"

namespace rw::test {
namespace {

// Builds a clip whose source and original index match, and whose name and original name match.
// Gain is "0.000", it is neither muted nor locked, and both curves are the default curve. Callers
// then overwrite only the fields a case is about.
eventliste clip(int64_t source, int64_t play_in, int64_t play_out, int64_t rec_in, int64_t rec_out,
                const std::string& name = "c") {
    eventliste c;
    c.source_index = c.orig_source_index = source;
    c.play_in = play_in;
    c.play_out = play_out;
    c.rec_in = rec_in;
    c.rec_out = rec_out;
    c.gain_db = "0.000";
    c.muted = c.locked = "0";
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.name = c.orig_name = name;
    // With in_use at 1 the clip is written even when opt_export_Only_Used_Files is set.
    // SkipsUnusedClipsOnlyWhenAsked shows that a clip with in_use 0 is dropped under that option.
    c.in_use = 1;
    return c;
}

// Hands the clip to the project through new_clip and links the returned clip at the end of the
// track. The returned pointer lets a test inspect what the writer later changed in the model.
eventliste* add_clip(Project& p, trackliste* t, eventliste c) {
    eventliste* e = new_clip(p, std::move(c));
    append_clip(p, *t, e);
    return e;
}

// Takes a point from the pool and links it at the tail of the track's list. Points therefore keep
// the order the test adds them in, which is the order the writer prints them.
template <class Point, class Pool>
void add_point(Pool& pool, Point*& head, int64_t position, const std::string& value) {
    Point* p = &pool.emplace_back();
    p->position = position;
    p->value = value;
    // Walking a pointer to the link, not to the node, lets an empty list (null head) and a filled
    // one share the same loop.
    Point** at = &head;
    while (*at) at = &(*at)->next;
    *at = p;
}

// Markers with imported 0 are governed by opt_export_load_marker and those with imported 1 by
// opt_export_import_marker, as AutomationAndMarkerOptions shows.
markerliste* add_marker(Project& p, int64_t position, const std::string& type, const std::string& name,
                        const std::string& isrc = "", uint8_t imported = 0) {
    markerliste m;
    m.position = position;
    m.marker_type = type;
    m.name = name;
    m.isrc = isrc;
    m.imported = imported;
    return p.marker_list.append(std::move(m));
}

// Export media make up the Source Table. The media type is printed after the path only in version
// 1.7; version 1.5 leaves a blank in its place.
void add_export_file(Project& p, int64_t index, const std::string& path, const std::string& type) {
    audioliste m;
    m.file_index = m.orig_file_index = index;
    m.file_path = m.orig_file_path = path;
    m.media_type = type;
    p.export_media_list.append(std::move(m));
}

// Runs the writer into an in-memory sink and returns the text. version15 selects the 1.5 layout.
std::string write(Session& s, bool version15 = false) {
    ByteSink out;
    write_samplitude_edl(s, out, version15);
    return out.take();
}

// Lines of a text without their CR LF.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        // For text that ends in CR LF, each search finds a break. A line is the text up to it, and
        // the scan resumes two bytes later, so consecutive breaks give empty lines.
        const size_t end = text.find("\r\n", at);
        v.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return v;
}

// The clip lines of all tables.
std::vector<std::string> clip_lines(const std::string& text) {
    std::vector<std::string> v;
    bool in_table = false;
    for (const std::string& l : lines_of(text)) {
        // Only the dashed rule of a clip table is longer than 30 characters among the rules the
        // clip tests produce. The 22-character rule of volume and pan curves also starts with
        // "#------" but is too short to count.
        if (l.rfind("#------", 0) == 0 && l.size() > 30) in_table = true;
        else if (l.empty()) in_table = false;
        else if (in_table) v.push_back(l);
    }
    return v;
}

TEST(SamplitudeWrite, WritesTheWholeListByteForByte) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    // Autofade off keeps the clips' positions and fades exactly as set, so the golden text shows
    // only the offset and the gain reductions.
    s.options.opt_autofade = false;
    p.project_name = "Golden";
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    // The offset is added to every written play position and marker position: play-in 0 prints as
    // 1000 and the marker at 5000 as 6000.
    p.project_offset = 1000;
    // Clip gains print minus this reduction: 9.000 - 3 gives 6.00, and the empty gain of "two" is
    // read as 0, giving -3.00.
    p.clip_gain_reduce_db = 3;
    // Volume points print minus this reduction: -1.500 - 2 gives -3.50 and 4.000 - 2 gives 2.00.
    p.automation_gain_reduce_db = 2;
    add_export_file(p, 1, "Q:\\A\\one.wav", "AUDIO");
    add_export_file(p, 2, "Q:\\B\\two.mov", "VIDEO");

    trackliste* dia = append_track(p);
    dia->name = "Dia";
    dia->solo = 1;
    eventliste one = clip(1, 0, 48000, 100, 48100, "one");
    one.gain_db = "9.000";
    one.locked = "1";
    one.fade_in = 480;
    one.fade_in_shape = 100;
    one.fade_out_curve = "\"*default2\"";
    add_clip(p, dia, one);
    eventliste two = clip(2, 96000, 144000, 0, 48000, "two");
    // Empty gain, mute and lock fields are filled by the writer. The checks after the write find
    // "0.00" and "0" stored back into the model.
    two.gain_db = two.muted = two.locked = "";
    add_clip(p, dia, two);
    add_point(p.gain_pool, dia->gain_points, 0, "-1.500");
    add_point(p.gain_pool, dia->gain_points, 48000, "4.000");
    add_point(p.pan_pool, dia->pan_points, 0, "0.00000");
    // Pan is printed as 1 - value/100: 0 gives 1.00000 and -100 gives 2.00000.
    add_point(p.pan_pool, dia->pan_points, 48000, "-100.00000");

    // An unselected track is left out entirely, so Music is numbered Track 2 in the text and in
    // the automation section.
    trackliste* unused = append_track(p);
    unused->selected = 0;
    add_clip(p, unused, clip(2, 0, 10, 0, 10, "never"));

    trackliste* music = append_track(p);
    music->name = "Music";
    music->mute = 1;
    eventliste m = clip(1, 10, 20, 0, 10, "m");
    m.muted = "1";
    // The fade shape is printed as is in the % column, here -100.
    m.fade_in_shape = -100;
    add_clip(p, music, m);

    add_marker(p, 5000, "Marker", "start");
    add_marker(p, 6000, "CD Track", "cd", "ISRC0001");
    add_marker(p, 7000, "In Source", "src");
    // A marker with an empty name is written, and stored back, as "Empty Marker".
    add_marker(p, 8000, "Marker", "");
    add_marker(p, 9000, "Marker", "imp", "", 1);
    // The markers print type ids 0 for "Marker", 1 for "CD Track" and 4 for "CD End". The ISRC is
    // quoted in its own column.
    add_marker(p, 10000, "CD End", "end");

    const std::string expected =
        "Samplitude EDL File Format Version 1.7\r\n"
        "Software Reelwrangler\r\n"
        "Softversion 6300\r\n"
        "Title: \"Golden\"\r\n"
        "Sample Rate: 48000\r\n"
        "Output Channels: 2\r\n"
        "\r\n"
        "Source Table Entries: 2\r\n"
        "   1 \"Q:\\A\\one.wav\" AUDIO\r\n"
        "   2 \"Q:\\B\\two.mov\" VIDEO\r\n"
        "\r\n"
        "Track 1: \"Dia\" Solo: 1 Mute: 0\r\n"
        "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     CurveType                          FadeOut      %     CurveType                          Name\r\n"
        "#------ ----- ----------- ----------- ----------- ----------- -------- -- -- ------------ ----- ---------------------------------- ------------ ----- ---------------------------------- -----\r\n"
        "      1     1        1000       49000         100       48100     6.00  0  1          480   100 \"*default\"                                    0     0 \"*default2\"                        \"one\"\r\n"
        "      2     1       97000      145000           0       48000    -3.00  0  0            0     0 \"*default\"                                    0     0 \"*default\"                         \"two\"\r\n"
        "\r\n"
        "Track 2: \"Music\" Solo: 0 Mute: 1\r\n"
        "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     CurveType                          FadeOut      %     CurveType                          Name\r\n"
        "#------ ----- ----------- ----------- ----------- ----------- -------- -- -- ------------ ----- ---------------------------------- ------------ ----- ---------------------------------- -----\r\n"
        "      1     2        1010        1020           0          10    -3.00  1  0            0  -100 \"*default\"                                    0     0 \"*default\"                         \"m\"\r\n"
        "\r\n"
        "\r\n"
        "#Volume/Pan curves\r\n"
        "\r\n"
        "\r\n"
        "Volume for Track 1:\r\n"
        "#Play-In       Vol(dB)\r\n"
        "#----------- ---------\r\n"
        "        1000     -3.50\r\n"
        "       49000      2.00\r\n"
        "\r\n"
        "Pan for Track 1:\r\n"
        "#Play-In      Pan(0...2)\r\n"
        "#----------- ---------\r\n"
        "        1000   1.00000\r\n"
        "       49000   2.00000\r\n"
        "\r\n"
        "Volume for Track 2:\r\n"
        "#Play-In       Vol(dB)\r\n"
        "#----------- ---------\r\n"
        "           0    -0.000\r\n"
        "\r\n"
        "Pan for Track 2:\r\n"
        "#Play-In      Pan(0...2)\r\n"
        "#----------- ---------\r\n"
        "           0   1.00000\r\n"
        "\r\n"
        "Markerlist:\r\n"
        "#Play-In     Type-ID CP EM ISRC           Name\r\n"
        "#----------- ------- -- -- -------------- ----\r\n"
        "        6000       0                      \"start\"\r\n"
        "        7000       1       \"ISRC0001\" \"cd\"\r\n"
        "        8000       0                      \"src\"\r\n"
        "        9000       0                      \"Empty Marker\"\r\n"
        "       10000       0                      \"imp\"\r\n"
        "       11000       4                      \"end\"\r\n";
    EXPECT_EQ(write(s), expected);

    // What the writer put into the model, and what it showed.
    EXPECT_EQ(p.edl_version, "Samplitude EDL version 1.7");
    // The writer changes the model as well as the text: the empty gain becomes "0.00" and the
    // empty mute becomes "0".
    EXPECT_EQ(dia->clips->next->gain_db, "0.00");
    EXPECT_EQ(dia->clips->next->muted, "0");
    EXPECT_EQ(p.marker_list.head()->next->next->next->name, "Empty Marker");
    EXPECT_EQ(dia->gain_points->value, "-1.500");  // the reduction is not taken from the model
    // One status text per written track, then a volume and a pan text per written track. The
    // unselected track gets none.
    EXPECT_EQ(t.host.status_texts(0),
              (std::vector<std::string>{"write track: 1", "write track: 2", "write volume automation track 1...",
                                        "write panning automation track 1...", "write volume automation track 2...",
                                        "write panning automation track 2..."}));
    EXPECT_EQ(t.host.progress_values, (std::vector<int>{33, 66}));

    // Version 1.5: the same list without the software lines and the media types.
    std::string v15 = expected;
    // The first "1.7" in the text is in the header line.
    v15.replace(v15.find("1.7"), 3, "1.5");
    // Version 1.5 has no software lines, so both are cut out of the expected text.
    v15.erase(v15.find("Software"), std::string("Software Reelwrangler\r\nSoftversion 6300\r\n").size());
    // Nine characters, `" AUDIO` plus CR LF, become `" ` plus CR LF. Version 1.5 keeps the blank
    // where the type would stand.
    v15.replace(v15.find("\" AUDIO\r\n"), 9, "\" \r\n");
    v15.replace(v15.find("\" VIDEO\r\n"), 9, "\" \r\n");
    EXPECT_EQ(write(s, true), v15);
    // Each write records the version it wrote in the project.
    EXPECT_EQ(p.edl_version, "Samplitude EDL version 1.5");
}

TEST(SamplitudeWrite, AutomationAndMarkerOptions) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    p.project_sample_rate = 48000;
    trackliste* a = append_track(p);
    add_point(p.gain_pool, a->gain_points, 100, "3.000");
    add_point(p.pan_pool, a->pan_points, 100, "50.00000");
    // A track without points still gets one default line per curve: position 0, volume -0.000 and
    // pan 1.00000.
    append_track(p);  // no points at all
    add_marker(p, 10, "Marker", "loaded");
    add_marker(p, 20, "Marker", "imported", "", 1);

    const std::string all = write(s);
    // With no reduction set in this test, 3.000 prints as 3.00.
    EXPECT_NE(all.find("         100      3.00\r\n"), std::string::npos);
    // Pan 50 prints as 1 - 50/100 = 0.50000.
    EXPECT_NE(all.find("         100   0.50000\r\n"), std::string::npos);
    EXPECT_NE(all.find("Volume for Track 2:\r\n#Play-In       Vol(dB)\r\n#----------- ---------\r\n           0    -0.000\r\n"),
              std::string::npos);
    EXPECT_NE(all.find("\"loaded\""), std::string::npos);
    EXPECT_NE(all.find("\"imported\""), std::string::npos);

    // Without automation each track gets only its default volume line, so the default appears
    // twice and the track's 3.00 vanishes.
    s.options.opt_save_automation = false;
    // This option drops only markers that were loaded; imported ones are still written.
    s.options.opt_export_load_marker = false;
    const std::string none = write(s);
    size_t defaults = 0;
    for (size_t at = none.find("           0    -0.000\r\n"); at != std::string::npos;
         at = none.find("           0    -0.000\r\n", at + 1))
        ++defaults;
    EXPECT_EQ(defaults, 2u);
    EXPECT_EQ(none.find("3.00"), std::string::npos);
    EXPECT_EQ(none.find("\"loaded\""), std::string::npos);
    EXPECT_NE(none.find("\"imported\""), std::string::npos);

    s.options.opt_export_load_marker = true;
    // The import option in turn drops only imported markers.
    s.options.opt_export_import_marker = false;
    const std::string loaded_only = write(s);
    EXPECT_NE(loaded_only.find("\"loaded\""), std::string::npos);
    EXPECT_EQ(loaded_only.find("\"imported\""), std::string::npos);
}

// The adjustments made to each clip before it is written, on a track of two clips.
struct Adjustment {
    std::string what;
    bool autofade;
    bool edit_clear;
    eventliste first, second;
    std::vector<std::string> expected;  // "play_in play_out rec_in rec_out fade_in fade_out" per written clip
};

class SamplitudeClipAdjustment : public ::testing::TestWithParam<Adjustment> {};

// Each case puts two clips on one track, writes, and reads back the positions and fades of every
// clip line in the text.
TEST_P(SamplitudeClipAdjustment, ChangesTheClipsAsTheyAreWritten) {
    const Adjustment& a = GetParam();
    TestSession t;
    Session& s = *t;
    // The automatic fade in these cases is 480 samples, placed 240 on each side of a cut.
    s.project.project_sample_rate = 48000;
    s.options.opt_autofade = a.autofade;
    s.options.opt_edit_clear = a.edit_clear;
    trackliste* track = append_track(s.project);
    add_clip(s.project, track, a.first);
    add_clip(s.project, track, a.second);

    std::vector<std::string> written;
    for (const std::string& l : clip_lines(write(s))) {
        TextInput in(l);
        std::vector<std::string> f;
        // Fields are collected until read_field yields an empty token, which ends the line.
        for (std::string tok = read_field(in, ' '); !tok.empty(); tok = read_field(in, ' ')) f.push_back(tok);
        // Source Track Play-In Play-Out Record-In Record-Out Vol MT LK FadeIn % Curve FadeOut ...
        written.push_back(f[2] + " " + f[3] + " " + f[4] + " " + f[5] + " " + f[9] + " " + f[12]);
    }
    // The case's description is printed on failure to name the case that broke.
    EXPECT_EQ(written, a.expected) << a.what;
}

// Returns a copy of the clip with its fade lengths set, for the crossfade cases.
eventliste faded(eventliste c, uint32_t in, uint32_t out) {
    c.fade_in = in;
    c.fade_out = out;
    return c;
}

// Worked results: a hard overlap of 1500 over 1000 cuts the first clip to play-out 1000 and its
// record-out by 500 to 1100. A 500-sample overlap with 400-sample fades is cut back to 400, giving
// play-out 1400 and record-out 1500. An autofade around the cut at 96000 moves each side by 240,
// giving 95760 and 96240. A second clip whose record-in of 100 is below 240 cannot start earlier,
// so the cut stays hard on both sides.
INSTANTIATE_TEST_SUITE_P(
    Writing, SamplitudeClipAdjustment,
    ::testing::Values(
        Adjustment{"doubled edit: the longer clip is written in place of the first", false, true,
                   clip(1, 0, 1000, 500, 1500), clip(1, 0, 2000, 500, 2500), {"0 2000 500 2500 0 0"}},
        Adjustment{"doubled edit without edit clearing: both, the first cut at the second's start", false, false,
                   clip(1, 0, 1000, 500, 1500), clip(1, 0, 2000, 500, 2500), {"0 0 500 500 0 0", "0 2000 500 2500 0 0"}},
        Adjustment{"the same start in another source is no doubled edit", false, true, clip(1, 0, 1000, 500, 1500),
                   clip(2, 0, 2000, 500, 2500), {"0 0 500 500 0 0", "0 2000 500 2500 0 0"}},
        Adjustment{"hard overlap: the first ends where the second begins", false, true,
                   clip(1, 0, 1500, 100, 1600), clip(1, 1000, 2000, 5000, 6000),
                   {"0 1000 100 1100 0 0", "1000 2000 5000 6000 0 0"}},
        Adjustment{"crossfade longer than its fades is shortened to the fade", false, true,
                   faded(clip(1, 0, 1500, 100, 1600), 0, 400), faded(clip(1, 1000, 2000, 5000, 6000), 400, 0),
                   {"0 1400 100 1500 0 400", "1000 2000 5000 6000 400 0"}},
        Adjustment{"crossfade as long as its fades stays", false, true, faded(clip(1, 0, 1400, 100, 1500), 0, 400),
                   faded(clip(1, 1000, 2000, 5000, 6000), 400, 0),
                   {"0 1400 100 1500 0 400", "1000 2000 5000 6000 400 0"}},
        Adjustment{"a hard cut becomes a 480-sample crossfade centred on the cut", true, true,
                   clip(1, 48000, 96000, 48000, 96000), clip(2, 96000, 144000, 48000, 96000),
                   {"47760 96240 47760 96240 480 480", "95760 144240 47760 96240 480 480"}},
        Adjustment{"a source too close to its start keeps both sides of the cut hard", true, true,
                   clip(1, 48000, 96000, 48000, 96000), clip(2, 96000, 144000, 100, 48100),
                   {"47760 96000 47760 96000 480 0", "96000 144240 100 48340 0 480"}}));

// A value wider than its column is still preceded by one blank. The 12-digit play-in in the
// 11-character column and the gain -1234567.00 stay separable by spaces.
TEST(SamplitudeWrite, AValueWiderThanItsColumnKeepsTheBlankInFront) {
    TestSession t;
    Session& s = *t;
    s.project.project_sample_rate = 48000;
    s.options.opt_autofade = false;
    trackliste* track = append_track(s.project);
    eventliste wide = clip(1, 123456789012, 123456789112, 0, 100, "wide");
    wide.gain_db = "-1234567.000";
    wide.muted = "441";
    wide.fade_in_shape = -1234567;
    add_clip(s.project, track, wide);
    EXPECT_EQ(clip_lines(write(s)),
              std::vector<std::string>{"      1     1 123456789012 123456789112           0         100 -1234567.00 441  0"
                                       "            0 -1234567 \"*default\"                                    0     0 "
                                       "\"*default\"                         \"wide\""});
}

TEST(SamplitudeWrite, SkipsUnusedClipsOnlyWhenAsked) {
    // The same list is written once with the option on, giving one clip line, and once off, giving
    // two.
    for (const bool only_used : {true, false}) {
        TestSession t;
        Session& s = *t;
        s.project.project_sample_rate = 48000;
        s.options.opt_autofade = false;
        s.options.opt_export_Only_Used_Files = only_used;
        trackliste* track = append_track(s.project);
        add_clip(s.project, track, clip(1, 0, 100, 0, 100, "online"));
        eventliste offline = clip(2, 200, 300, 0, 100, "offline");
        // An in_use of 0 marks the clip whose file is not in use. It is the one dropped when only
        // used files are exported.
        offline.in_use = 0;
        add_clip(s.project, track, offline);
        const auto lines = clip_lines(write(s));
        EXPECT_EQ(lines.size(), only_used ? 1u : 2u);
    }
}

// Saving stores its adjustments, such as automatic fades, in the model. A second save starts from
// those adjusted clips and must give identical text, so the adjustments do not grow on repeated
// saves.
TEST(SamplitudeWrite, ASecondSaveStartsFromTheAdjustedClipsAndWritesTheSame) {
    TestSession t;
    t->options.opt_export_Only_Used_Files = false;  // the fixture's files are offline
    ASSERT_TRUE(load_edl(t, samplitude_fixture("night_scene_17.edl")));
    const std::string first = save_edl(*t);
    EXPECT_EQ(save_edl(*t), first);
    // The hard cuts of the fixture got their automatic fades in the model.
    EXPECT_EQ(t->project.track_list.head()->clips->next->next->fade_out, 480u);
}

// ---- Round trips -------------------------------------------------------------------------------

TEST(SamplitudeRoundTrip, LoadSaveLoadGivesTheSameProject) {
    // Loading the fixture, saving, and loading the saved text must rebuild the same project.
    TestSession first;
    first->options.opt_export_Only_Used_Files = false;  // the fixture's files are offline
    ASSERT_TRUE(load_edl(first, samplitude_fixture("night_scene_17.edl")));
    const std::string saved = save_edl(*first);

    TestSession second;
    second->options.opt_export_Only_Used_Files = false;
    ASSERT_TRUE(load_edl(second, saved));
    // The comparison is of the two models. The text check below adds that saving the reloaded
    // project reproduces the saved text.
    expect_same_project(first->project, second->project);
    // And the file is a fixed point of load and save.
    EXPECT_EQ(save_edl(*second), saved);
}

TEST(SamplitudeRoundTrip, VersionOnePointFiveDiffersOnlyInTheHeaderAndTypes) {
    TestSession a;
    a->options.opt_export_Only_Used_Files = false;
    ASSERT_TRUE(load_edl(a, samplitude_fixture("night_scene_17.edl")));
    // Two sessions load the same fixture, so each save starts from an unmodified model.
    const std::string v17 = save_edl(*a);
    TestSession b;
    b->options.opt_export_Only_Used_Files = false;
    ASSERT_TRUE(load_edl(b, samplitude_fixture("night_scene_17.edl")));
    const std::string v15 = save_edl(*b, true);

    auto l17 = lines_of(v17);
    const auto l15 = lines_of(v15);
    EXPECT_EQ(l17[0], "Samplitude EDL File Format Version 1.7");
    EXPECT_EQ(l15[0], "Samplitude EDL File Format Version 1.5");
    EXPECT_EQ(l17[1], "Software Reelwrangler");
    EXPECT_EQ(l17[2], "Softversion 6300");
    // Drops the 1.7 title line and both software lines; the 1.5 title line is skipped in the
    // comparison below.
    l17.erase(l17.begin(), l17.begin() + 3);
    for (std::string& l : l17)
        if (l.size() > 6 && (l.ends_with("\" AUDIO") || l.ends_with("\" VIDEO"))) l.resize(l.size() - 5);
    EXPECT_EQ(std::vector<std::string>(l15.begin() + 1, l15.end()), l17);

    TestSession c;
    ASSERT_TRUE(load_edl(c, v15));
    EXPECT_EQ(c->project.edl_version, "Samplitude EDL version 1.5");
    // A 1.5 list carries no media types, so every loaded medium has an empty type.
    for (const audioliste* m : each(c->project.media_list.head())) EXPECT_EQ(m->media_type, "");
    // Everything else comes back as from version 1.7.
    c->project.edl_version = "Samplitude EDL version 1.7";
    for (audioliste* m = c->project.media_list.head(), *e = a->project.export_media_list.head(); m && e;
         m = m->next, e = e->next)
        m->media_type = e->media_type;
    expect_same_project(a->project, c->project);
}

TEST(SamplitudeRoundTrip, OnlineFilesWithTheDefaultOptions) {
    TempDir dir;
    dir.write("dia.wav", wav_bytes(1, 48000, 200000));
    dir.write("stereo.wav", wav_bytes(2, 48000, 200000));
    const std::string list =
        crlf({"Samplitude EDL File Format Version 1.7", "Title: \"Online\"", "Sample Rate: 48000", "",
              "Source Table Entries: 2", "   1 \"T:\\dia.wav\" AUDIO", "   2 \"T:\\stereo.wav\" AUDIO", ""}) +
        table_head(1, "Dia") + clip_text(1, 0, 48000, 1000, 49000) + clip_text(1, 48000, 96000, 60000, 108000) +
        "\r\n" + table_head(2, "Stereo") + clip_text(2, 0, 96000, 104000, 200000) + "\r\n";

    TestSession first;
    // Maps drive T: to the temp folder so the sources resolve to the written WAV files and load
    // online with their real length.
    first->volumes.build_volume_table("T:=" + dir.path().string());
    ASSERT_TRUE(load_edl(first, list));
    const Project& p = first->project;
    ASSERT_NE(p.media_list.head(), nullptr);
    EXPECT_EQ(p.media_list.head()->offline, 0);
    EXPECT_EQ(p.media_list.head()->length, 200000);
    EXPECT_EQ(p.track_list.head()->has_multichannel, 0);
    EXPECT_EQ(p.track_list.head()->next->has_multichannel, 1);
    // The two-channel file marks its clip and track as multichannel, and the project counts one
    // such track.
    EXPECT_EQ(p.track_list.head()->next->clips->multichannel, 1);
    EXPECT_EQ(p.multichannel_track_count, 1);

    const std::string saved = save_edl(*first);
    TestSession second;
    second->volumes.build_volume_table("T:=" + dir.path().string());
    ASSERT_TRUE(load_edl(second, saved));
    expect_same_project(first->project, second->project);
    EXPECT_EQ(second->project.multichannel_track_count, 1);
    // The hard cut between the two dialog clips became a crossfade.
    const eventliste* a = first->project.track_list.head()->clips;
    // The cut at 48000 becomes a crossfade of 480: the first clip ends at 48000 + 240 and the
    // second starts at 48000 - 240.
    EXPECT_EQ(a->play_out, 48240);
    EXPECT_EQ(a->next->play_in, 47760);
    // The end of the stereo file is too close for an automatic fade-out.
    EXPECT_EQ(first->project.track_list.head()->next->clips->fade_out, 0u);
    EXPECT_EQ(first->project.track_list.head()->next->clips->fade_in, 480u);
}

// A generated list: several tracks of clips with random lengths, gains, fades and names, curves
// and markers of every type, round-tripped.
std::string generated_list(uint32_t seed, int tracks, int clips_per_track) {
    // A fixed seed makes each generated list the same on every run.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string text = edl_head(48000, 20);
    for (int t = 1; t <= tracks; ++t) {
        text += table_head(t, "Track " + std::to_string(t * 7));
        // Each track starts at a random position, then clips follow one another.
        int64_t at = pick(0, 10000);
        for (int k = 0; k < clips_per_track; ++k) {
            const int64_t length = pick(100, 100000);
            const int64_t rec_in = pick(0, 1000000);
            char gain[32];
            std::snprintf(gain, sizeof gain, "%.2f", pick(-4800, 1200) / 100.0);
            const char* curves[] = {"\"*default\"", "\"*default2\""};
            // Play length differs from record length by up to 4 samples either way. Fades are 0,
            // 240 or 480 samples, shapes are -100 to 100, and each name is unique as "clip
            // track.index".
            text += clip_text(pick(1, 20), at, at + length + pick(-4, 4), rec_in, rec_in + length,
                              std::string(gain) + " " + std::to_string(pick(0, 1)) + " " + std::to_string(pick(0, 1)) +
                                  " " + std::to_string(pick(0, 2) * 240) + " " + std::to_string(pick(-100, 100)) + " " +
                                  curves[pick(0, 1)] + " " + std::to_string(pick(0, 2) * 240) + " " +
                                  std::to_string(pick(-100, 100)) + " " + curves[pick(0, 1)] + " \"clip " +
                                  std::to_string(t) + "." + std::to_string(k) + "\"");
            // The step to the next clip ranges from a 300-sample overlap to a 5000-sample gap, so
            // overlaps, hard cuts and gaps all occur.
            at += length + pick(-300, 5000);
        }
        text += "\r\n";
    }
    text += crlf({"", "#Volume/Pan curves", ""});
    for (int t = 1; t <= tracks; ++t) {
        text += crlf({"", "Volume for Track " + std::to_string(t) + ":", "#", "#"});
        // The loop bound is drawn again on each pass. The number of points is random but still
        // fixed by the seed.
        for (int k = 0; k < pick(1, 6); ++k)
            text += std::to_string(k * 48000) + " " + std::to_string(pick(-600, 600) / 100.0) + "\r\n";
        text += crlf({"", "Pan for Track " + std::to_string(t) + ":", "#", "#"});
        for (int k = 0; k < pick(1, 6); ++k) text += std::to_string(k * 48000) + " " + std::to_string(pick(0, 200) / 100.0) + "\r\n";
    }
    text += crlf({"", "Markerlist:", "#", "#"});
    // Twelve markers cover type ids 0 to 5 twice. Only k = 1 gets an ISRC, because k = 7 is type 1
    // but 7 % 4 is 3.
    for (int k = 0; k < 12; ++k) {
        const int type = k % 6;
        text += std::to_string(k * 10000) + " " + std::to_string(type) + " " +
                (type == 1 && k % 4 == 1 ? "\"ISRC" + std::to_string(k) + "\" " : std::string()) + "\"marker " +
                std::to_string(k) + "\"\r\n";
    }
    return text;
}

TEST(SamplitudeRoundTrip, GeneratedListsComeBackTheSame) {
    // Three seeds of four tracks with 60 clips each. SCOPED_TRACE names the failing seed.
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TestSession first;
        first->options.opt_export_Only_Used_Files = false;
        ASSERT_TRUE(load_edl(first, generated_list(seed, 4, 60)));
        const std::string saved = save_edl(*first);
        TestSession second;
        second->options.opt_export_Only_Used_Files = false;
        ASSERT_TRUE(load_edl(second, saved));
        // As in the fixture round trip, the second save must also reproduce the first save's text.
        expect_same_project(first->project, second->project);
        EXPECT_EQ(save_edl(*second), saved);
    }
}

}  // namespace
}  // namespace rw::test
