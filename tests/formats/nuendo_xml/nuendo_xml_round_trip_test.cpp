// A project written as a Nuendo XML track archive and read back keeps what the format carries:
// tracks, clips with positions, source ranges, fades (as the curve table maps them), gains, mute
// and lock, media, markers and volume automation.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "nuendo_xml_test_support.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// Builds a project from seeded random values, saves it the way the save command does, loads the
// text into a fresh session and compares the two projects field by field. With the fixed seed 11,
// a given standard library builds the same project on every run, so a failure reproduces.
TEST(NuendoXmlRoundTrip, AWrittenProjectReadsBackAsItWas) {
    std::mt19937 rng(11);
    // Both bounds are inclusive, so pick(0, 2) yields 0, 1 or 2.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Fade shapes are signed percentages. A shape of 0 is the straight fade, which has its own
    // expectation when read back.
    const int32_t percents[] = {0, 50, -50, 100, -100};

    TestSession a;
    Session& s = *a;
    Project& p = s.project;
    // The last check compares the loaded media list with the export list that save_xml builds
    // under these options.
    s.options.opt_autofade = false;
    s.options.opt_export_Only_Used_Files = false;
    p.project_sample_rate = 48000;
    p.project_frame_rate = 24;
    p.project_bit_depth = 16;
    // One hour at 48 kHz is 3600 × 48000 = 172,800,000 samples. It must come back unchanged.
    p.project_offset = 3600 * 48000;
    // The paths hold backslashes, spaces, an ampersand and a two-byte UTF-8 letter, so both
    // escaping and UTF-8 are exercised on writing and reading.
    for (int m = 1; m <= 5; ++m) add_media(p, m, "Q:\\Audio & Co\\take \xC3\xA9" + std::to_string(m) + ".wav");
    for (int t = 1; t <= 3; ++t) {
        trackliste* tr = append_track(p);
        tr->name = "Dialog & FX " + std::to_string(t);
        // Only track 2 is muted, so a reader that sets mute the same way on every track fails.
        tr->mute = t == 2;
        // Each track's first clip starts at 48000 samples, one second in.
        int64_t at = 48000;
        for (int k = 0; k < 25; ++k) {
            // Clip lengths run from 0.1 s to 2 s at 48 kHz.
            const int64_t length = pick(4800, 96000);
            eventliste c = make_clip(pick(1, 5), at, at + length, pick(0, 480000), "clip " + std::to_string(k) + " & co");
            // Fade-ins are 0, 480 or 960 samples and fade-outs 0, 960 or 1920. A zero fade skips
            // the shape and curve checks below.
            c.fade_in = static_cast<uint32_t>(pick(0, 2) * 480);
            c.fade_out = static_cast<uint32_t>(pick(0, 2) * 960);
            c.fade_in_shape = percents[pick(0, 4)];
            c.fade_out_shape = percents[pick(0, 4)];
            if (k % 3 == 0) c.fade_in_curve = "\"*default2\"";
            if (k % 4 == 0) c.fade_out_curve = "\"*default2\"";
            // The gain runs from -20.00 to +6.00 dB in 0.01 steps. It is kept as two-decimal text,
            // so written and read values compare exactly.
            c.gain_db = nuendo_two_decimals(pick(-2000, 600) / 100.0);
            // Clips 0, 5, 10, 15 and 20 are muted, and clips 0, 7, 14 and 21 are locked.
            c.muted = k % 5 == 0 ? "1" : "0";
            c.locked = k % 7 == 0 ? "1" : "0";
            add_clip(p, tr, c);
            // Every fourth clip overlaps the next one: a crossfade.
            at += length + (k % 4 == 3 ? -960 : pick(0, 48000));
        }
        // Each track gets six volume points one second apart, shifted by the track number so
        // tracks differ, with values from -40.00 to +6.00 dB.
        for (int k = 0; k < 6; ++k)
            add_point(p.gain_pool, tr->gain_points, k * 48000 + t, nuendo_two_decimals(pick(-4000, 600) / 100.0));
    }
    p.project_start = 0;
    // The end is 200 s, or 9,600,000 samples. This is past the last clip even when every length
    // and gap is at its maximum.
    p.project_end = 48000 * 200;
    for (int k = 0; k < 5; ++k) {
        markerliste m;
        // Markers are two seconds apart with an odd 17-sample offset, so any rounding of positions
        // shows.
        m.position = k * 96000 + 17;
        m.name = "marker " + std::to_string(k) + " & more";
        m.marker_type = k % 2 ? "Cycle Marker" : "Marker";
        // Odd k gives cycle markers with distinct lengths (48001, 48003). Even k gives plain
        // markers of length zero.
        m.length = k % 2 ? 48000 + k : 0;
        m.marker_index = k + 1;
        p.marker_list.append(m);
    }

    // save_xml restores the clip references after writing, which keeps p usable as the reference
    // for every comparison below.
    const std::string text = save_xml(s);
    // An empty string means xmllint accepted the document. The ASSERT stops the test before
    // parsing anything xmllint rejected.
    ASSERT_EQ(xmllint_complaint(text), "");
    TestSession b;
    // This option is off so that cycle markers stay in the marker list, where the marker loop
    // compares them.
    b->options.opt_cycle_marker_to_clips = false;
    ASSERT_TRUE(load_xml(b, text));
    const Project& q = b->project;
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_EQ(q.project_sample_rate, 48000);
    EXPECT_EQ(q.project_frame_rate, 24);
    EXPECT_EQ(q.project_bit_depth, 16);
    EXPECT_EQ(q.project_offset, p.project_offset);
    EXPECT_TRUE(q.removed_clips.empty());
    // This fixes the track count, so the lock-step walk below covers all three tracks on both
    // sides.
    ASSERT_EQ(q.track_count, 3);

    const trackliste* ta = p.track_list.head();
    const trackliste* tb = q.track_list.head();
    for (; ta && tb; ta = ta->next, tb = tb->next) {
        SCOPED_TRACE(ta->name);
        EXPECT_EQ(tb->name, ta->name);
        EXPECT_EQ(tb->mute, ta->mute);
        EXPECT_EQ(points_of(tb->gain_points), points_of(ta->gain_points));
        const auto ca = clips_of(ta);
        const auto cb = clips_of(tb);
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t k = 0; k < ca.size(); ++k) {
            const eventliste& x = *ca[k];
            const eventliste& y = *cb[k];
            SCOPED_TRACE(x.name);
            EXPECT_EQ(y.name, x.name);
            EXPECT_EQ(y.source_path, x.source_path);
            // The four positions are compared as one vector, so a failure prints all of them
            // together.
            EXPECT_EQ(std::vector<int64_t>({y.play_in, y.play_out, y.rec_in, y.rec_out}),
                      std::vector<int64_t>({x.play_in, x.play_out, x.rec_in, x.rec_out}));
            EXPECT_EQ(y.fade_in, x.fade_in);
            EXPECT_EQ(y.fade_out, x.fade_out);
            // The curve table: a straight fade reads back as the standard curve.
            if (x.fade_in) {
                EXPECT_EQ(y.fade_in_shape, x.fade_in_shape);
                EXPECT_EQ(y.fade_in_curve, x.fade_in_shape == 0 ? "\"*default\"" : x.fade_in_curve);
            }
            if (x.fade_out) {
                EXPECT_EQ(y.fade_out_shape, x.fade_out_shape);
                EXPECT_EQ(y.fade_out_curve, x.fade_out_shape == 0 ? "\"*default\"" : x.fade_out_curve);
            }
            EXPECT_EQ(y.gain_db, x.gain_db);
            EXPECT_EQ(y.muted, x.muted);
            EXPECT_EQ(y.locked, x.locked);
        }
    }

    const markerliste* ma = p.marker_list.head();
    const markerliste* mb = q.marker_list.head();
    for (; ma && mb; ma = ma->next, mb = mb->next) {
        SCOPED_TRACE(ma->name);
        EXPECT_EQ(mb->name, ma->name);
        EXPECT_EQ(mb->position, ma->position);
        EXPECT_EQ(mb->length, ma->length);
        EXPECT_EQ(mb->marker_type, ma->marker_type);
        // The written marker_index is expected back in nuendo_index.
        EXPECT_EQ(mb->nuendo_index, ma->marker_index);
    }
    // Both lists must end together, which catches a marker that was dropped or added.
    EXPECT_EQ(ma == nullptr, mb == nullptr);

    // Every file used comes back once.
    EXPECT_EQ(q.media_list.size(), p.export_media_list.size());
}

}  // namespace
}  // namespace rw::test
