// A project written as ADL and read back keeps what the format carries: tracks, clips with their
// positions, fades, gains and names, markers and automation.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "aes31_test_support.hpp"
#include "formats/aes31/aes31_adl.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "platform/codepage.hpp"

namespace rw::test {
namespace {

// The shape a written fade reads back with: the writer's five ranges become 80, 0 or -80; the
// straight fade of the second curve type ("CURVE _ _ _") reads as 80.
int32_t shape_read_back(const std::string& curve, int32_t shape) {
    // A shape above 25 or below -25 reads back as 80 or -80 whatever the curve type. Between those
    // bounds the standard curve is written as LIN and reads as 0, while the second curve type
    // reads as 80. For example, shape 0 with "*default" gives 0, and shape 0 with "*default2"
    // gives 80.
    if (shape > 25) return 80;
    if (shape < -25) return -80;
    return curve == "\"*default\"" ? 0 : 80;
}

// What the reader makes of a written curve type: "*default2" is kept where the curve has a bend.
std::string curve_read_back(const std::string& curve, int32_t shape) {
    // "*default2" survives only when the shape lies outside -25..25. Inside that band it is
    // written as "CURVE _ _ _", which the reader takes as the standard curve.
    if (curve == "\"*default\"" || (shape >= -25 && shape <= 25)) return "\"*default\"";
    return "\"*default2\"";
}

// The written value has two decimals, so the expected value is rounded to hundredths.
// std::nearbyint rounds halves to even under the default rounding mode, so "-6.125" gives -612.5,
// then -612, then -6.12.
double rounded(const std::string& value) { return std::nearbyint(parse_decimal(value) * 100) / 100; }

TEST(Aes31RoundTrip, AWrittenProjectReadsBackAsItWas) {
    // The fixed seed makes the random project the same on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // The range is inclusive at both ends, and each call builds a new distribution over the one
    // shared engine.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // 30 and -30 sit just outside the ±25 band, so the boundary cases of shape_read_back are
    // covered alongside the five writer ranges.
    const int32_t shapes[] = {100, 50, 0, -50, -100, 30, -30};

    TestSession a;
    Session& s = *a;
    Project& p = s.project;
    // With automatic fades on, the writer would lengthen clips and add fades, and the compared
    // positions would no longer match.
    s.options.opt_autofade = false;
    // add_media marks every file offline, and with this option on, clips of offline files would be
    // marked unused and left out.
    s.options.opt_export_Only_Used_Files = false;
    p.project_name = "Round trip";
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    for (int m = 1; m <= 5; ++m) add_media(p, m, "Q:\\Audio\\take " + std::to_string(m) + ".wav");
    for (int t = 1; t <= 3; ++t) {
        trackliste* tr = append_track(p);
        // 'A' + t with t from 1 gives the names "Track B", "Track C" and "Track D".
        tr->name = "Track " + std::string(1, static_cast<char>('A' + t));
        // Clips start one second (48000 samples) into the track.
        int64_t at = 48000;
        for (int k = 0; k < 20; ++k) {
            // Each clip is 0.1 s to 2 s long at 48 kHz.
            const int64_t length = pick(4800, 96000);
            eventliste c = make_clip(pick(1, 5), at, at + length, pick(0, 480000), "clip " + std::to_string(k));
            // Fade-ins are 0, 480 or 960 samples long, and fade-outs 0, 960 or 1920.
            c.fade_in = static_cast<uint32_t>(pick(0, 2) * 480);
            c.fade_out = static_cast<uint32_t>(pick(0, 2) * 960);
            c.fade_in_shape = shapes[pick(0, 6)];
            c.fade_out_shape = shapes[pick(0, 6)];
            // Every third fade-in and every fourth fade-out use the second curve type, so both
            // curve types meet every shape.
            if (k % 3 == 0) c.fade_in_curve = "\"*default2\"";
            if (k % 4 == 0) c.fade_out_curve = "\"*default2\"";
            // std::to_string gives six decimals, for example "-3.470000", so the gain read back is
            // compared after rounding, not as text.
            c.gain_db = std::to_string(pick(-2000, 600) / 100.0);
            c.muted = k % 5 == 0 ? "1" : "0";
            add_clip(p, tr, c);
            // The gap is never negative, so clips on one track never overlap.
            at += length + pick(0, 48000);
        }
        for (int k = 0; k < 5; ++k) {
            // Each track gets five points one second apart: gain from -6 to +6 dB, whole-number
            // pan from -100 to 100, and mute alternating 0 and 1.
            add_point(p.gain_pool, tr->gain_points, k * 48000, std::to_string(pick(-600, 600) / 100.0));
            add_point(p.pan_pool, tr->pan_points, k * 48000, std::to_string(pick(-100, 100)));
            add_point(p.mute_pool, tr->mute_points, k * 48000, k % 2 ? "1" : "0");
        }
    }
    for (int k = 0; k < 4; ++k) {
        markerliste m;
        // One frame is 1920 samples at 48 kHz and 25 fps, so the extra 17 samples put each marker
        // off a frame edge. The sample remainder must survive the trip.
        m.position = k * 96000 + 17;
        m.name = "marker " + std::to_string(k);
        p.marker_list.append(m);
    }

    const std::string text = save_adl(s);
    TestSession b;
    ASSERT_TRUE(load_adl(b, text));
    const Project& q = b->project;
    // The load must raise no message to the host.
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_EQ(q.project_name, "Round trip");
    EXPECT_EQ(q.project_sample_rate, 48000);
    EXPECT_EQ(q.project_frame_rate, 25);
    EXPECT_EQ(q.edl_version, "AES31 01.01.00.00.03");
    // No track is multichannel, so the three tracks are not split into left and right channels.
    ASSERT_EQ(q.track_count, 3);

    std::vector<std::string> paths;
    // The media read back must match the export list that the first save built, in the same order.
    for (const audioliste* m : each(q.media_list.head())) paths.push_back(m->file_path);
    std::vector<std::string> exported;
    for (const audioliste* m : each(p.export_media_list.head())) exported.push_back(m->file_path);
    EXPECT_EQ(paths, exported);

    const trackliste* ta = p.track_list.head();
    const trackliste* tb = q.track_list.head();
    // The loop stops at the shorter track list; the track count was asserted above.
    for (; ta && tb; ta = ta->next, tb = tb->next) {
        SCOPED_TRACE(ta->name);
        EXPECT_EQ(ta->name, tb->name);
        const auto ca = clips_of(ta);
        const auto cb = clips_of(tb);
        // Clips are compared by index, so the order in which they were written must come back
        // unchanged.
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t k = 0; k < ca.size(); ++k) {
            const eventliste& x = *ca[k];
            const eventliste& y = *cb[k];
            SCOPED_TRACE(x.name);
            EXPECT_EQ(y.name, x.name);
            EXPECT_EQ(y.source_path, x.source_path);
            EXPECT_EQ(y.play_in, x.play_in);
            EXPECT_EQ(y.play_out, x.play_out);
            EXPECT_EQ(y.rec_in, x.rec_in);
            EXPECT_EQ(y.rec_out, x.rec_out);
            EXPECT_EQ(y.fade_in, x.fade_in);
            EXPECT_EQ(y.fade_out, x.fade_out);
            // The shape and curve are checked only where the fade has a length.
            if (x.fade_in) {
                EXPECT_EQ(y.fade_in_shape, shape_read_back(x.fade_in_curve, x.fade_in_shape));
                EXPECT_EQ(y.fade_in_curve, curve_read_back(x.fade_in_curve, x.fade_in_shape));
            }
            if (x.fade_out) {
                EXPECT_EQ(y.fade_out_shape, shape_read_back(x.fade_out_curve, x.fade_out_shape));
                EXPECT_EQ(y.fade_out_curve, curve_read_back(x.fade_out_curve, x.fade_out_shape));
            }
            EXPECT_DOUBLE_EQ(parse_decimal(y.gain_db), rounded(x.gain_db));
            EXPECT_EQ(y.muted, x.muted);
        }
        // The value functor maps the written value to what the reader should yield. The check
        // after the loop fails when one list is longer than the other.
        auto same_points = [](const auto* u, const auto* v, auto value) {
            for (; u && v; u = u->next, v = v->next) {
                EXPECT_EQ(u->position, v->position);
                EXPECT_DOUBLE_EQ(value(u->value), parse_decimal(v->value));
            }
            EXPECT_EQ(u == nullptr, v == nullptr);
        };
        same_points(ta->gain_points, tb->gain_points, rounded);
        // Pan is compared as a whole number, and mute values exactly.
        same_points(ta->pan_points, tb->pan_points, [](const std::string& v) { return std::nearbyint(parse_decimal(v)); });
        same_points(ta->mute_points, tb->mute_points, [](const std::string& v) { return parse_decimal(v); });
    }

