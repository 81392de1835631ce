#pragma once
// The load and save loops that every list-format benchmark runs: a fresh session per iteration,
// only the load (or only the save around the writer) timed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/quiet_host.hpp"

namespace rw::bench {

// `load(session, text)` reads the list; `unit` names what state.range(0) counts ("clips").
template <class Load>
void time_load(benchmark::State& state, const std::string& text, const char* unit, Load load) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            QuietHost host = QuietHost::agreeing();
            auto session = std::make_unique<Session>(host);
            state.ResumeTiming();
            load(*session, text);
            benchmark::DoNotOptimize(session->project.clip_count);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters[unit] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

// The save as the command runs it around the writer: export list, `write(session, sink)`,
// references restored. The list is loaded untimed first.
template <class Load, class Write>
void time_save(benchmark::State& state, const std::string& text, const char* unit, Load load, Write write) {
    size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QuietHost host = QuietHost::agreeing();
            auto session = std::make_unique<Session>(host);
            session->options.opt_export_Only_Used_Files = false;  // the files are offline
            load(*session, text);
            state.ResumeTiming();
            build_export_media_list(*session);
            ByteSink out;
            write(*session, out);
            restore_clip_references(*session);
            written = out.size();
            benchmark::DoNotOptimize(out.bytes().data());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters[unit] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(written) / 1e6;
    state.SetComplexityN(state.range(0));
}

}  // namespace rw::bench
