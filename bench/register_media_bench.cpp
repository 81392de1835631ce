// A list reader registers every clip's media file: 100 000 clip references over 10 000 media
// records must stay far from quadratic. The files lie on a drive letter without a volume, so the
// header reader gives up at once and the look-up is what is timed.
//
//   build/bench/register_media_bench --benchmark_counter_table=true
//
// BM_RegisterReferences/refs/files uses register_media_reference; BM_WalkReferences does the same
// look-ups as a walk from the head of the list, for comparison.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "media/media_registry.hpp"
#include "model/session.hpp"
#include "platform/quiet_host.hpp"

namespace {

using NullHost = rw::QuietHost;

// Clip references as a list gives them: every file once in order (the source table), then the
// clips in a random order, half by name and half by the list's index.
struct Reference {
    std::string name;
    int64_t index;
};
std::vector<Reference> make_references(int64_t refs, int64_t files) {
    std::vector<Reference> out;
    out.reserve(static_cast<size_t>(refs));
    std::mt19937_64 rng(42);
    for (int64_t i = 0; i < refs; ++i) {
        const int64_t f = i < files ? i : static_cast<int64_t>(rng() % static_cast<uint64_t>(files));
        const bool by_index = i >= files && (rng() & 1);
        char name[64];
        std::snprintf(name, sizeof name, "Q:\\Project\\Audio\\take_%06lld.wav", static_cast<long long>(f));
        out.push_back({by_index ? std::string() : std::string(name), by_index ? f + 1 : 0});
    }
    return out;
}

void BM_RegisterReferences(benchmark::State& state) {
    const auto refs = make_references(state.range(0), state.range(1));
    for (auto _ : state) {
        NullHost host;
        rw::Session session(host);
        for (const Reference& r : refs) {
            rw::MediaReference ref;
            ref.name = r.name;
            ref.index = r.index;
            ref.source_in = 1000;
            ref.source_out = 5000;
            benchmark::DoNotOptimize(rw::register_media_reference(session, session.project.media_list, ref));
        }
        if (session.project.media_counter != state.range(1)) state.SkipWithError("wrong number of media records");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// The same references resolved by walking the list, on a list built beforehand.
void BM_WalkReferences(benchmark::State& state) {
    const auto refs = make_references(state.range(0), state.range(1));
    NullHost host;
    rw::Session session(host);
    for (int64_t f = 0; f < state.range(1); ++f) {
        rw::audioliste r;
        r.orig_file_path = refs[static_cast<size_t>(f)].name;
        r.file_index = f + 1;
        session.project.media_list.append(r);
    }
    for (auto _ : state) {
        for (const Reference& r : refs) {
            rw::audioliste* found = nullptr;
            for (rw::audioliste* m = session.project.media_list.head(); m; m = m->next)
                if (m->orig_file_path == r.name || m->file_index == r.index) {
                    found = m;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_RegisterReferences)
    ->Args({50000, 10000})
    ->Args({100000, 10000})
    ->Args({100000, 20000})
    ->Args({200000, 20000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkReferences)->Args({50000, 10000})->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