    const markerliste* ma = p.marker_list.head();
    const markerliste* mb = q.marker_list.head();
    for (; ma && mb; ma = ma->next, mb = mb->next) {
        EXPECT_EQ(ma->position, mb->position);
        EXPECT_EQ(ma->name, mb->name);
    }
    // Both marker lists must end together.
    EXPECT_EQ(ma == nullptr, mb == nullptr);

    // What was read is written again as it reads: a second round trip changes nothing.
    b->options.opt_export_Only_Used_Files = false;
    // The options of session b are set as for the first save so that the second save writes every
    // clip.
    const std::string second = save_adl(*b);
    TestSession c;
    c->options.opt_export_Only_Used_Files = false;
    ASSERT_TRUE(load_adl(c, second));
    // The UID is new at every save, so the tag, its padding and the 36-character value are cut. 60
    // characters also take the line break and a few leading spaces of the next line, equally in
    // both texts. If the tag were missing, erase at npos would throw std::out_of_range.
    auto without_uid = [](std::string t) { return t.erase(t.find("(ADL_UID)"), 60); };
    EXPECT_EQ(without_uid(save_adl(*c)), without_uid(second));
}

// Accented Windows-1252 names come through an ADL byte for byte: the list written from what was
// read is the list that was read, and the names stay one byte per letter (never UTF-8).
TEST(Aes31RoundTrip, AccentedNamesComeBackByteForByte) {
    // The names as the list holds them, and as the model does.
    const std::string track_bytes = "Stra\xDF" "e \xC4rger";           // Straße Ärger
    const std::string clip_bytes = "Caf\xE9 \xFC" "ber \xD8re";          // Café über Øre
    const std::string marker_bytes = "Ger\xE4usch \xC9t\xE9";           // Geräusch Été
    const std::string media_bytes = "Q:\\Ger\xE4usche \x80\\prise \xE9.wav";  // the euro sign in a path
    // The model holds UTF-8, and the writer must turn it back into the one-byte Windows-1252 form.
    const std::string track = cp1252_to_utf8(track_bytes), clip = cp1252_to_utf8(clip_bytes),
                      marker = cp1252_to_utf8(marker_bytes), media = cp1252_to_utf8(media_bytes);

    TestSession a;
    Session& s = *a;
    Project& p = s.project;
    s.options.opt_autofade = false;
    s.options.opt_export_Only_Used_Files = false;
    p.project_name = "Accents";
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    add_media(p, 1, media);
    trackliste* tr = append_track(p);
    tr->name = track;
    add_clip(p, tr, make_clip(1, 48000, 96000, 0, clip));
    markerliste m;
    m.position = 4800;
    m.name = marker;
    p.marker_list.append(m);

    const std::string first = save_adl(s);
    // Only the track, clip and marker names are looked for. The media path is written as a URL
    // with its backslashes turned into slashes, so its raw bytes would not appear.
    for (const std::string& name : {track_bytes, clip_bytes, marker_bytes})
        EXPECT_NE(first.find(name), std::string::npos) << name;
    // Every character here has a Windows-1252 byte, so none may be counted as unencodable.
    EXPECT_EQ(s.save_report.unencodable_characters, 0);

    TestSession b;
    ASSERT_TRUE(load_adl(b, first));
    // The reader converts the Windows-1252 bytes back to the same UTF-8 strings that were saved.
    EXPECT_EQ(b->project.track_list.head()->name, track);
    EXPECT_EQ(b->project.track_list.head()->clips->name, clip);
    EXPECT_EQ(b->project.marker_list.head()->name, marker);
    b->options.opt_export_Only_Used_Files = false;
    b->options.opt_autofade = false;
    EXPECT_EQ(save_adl(*b), first);
}

}  // namespace
}  // namespace rw::test
