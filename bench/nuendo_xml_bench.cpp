// Load and save of long Nuendo XML track archives: 50 000 and 100 000 events on 16 tracks over
// 10 000 media files on an unmapped drive (offline), with fades, crossfades, gains, names, markers
// and volume automation. Both directions must grow linearly.
//
//   build/bench/nuendo_xml_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "media/export_list.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/quiet_host.hpp"
#include "list_bench.hpp"

namespace {

// The generated project has 16 tracks, 10 000 media files, 2000 gain points per track and 2000
// markers.
constexpr int kTracks = 16;
constexpr int kMedia = 10000;
constexpr int kPointsPerTrack = 2000;
constexpr int kMarkers = 2000;

// The archive is made by the writer itself from a generated project.
std::string generate_archive(int64_t events) {
    // Each call seeds a new engine with 42, so every run makes the same archive for a given event
    // count.
    std::mt19937 rng(42);
    // The bounds are inclusive: pick(4800, 480000) can return either end.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    rw::QuietHost host = rw::QuietHost::agreeing();
    auto session = std::make_unique<rw::Session>(host);
    rw::Session& s = *session;
    rw::Project& p = s.project;
    s.options.opt_export_Only_Used_Files = false;
    s.options.opt_autofade = false;
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    for (int m = 1; m <= kMedia; ++m) {
        rw::NewMediaFile file;
        // m % 7 spreads the files over seven day folders; for example, take8 goes to "Day 1".
        file.path = "Q:\\Project\\Audio\\Day " + std::to_string(m % 7) + "\\take" + std::to_string(m) + ".wav";
        file.index = m;
        rw::add_media_file(s, p.media_list, file);
    }
    // The last track takes the remainder. 50000 and 100000 divide evenly by 16 (3125 and 6250 per
    // track), but 50005 would give the last track 3130.
    const int64_t per_track = events / kTracks;
    for (int t = 1; t <= kTracks; ++t) {
        rw::trackliste* tr = rw::append_track(p);
        int64_t at = 48000;
        const int64_t count = t == kTracks ? events - per_track * (kTracks - 1) : per_track;
        for (int64_t k = 0; k < count; ++k) {
            rw::eventliste c;
            // Lengths run from 4800 to 480000 samples, which is 0.1 s to 10 s at 48000.
            const int64_t length = pick(4800, 480000);
            c.source_index = c.orig_source_index = pick(1, kMedia);
            c.play_in = at;
            c.play_out = at + length;
            c.rec_in = pick(1000, 2'000'000);
            c.rec_out = c.rec_in + length;
            // Odd k gets a fade in, and any k not divisible by 3 gets a fade out, so the clips
            // carry a mix of fades.
            c.fade_in = k % 2 ? 480 : 0;
            c.fade_out = k % 3 ? 960 : 0;
            c.fade_in_shape = 50;
            c.fade_out_shape = 100;
            c.fade_in_curve = c.fade_out_curve = "\"*default\"";
            c.gain_db = "-3.00";
            c.muted = c.locked = "0";
            c.name = "clip " + std::to_string(k);
            c.in_use = 1;
            rw::append_clip(p, *tr, rw::new_clip(p, std::move(c)));
            // At every fourth clip (k % 4 == 3), the next clip starts 960 samples before this one
            // ends, so the two overlap. Every other clip is followed by a gap of 0 to 48000.
            at += length + (k % 4 == 3 ? -960 : pick(0, 48000));
        }
        rw::gain_liste* last = nullptr;
        for (int k = 0; k < kPointsPerTrack; ++k) {
            rw::gain_liste* g = &p.gain_pool.emplace_back();
            g->position = k * 48000;
            g->value = "-6.50";
            (last ? last->next : tr->gain_points) = g;
            last = g;
        }
        // The project end is the furthest end reached by any track.
        p.project_end = std::max(p.project_end, at);
    }
    for (int k = 0; k < kMarkers; ++k) {
        rw::markerliste m;
        m.position = k * 96000;
        m.name = "marker " + std::to_string(k);
        m.marker_type = k % 2 ? "Cycle Marker" : "Marker";
        m.length = 48000;
        p.marker_list.append(std::move(m));
    }
    // The export media list is built before writing, as time_save also does before it calls the
    // writer.
    rw::build_export_media_list(s);
    rw::ByteSink out;
    rw::write_nuendo_xml(s, out, 3);
    return out.take();
}

// Both archives are made on the first call, whatever size is asked for. Any count other than 50000
// gets the 100000 archive.
const std::string& archive(int64_t events) {
    static std::string e50 = generate_archive(50000);
    static std::string e100 = generate_archive(100000);
    return events == 50000 ? e50 : e100;
}

void load(rw::Session& session, const std::string& text) {
    // The option is set before every load, including the untimed load inside time_save.
    session.options.opt_cycle_marker_to_clips = false;
    // Aborting on a failed load or an empty project stops a broken load from being reported as a
    // fast one.
    if (!rw::load_nuendo_xml(session, text) || session.project.clip_count == 0) std::abort();
}

void BM_LoadNuendoXml(benchmark::State& state) {
    rw::bench::time_load(state, archive(state.range(0)), "events", load);
}

void BM_SaveNuendoXml(benchmark::State& state) {
    rw::bench::time_save(state, archive(state.range(0)), "events", load,
                         [](rw::Session& s, rw::ByteSink& out) { rw::write_nuendo_xml(s, out, 3); });
}

// Three fixed iterations per size, and Complexity() fits the growth over the two sizes.
BENCHMARK(BM_LoadNuendoXml)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_SaveNuendoXml)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

}  // namespace
