// Reading VIPs built from bytes: media, tracks with volume, pan and automation, objects with
// their flags and gains, markers and ranges, the rate and version rules, and Import.

#include <gtest/gtest.h>

#include <vector>

#include "formats/format_registry.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"
#include "vip_test_support.hpp"

namespace rw::test {
namespace {

using namespace vip;

// A null track gives an empty vector. Otherwise clips are collected along next in list order.
std::vector<const eventliste*> clips_of(const trackliste* t) {
    std::vector<const eventliste*> v;
    for (const eventliste* c = t ? t->clips : nullptr; c; c = c->next) v.push_back(c);
    return v;
}

// Works for any point type with position, value and next, and pairs them in list order.
template <class Point>
std::vector<std::pair<int64_t, std::string>> points_of(const Point* head) {
    std::vector<std::pair<int64_t, std::string>> v;
    for (; head; head = head->next) v.emplace_back(head->position, head->value);
    return v;
}

// The paths passed here are "Q:\\p.vip" and "Q:\\i.vip". The media paths in the results come from
// the file chunks inside the bytes.
bool load(TestSession& t, const std::string& bytes) { return load_vip(*t, ListFile{"Q:\\p.vip", bytes}); }
bool import(TestSession& t, const std::string& bytes) { return import_vip(*t, ListFile{"Q:\\i.vip", bytes}); }

// One medium "Q:\\a.wav" at 48000 Hz, and one track "T" with volume 32767 and pan 0 holding the
// given objects.
std::string one_track(const std::string& objects, uint16_t fps_code = 9, uint16_t version = 1150) {
    Proi pr;
    pr.fps_code = fps_code;
    return riff(proi(pr) + list("phys", {file("Q:\\a.wav")}) +
                    list("trks", {list_of("trck", trci(0, 32767, 0, "T") + objects)}),
                48000, version);
}

TEST(VipReader, LoadsMediaTracksObjectsAutomationMarkersAndRanges) {
    Proi pr;
    pr.start_ms = 3500;
    pr.start_rate = 48000;
    pr.upc = "1234567890123";
    // media 1 points at the second file chunk, "Q:\\b.wav". Gain 32768 is expected back as
    // "-6.020".
    Obj a{1, 1000, 49000, 96000, 144000, 1u << 7 | 1u << 21 | 1u << 2 | 1u << 3 | 1u << 25, 480, 960, 32768, -40, 60,
          "first \"cut\""};
    Obj b{0, 0, 100, 5000, 5100, 1u << 7 | 1u << 26, 0, 0, 0, 0, 0, "second"};
    // Per the expectations, each point list opens with a point from trci's volume or pan. The
    // rubbs after cntr(0) add gain points and those after cntr(1) add pan points. The rubb after
    // cntr(7) adds nothing, and "junk" is stepped over.
    const std::string track1 = list_of(
        "trck", trci(2, 32767, 16384, "Dialog \"A\"") + cntr(0) + rubb(0, 32767) + chunk("junk", "12345") +
                    rubb(48000, 0) + cntr(1) + rubb(0, -3277) + cntr(7) + rubb(5, 5) + object(a) + object(b));
    const std::string track2 = list_of("trck", trci(4, -32768, -32768, "Music"));
    // The unknown "xtra" before PROI is ignored. "fmtx" inside "LISTphys" is skipped without
    // taking a number, so the files are numbered 1 and 2.
    const std::string bytes =
        riff(chunk("xtra", "ab") + proi(pr) + list("phys", {file("Q:\\Audio\\a.wav"), chunk("fmtx", "1"), file("Q:\\b.wav")}) +
                 list("trks", {track1, track2}) +
                 list("crss", {crsr(96000, 512, "Song 1", "DEABC1234567"), crsr(1000, 3, "odd")}) +
                 list("rngs", {rnge(100, 4900, "Loop")}),
             48000, 1150);
    TestSession t;
    ASSERT_TRUE(load(t, bytes));
    const Project& p = t->project;
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    // 48000 / 25 = 1920.
    EXPECT_EQ(p.samples_per_frame, 1920);
    EXPECT_EQ(p.edl_version, "11.50");
    EXPECT_EQ(p.upc_ean, "1234567890123");
    // 3500 ms is expected to give 3 * 48000 = 144000, so only whole seconds count.
    EXPECT_EQ(p.project_offset, 3 * 48000);
    EXPECT_TRUE(t.host.messages.empty());

    std::vector<std::pair<int64_t, std::string>> media;
    for (const audioliste* m : each(p.media_list.head())) media.emplace_back(m->file_index, m->file_path);
    const std::vector<std::pair<int64_t, std::string>> want_media = {{1, "Q:\\Audio\\a.wav"}, {2, "Q:\\b.wav"}};
    EXPECT_EQ(media, want_media);

    ASSERT_EQ(p.track_count, 2);
    const trackliste* d = p.track_list.head();
    // Quotes are removed from names: "Dialog \"A\"" becomes "Dialog A".
    EXPECT_EQ(d->name, "Dialog A");
    EXPECT_EQ(d->mute, 1);
    EXPECT_EQ(d->solo, 0);
    EXPECT_EQ(d->next->solo, 1);
    const std::vector<std::pair<int64_t, std::string>> gains = {{0, "    0.000"}, {0, "    0.000"}, {48000, "   -6.020"}};
    EXPECT_EQ(points_of(d->gain_points), gains);
    const std::vector<std::pair<int64_t, std::string>> pans = {{0, "   50.000"}, {0, "   10.001"}};
    EXPECT_EQ(points_of(d->pan_points), pans);
    EXPECT_EQ(points_of(d->next->gain_points), (std::vector<std::pair<int64_t, std::string>>{{0, "  -90.000"}}));
    EXPECT_EQ(points_of(d->next->pan_points), (std::vector<std::pair<int64_t, std::string>>{{0, " -100.000"}}));
    // 3 gain + 2 pan points on the first track, plus one of each on the second.
    EXPECT_EQ(p.automation_point_count, 2 + 3 + 2);

    const auto clips = clips_of(d);
    ASSERT_EQ(clips.size(), 2u);
    const eventliste& x = *clips[1];  // by play_in: "second" (5000) first
    EXPECT_EQ(clips[0]->name, "second");
    EXPECT_EQ(x.name, "first cut");
    EXPECT_EQ(x.source_index, 2);
    EXPECT_EQ(x.source_path, "Q:\\b.wav");
    EXPECT_EQ(x.rec_in, 1000);
    EXPECT_EQ(x.rec_out, 49000);
    EXPECT_EQ(x.play_in, 96000);
    EXPECT_EQ(x.play_out, 144000);
    EXPECT_EQ(x.muted, "1");
    EXPECT_EQ(x.locked, "1");
    EXPECT_EQ(x.fade_in_curve, "\"*default2\"");
    EXPECT_EQ(x.fade_out_curve, "\"*default\"");
    EXPECT_EQ(x.fade_in, 480u);
    EXPECT_EQ(x.fade_out, 960u);
    EXPECT_EQ(x.fade_in_shape, -40);
    EXPECT_EQ(x.fade_out_shape, 60);
    EXPECT_EQ(x.gain_db, "-6.020");
    const eventliste& y = *clips[0];
    EXPECT_EQ(y.muted, "0");  // bit 21 missing
    EXPECT_EQ(y.locked, "0");
    EXPECT_EQ(y.fade_out_curve, "\"*default2\"");
    EXPECT_EQ(y.gain_db, "0.000");
    EXPECT_EQ(y.source_path, "Q:\\Audio\\a.wav");
    // project_start is the earliest play_in (5000), and project_end is the latest play_out
    // (144000).
    EXPECT_EQ(p.project_start, 5000);
    EXPECT_EQ(p.project_end, 144000);

    // Markers first, in file order, then the ranges as cycle markers.
    std::vector<std::tuple<int32_t, int64_t, int64_t, std::string, std::string, std::string>> markers;
    for (const markerliste* m : each(p.marker_list.head()))
        markers.emplace_back(m->marker_index, m->position, m->length, m->marker_type, m->name, m->isrc);
    // Kind 512 is expected as "CD Track" with its ISRC, and kind 3 as "other Marker". The range
    // becomes a cycle marker with length 4900 - 100 = 4800.
    const decltype(markers) want_markers = {{1, 96000, 0, "CD Track", "Song 1", "DEABC1234567"},
                                            {2, 1000, 0, "other Marker", "odd", ""},
                                            {3, 100, 4800, "Cycle Marker", "Loop", ""}};
    EXPECT_EQ(markers, want_markers);
    EXPECT_EQ(p.selected_track_count, 2);
}

TEST(VipReader, FrameRateCodes) {
    struct Case { uint16_t code; int32_t fps; const char* report; };
    // Codes 7, 9, 12, 13 and 16 map without a report. Codes 14, 15 and 20 map with an
    // interpolation report. Code 3 is outside the table and falls back to 25 fps.
    const Case cases[] = {
        {7, 75, nullptr},  {9, 25, nullptr},  {12, 24, nullptr},
        {13, 25, nullptr}, {16, 30, nullptr},
        {14, 30, "Framerate intepolated.\r\n\r\nIO-Error Nr 0"},
        {15, 29, "Framerate intepolated.\r\n\r\nIO-Error Nr 0"},
        {20, 24, "Framerate intepolated.\r\n\r\nIO-Error Nr 0"},
        {3, 25, "force framerate. Set to 25 fps.\r\n\r\nIO-Error Nr 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TestSession t;
        ASSERT_TRUE(load(t, one_track("", c.code)));
        EXPECT_EQ(t->project.project_frame_rate, c.fps);
        if (c.report) {
            ASSERT_EQ(t.host.messages.size(), 1u);
            EXPECT_EQ(t.host.messages[0].text, c.report);
        } else {
            EXPECT_TRUE(t.host.messages.empty());
        }
    }
}

TEST(VipReader, RefusesHeaderRateAndVersion12000) {
    struct Case { const char* name; std::string bytes; const char* report; const char* status; };
    std::string not_sekd = one_track("");
    // Bytes 8 to 11 hold the form type "SEKD".
    not_sekd.replace(8, 4, "WAVE");
    const Case cases[] = {
        {"header", not_sekd, "force Samplitude EDL Header!\r\nIO-Error Nr 0", ""},
        {"rate", riff(proi(), 32000), "force Samplerate.\r\n\r\nIO-Error Nr 0", "ERROR !  force samplerate."},
        {"version", one_track("", 9, 12000), "force VIP version.\r\n\r\nIO-Error Nr 0", "ERROR ! force VIP Version."},
        {"short", "RIFF", "force Samplitude EDL Header!\r\nIO-Error Nr 0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        EXPECT_FALSE(load(t, c.bytes));
        ASSERT_FALSE(t.host.messages.empty());
        EXPECT_EQ(t.host.messages.back().text, c.report);
        EXPECT_EQ(t.host.last_status(0), c.status);
        // A refused load leaves the project empty: no tracks and a frame rate of 0.
        EXPECT_EQ(t->project.track_count, 0);
        EXPECT_EQ(t->project.project_frame_rate, 0);
    }
    // Only exactly 12000 is refused; the versions on either side of it load.
    for (uint16_t version : {uint16_t{11999}, uint16_t{12001}}) {
        TestSession t;
        EXPECT_TRUE(load(t, one_track("", 9, version))) << version;
        EXPECT_EQ(t->project.edl_version, version == 11999 ? "11.999" : "12.001");
    }
}

TEST(VipReader, LengthsTwoSamplesApartAreRoundingThreeAreResampling) {
    TestSession t;
    // Each object has rec length 1000. Traced: play length 1002 is cut back to 1000. Play length
    // 998 becomes 5000 + 1000 = 6000. Play length 1003 is kept and logged once as a resampling.
    ASSERT_TRUE(load(t, one_track(object({0, 0, 1000, 0, 1002, 0, 0, 0, 65535, 0, 0, "two"}) +
                                  object({0, 0, 1000, 5000, 5998, 0, 0, 0, 65535, 0, 0, "minus two"}) +
                                  object({0, 0, 1000, 9000, 10003, 0, 0, 0, 65535, 0, 0, "three"}))));
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->play_out, 1000);
    EXPECT_EQ(clips[1]->play_out, 6000);
    EXPECT_EQ(clips[2]->play_out, 10003);
    ASSERT_EQ(t->project.log_messages.size(), 1u);
    EXPECT_EQ(t->project.log_messages.head()->name, "Loading: Resampling at 1 Q:\\a.wav 00:00:00:04 3");
}

TEST(VipReader, ObjectsOfOneStartKeepTheFirstClipFirst) {
    // The first read stays first; of the later ones the later-read comes first.
    TestSession t;
    // A, B and C start at 100, and D and E start at 50. Sorted by start, D and E come first, then
    // A, then C before B.
    ASSERT_TRUE(load(t, one_track(object({0, 0, 10, 100, 110, 0, 0, 0, 65535, 0, 0, "A"}) +
                                  object({0, 0, 10, 100, 110, 0, 0, 0, 65535, 0, 0, "B"}) +
                                  object({0, 0, 10, 100, 110, 0, 0, 0, 65535, 0, 0, "C"}) +
                                  object({0, 0, 10, 50, 60, 0, 0, 0, 65535, 0, 0, "D"}) +
                                  object({0, 0, 10, 50, 60, 0, 0, 0, 65535, 0, 0, "E"}))));
    std::string order;
    for (const eventliste* c : clips_of(t->project.track_list.head())) order += c->name;
    EXPECT_EQ(order, "DEACB");
}

TEST(VipReader, TracksFollowingTheTrackListAndBadTracks) {
    // Tracks beside "LISTtrks" instead of inside it, a "LISTcntr" between them, a track without
    // "trci" and an object list that does not start with "objc".
    const std::string bytes =
        riff(proi() + list("phys", {file("Q:\\a.wav")}) + list("trks", {}) +
             list_of("trck", trci(0, 0, 0, "one") + object({0, 0, 10, 0, 10, 0, 0, 0, 65535, 0, 0, "x"})) +
             list("cntr", {chunk("abcd", "")}) + list_of("trck", chunk("nope", "") + trci(0, 0, 0, "bad")) +
             list_of("trck", trci(0, 0, 0, "three") + list("objs", {chunk("oinf", ""), objc({})})) +
             list_of("trck", trci(0, 0, 0, "four")) + list("crss", {}) + list_of("trck", trci(0, 0, 0, "after")));
    TestSession t;
    ASSERT_TRUE(load(t, bytes));
    std::vector<std::string> names;
    for (const trackliste* tr : each(t->project.track_list.head())) names.push_back(tr->name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "four"}));
    EXPECT_EQ(clips_of(t->project.track_list.head()).size(), 1u);
    ASSERT_EQ(t.host.messages.size(), 2u);
    EXPECT_EQ(t.host.messages[0].text, "force Samplitude track!\r\nIO-Error Nr 0");
    EXPECT_EQ(t.host.messages[1].text, "force Samplitude track\r\nIO-Error Nr 0");
}

TEST(VipReader, ImportAppendsWithItsOwnFrameCodeAndWithoutRanges) {
    const std::string first = riff(proi() + list("phys", {file("Q:\\a.wav")}) +
                                   list("trks", {list_of("trck", trci(0, 0, 0, "one") + object({0, 0, 10, 0, 10, 0, 0, 0, 65535, 0, 0, "a"}))}) +
                                   list("crss", {crsr(10, 0, "m")}));
    Proi pr;
    pr.fps_code = 99;  // not looked at by the Import
    pr.import_fps_code = 3;
    const std::string second =
        riff(proi(pr) + list("phys", {file("Q:\\b.wav")}) +
                 list("trks", {list_of("trck", trci(0, 0, 0, "two") + object({0, 0, 10, 0, 10, 0, 0, 0, 65535, 0, 0, "b"}))}) +
                 list("crss", {crsr(20, 0, "n")}) + list("rngs", {rnge(0, 10, "r")}),
             44100);
    TestSession t;
    ASSERT_TRUE(load(t, first));
    // With this option, an imported marker named "n" becomes "IMPORT n".
    t->options.opt_prefix_import = true;

    // This No refuses the 44100 Hz import at the rate question, and the project keeps its one
    // track.
    t.host.answers.push_back(button_no);
    EXPECT_FALSE(import(t, second));
    EXPECT_EQ(t.host.messages.back().text, "Different samplerate!\r\n\nDo you wish to continue really?");
    EXPECT_EQ(t->project.track_count, 1);

    // Two Yes answers are queued for the accepted import.
    t.host.answers.push_back(button_yes);
    t.host.answers.push_back(button_yes);
    ASSERT_TRUE(import(t, second));
    const Project& p = t->project;
    // The Import keeps the loaded project's rate and frame rate.
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    ASSERT_EQ(p.track_count, 2);
    const trackliste* two = p.track_list.head()->next;
    ASSERT_EQ(clips_of(two).size(), 1u);
    EXPECT_EQ(clips_of(two)[0]->source_path, "Q:\\b.wav");
    EXPECT_EQ(clips_of(p.track_list.head())[0]->source_path, "Q:\\a.wav");
    ASSERT_EQ(p.marker_count, 2);  // the range is not imported
    EXPECT_EQ(p.marker_list.head()->next->name, "IMPORT n");
    EXPECT_EQ(p.marker_list.head()->next->imported, 1);

    // An import frame code outside the table ends the Import.
    pr.import_fps_code = 9;
    const std::size_t before = t.host.messages.size();
    EXPECT_FALSE(import(t, riff(proi(pr))));
    ASSERT_GT(t.host.messages.size(), before);
    EXPECT_EQ(t.host.messages.back().text, "force framerate.\r\n\r\nIO-Error Nr 0");
    EXPECT_EQ(t.host.last_status(0), "ERROR ! force Framerate.");
}

TEST(VipReader, TheFixtureLoads) {
    // tests/fixtures/vip/project.vip: one medium, one track with one object, two markers.
    TestSession t;
    // RW_FIXTURES gives the fixture root directory.
    ASSERT_TRUE(load(t, read_file_bytes(std::filesystem::path(RW_FIXTURES) / "vip" / "project.vip")));
    const Project& p = t->project;
    ASSERT_EQ(p.track_count, 1);
    EXPECT_EQ(p.track_list.head()->name, "Vip track");
    ASSERT_EQ(clips_of(p.track_list.head()).size(), 1u);
    EXPECT_EQ(clips_of(p.track_list.head())[0]->name, "vipclip");
    EXPECT_EQ(clips_of(p.track_list.head())[0]->play_in, 96000);
    EXPECT_EQ(p.marker_count, 2);
}

}  // namespace
}  // namespace rw::test
