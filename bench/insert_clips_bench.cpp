// Reading a long list into one track: clips arrive in time order (the usual case), in reverse
// order, and with many equal starts. insert_clip_sorted must stay far from quadratic.
//
//   build/bench/insert_clips_bench --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/quiet_host.hpp"

namespace {

using NullHost = rw::QuietHost;

// Four orders of start times: forward rises by 1000 per clip, reverse falls so each clip starts
// before every clip already placed, equal_pairs gives each start to two clips, and append rises
// like forward but adds each clip with append_clip instead of insert_clip_sorted.
enum class Order { forward, reverse, equal_pairs, append };

void insert_clips(benchmark::State& state, Order order) {
    const int64_t n = state.range(0);
    // Each iteration builds a new host, session and track, so the track starts empty every time
    // and that setup is part of the timed loop.
    for (auto _ : state) {
        NullHost host;
        rw::Session session(host);
        rw::trackliste* track = rw::append_track(session.project);
        for (int64_t i = 0; i < n; ++i) {
            rw::eventliste c;
            switch (order) {
                case Order::forward:
            case Order::append: c.play_in = i * 1000; break;
                // For n = 100000, i = 0 gives 100000000 and i = 99999 gives 1000, so no start is
                // 0.
                case Order::reverse: c.play_in = (n - i) * 1000; break;
                // Integer division pairs the clips: i = 0 and 1 start at 0, i = 2 and 3 start at
                // 1000.
                case Order::equal_pairs: c.play_in = (i / 2) * 1000; break;
            }
            // Each clip is 900 long, so clips whose starts are 1000 apart leave a gap of 100,
            // while the two clips of an equal pair cover the same span.
            c.play_out = c.play_in + 900;
            if (order == Order::append) {
                c.play_in = i * 1000;
                rw::append_clip(session.project, *track, rw::new_clip(session.project, c));
            } else {
                rw::insert_clip_sorted(session.project, *track, rw::new_clip(session.project, c));
            }
        }
        benchmark::DoNotOptimize(track->clips);
    }
    // Counting n items per iteration makes the reported rate a count of clips per second.
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_InsertForward(benchmark::State& s) { insert_clips(s, Order::forward); }
void BM_InsertReverse(benchmark::State& s) { insert_clips(s, Order::reverse); }
void BM_InsertEqualPairs(benchmark::State& s) { insert_clips(s, Order::equal_pairs); }
void BM_AppendClips(benchmark::State& s) { insert_clips(s, Order::append); }

// Each order runs at 100 000 and 200 000 clips, so a quadratic insert would take about four times
// as long at the larger size, not about twice.
BENCHMARK(BM_InsertForward)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertReverse)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertEqualPairs)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendClips)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
