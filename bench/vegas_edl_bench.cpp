// Load and save of long Vegas text EDLs: 100 000 and 200 000 events on 8 tracks over 5 000
// media files on an unmapped drive (offline). Both directions must grow linearly.
//
//   build/bench/vegas_edl_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "formats/vegas/vegas_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/quiet_host.hpp"
#include "list_bench.hpp"

namespace {

struct NullHost : rw::QuietHost {
    NullHost() : rw::QuietHost(rw::QuietHost::agreeing()) {}
};

constexpr int kTracks = 8;
constexpr int kMedia = 5000;

std::string ms(int64_t samples) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9.4f", static_cast<double>(samples) / 48.0);
    return buf;
}

// A list as Vegas exports it: the events of each track in time order, fades on some of them.
std::string generate_edl(int64_t events) {
    std::mt19937 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string text(rw::vegas_header_line);
    text += "\r\n";
    text.reserve(static_cast<size_t>(events) * 260);
    std::vector<int64_t> at(kTracks, 48000);
    for (int64_t id = 1; id <= events; ++id) {
        const int track = static_cast<int>(id % kTracks);
        const int64_t length = pick(4800, 480000);
        const int media = pick(1, kMedia);
        text += std::to_string(id) + "; " + std::to_string(track) + "; " + ms(at[track]) + "; " + ms(length) +
                "; 1.0000; FALSE; FALSE; 0; FALSE; FALSE; AUDIO; \"Q:\\Project\\Audio\\take" + std::to_string(media) +
                ".wav\"; 0; " + ms(pick(0, 2'000'000)) + "; " + ms(length) + "; " + ms(pick(0, 1) * 480) + "; " +
                ms(pick(0, 1) * 960) + ";  1.000000; 2; 0; -2; 0; 0; -1; -2; 2; 0.000000; FALSE; 0; 0\r\n";
        at[track] += length;
    }
    return text;
}

const std::string& edl(int64_t events) {
    static std::string e100 = generate_edl(100000);
    static std::string e200 = generate_edl(200000);
    return events == 100000 ? e100 : e200;
}

void load(rw::Session& session, const std::string& text) {
    if (!rw::load_vegas_edl(session, text, "Q:\\bench.txt")) std::abort();
}

void BM_LoadVegasEdl(benchmark::State& state) { rw::bench::time_load(state, edl(state.range(0)), "events", load); }

// The save as the command runs it around the writer: export list, writer, references restored.
void BM_SaveVegasEdl(benchmark::State& state) {
    rw::bench::time_save(state, edl(state.range(0)), "events", load,
                         [](rw::Session& s, rw::ByteSink& out) { rw::write_vegas_edl(s, out); });
}

BENCHMARK(BM_LoadVegasEdl)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_SaveVegasEdl)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

}  // namespace
