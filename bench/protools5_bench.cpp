// Write and read Pro Tools 5 sessions of 25 000 and 50 000 regions on 16 tracks over 1 000 media
// files (offline), with fade-ins, fade-outs and crossfades, volume automation and markers. Both
// directions must grow linearly.
//
//   build/bench/protools5_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "formats/protools5/pt5_session.hpp"
#include "media/export_list.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/quiet_host.hpp"

namespace {

using namespace rw;

// With 25 000 regions each track gets 25 000 / 16 = 1 562 clips. The last track takes the
// remainder, 25 000 − 1 562 × 15 = 1 570, so the total always equals `regions`.
constexpr int kTracks = 16;
constexpr int kMedia = 1000;
constexpr int kPointsPerTrack = 2000;
constexpr int kMarkers = 900;

// A project of `regions` clips, built in the model as a reader would leave it.
void build_project(Session& s, int64_t regions) {
    Project& p = s.project;
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    p.samples_per_frame = 1920;
    p.project_bit_depth = 24;
    s.options.opt_export_Only_Used_Files = false;  // the files are offline
    s.options.opt_edit_clear = false;
    // Media records are numbered 1 to kMedia in file_index, so every source_index that pick(1,
    // kMedia) draws below names an existing record.
    for (int m = 1; m <= kMedia; ++m) {
        audioliste r;
        r.file_index = r.orig_file_index = m;
        // m % 7 spreads the files over seven day folders, giving the paths a shared prefix and
        // varied tails.
        r.file_path = r.orig_file_path = "Q:\\Project\\Audio\\Day " + std::to_string(m % 7) + "\\take" + std::to_string(m) + ".wav";
        r.media_type = "AUDIO";
        r.offline = 1;
        r.sample_rate = 48000;
        r.bits = 24;
        r.length = 4800000;
        // media_counter is raised in step with each append, so it matches the list's length.
        ++p.media_counter;
        p.media_list.append(std::move(r));
    }
    // A fixed seed makes every run build the same project, so written sizes and timings compare
    // between runs.
    std::mt19937 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int64_t per_track = regions / kTracks;
    for (int t = 1; t <= kTracks; ++t) {
        trackliste* track = append_track(p);
        // Each track starts one second in (48 000 samples at the 48 kHz project rate), and `at`
        // then advances clip by clip.
        int64_t at = 48000;
        const int64_t count = t == kTracks ? regions - per_track * (kTracks - 1) : per_track;
        for (int64_t k = 0; k < count; ++k) {
            eventliste c;
            // Lengths run from 0.1 s to 2 s at 48 kHz, and rec_out below keeps the source range as
            // long as the timeline range.
            const int64_t length = pick(4800, 96000);
            c.source_index = c.orig_source_index = pick(1, kMedia);
            c.play_in = at;
            c.play_out = at + length;
            c.rec_in = pick(0, 2000000);
            c.rec_out = c.rec_in + length;
            // Odd clips get a 480-sample fade-in. Clips whose index is not a multiple of 3 get a
            // 960-sample fade-out. For k = 0, 12, 24 … the fade-out is 0, so those clips move back
            // by nothing and abut the next clip.
            c.fade_in = k % 2 ? 480 : 0;
            c.fade_out = k % 3 ? 960 : 0;
            c.fade_in_curve = c.fade_out_curve = "\"*default\"";
            c.gain_db = "-3.00";
            c.muted = c.locked = "0";
            c.name = "clip " + std::to_string(k);
            c.in_use = 1;
            // Every fourth clip overlaps the next by its fade-out: a crossfade.
            at += length + (k % 4 == 0 ? -int64_t{c.fade_out} : pick(0, 48000));
            append_clip(p, *track, new_clip(p, std::move(c)));
            // project_end is only raised with max, so one track's clips cannot pull it back below
            // what an earlier track set.
            p.project_end = std::max(p.project_end, at + length);
        }
        // `tail` threads each new point onto the previous one, and the first point becomes the
        // track's gain_points head. The result is 2 000 points one second apart, all owned by
        // gain_pool.
        gain_liste* tail = nullptr;
        for (int k = 0; k < kPointsPerTrack; ++k) {
            gain_liste* g = &p.gain_pool.emplace_back();
            g->position = int64_t{k} * 48000;
            g->value = "-6.5";
            if (tail) tail->next = g;
            else track->gain_points = g;
            tail = g;
        }
    }
    // 900 markers two seconds apart (96 000 samples), numbered from 1.
    for (int k = 0; k < kMarkers; ++k) {
        markerliste m;
        m.marker_index = k + 1;
        m.name = "marker " + std::to_string(k);
        m.position = int64_t{k} * 96000;
        p.marker_list.append(std::move(m));
    }
}

// The export media list is built before the writer and clip references are restored after it, in
// the order a save runs. A refused write aborts, so no timing rests on an empty output.
std::string write_session(Session& s) {
    build_export_media_list(s);
    ByteSink out;
    if (!write_protools5_session(s, out)) std::abort();
    restore_clip_references(s);
    return out.take();
}

// The bytes are built once per size on first use and kept for the process. Any count other than 25
// 000 shares the 50 000 slot.
const std::string& session_bytes(int64_t regions) {
    static std::string s25, s50;
    std::string& slot = regions == 25000 ? s25 : s50;
    if (slot.empty()) {
        QuietHost host = QuietHost::agreeing();
        Session s(host);
        build_project(s, regions);
        slot = write_session(s);
    }
    return slot;
}

// Only write_session is timed. Building the project runs paused, and timing is paused again before
// the block closes, so destroying the session and host is not counted.
void BM_WriteProtools5(benchmark::State& state) {
    size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QuietHost host = QuietHost::agreeing();
            auto session = std::make_unique<Session>(host);
            build_project(*session, state.range(0));
            state.ResumeTiming();
            // `written` keeps the size from the last iteration, and it is reported once as MB.
            written = write_session(*session).size();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["regions"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(written) / 1e6;
    // SetComplexityN feeds the Complexity() fit across the two sizes.
    state.SetComplexityN(state.range(0));
}

void BM_ReadProtools5(benchmark::State& state) {
    // The session bytes are fetched before the loop, so writing them never falls inside a timed
    // iteration.
    const std::string& bytes = session_bytes(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            QuietHost host = QuietHost::agreeing();
            auto session = std::make_unique<Session>(host);
            state.ResumeTiming();
            // Aborting when clip_count differs from the argument makes a short read fail the run
            // instead of timing faster.
            if (!load_protools5_session(*session, bytes) || session->project.clip_count != state.range(0)) std::abort();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["regions"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    // Bytes processed is iterations times the session size, so the report gives a read throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.SetComplexityN(state.range(0));
}

// Three fixed iterations per size keep the many-second runs bounded.
BENCHMARK(BM_WriteProtools5)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_ReadProtools5)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

}  // namespace
