// Conforming a list of 10 000 clips against a folder of location recordings: 2 500 and 5 000
// mono files (takes of a boom and a radio-mic file, one take per second of the day, 0.05 s of
// 48 kHz 16-bit audio each). The list's clips are cut from the takes' mixes, every take used by
// several clips, so the rows are one per take. Timed apart:
//
//   BM_ConformScan         the folder scan of the locate step (headers and keys of every file)
//   BM_ConformMatchApply   the rows, the check of every row (takes) and Apply (copy tracks,
//                          clips re-pointed), from candidates already scanned
//
// The growth from 2 500 to 5 000 files shows whether the matching walks files x rows.
//
//   build/bench/conform_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "conform/conform.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/quiet_host.hpp"

namespace {

using namespace rw;
namespace fs = std::filesystem;

constexpr int64_t kDayStart = 3600 * 48000;  // 01:00:00:00
constexpr int kClips = 10'000;
constexpr uint32_t kFrames = 2400;

std::string le(uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string chunk(const std::string& id, std::string body) {
    if (body.size() % 2) body += ' ';
    return id + le(body.size(), 4) + body;
}

// A mono 16-bit BWF of take `take` with its time reference and track name.
std::string recording(int take, const std::string& track) {
    const std::string n = std::to_string(take);
    std::string description = "sSCENE=1\r\nsTAKE=" + n + "\r\nsTAPE=DAY1\r\n";
    description.resize(256, '\0');
    std::string originator(64, '\0');
    const std::string bext = description + originator + "2024-05-06" + "07:08:09" +
                             le(static_cast<uint64_t>(kDayStart + take * 48000LL), 8) + le(1, 2) +
                             std::string(254, '\0');
    const std::string ixml = "<BWFXML><TRACK_LIST><TRACK><NAME>" + track + "</NAME></TRACK></TRACK_LIST></BWFXML>";
    const std::string fmt = le(1, 2) + le(1, 2) + le(48000, 4) + le(96000, 4) + le(2, 2) + le(16, 2);
    const std::string chunks = chunk("fmt ", fmt) + chunk("bext", bext) + chunk("iXML", ixml) +
                               chunk("data", std::string(kFrames * 2, '\0'));
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// A folder of `files` recordings (files / 2 takes of Boom and Lav), made once per size.
struct Folder {
    fs::path host;
    explicit Folder(int files) {
        host = fs::temp_directory_path() / ("rw-bench-conform-" + std::to_string(::getpid()) + "-" + std::to_string(files));
        fs::create_directories(host);
        for (int take = 0; take < files / 2; ++take)
            for (const char* track : {"Boom", "Lav"}) {
                const std::string bytes = recording(take, track);
                std::ofstream(host / ("T" + std::to_string(take) + "_" + track + ".wav"), std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(host, ec);
    }
};

Folder& folder(int files) {
    static Folder f2500(2'500), f5000(5'000);
    return files == 2'500 ? f2500 : f5000;
}

std::unique_ptr<Session> session_on(QuietHost& host, int files) {
    auto s = std::make_unique<Session>(host);
    s->volumes.build_volume_table("T:=" + folder(files).host.string());
    s->project.project_sample_rate = 48000;
    s->project.project_frame_rate = 25;
    return s;
}

// The editor's list: 10 000 clips on one checked track, clip i cut from the mix of take i mod
// takes (time-of-day source positions inside the take).
void build_list(Session& s, int takes) {
    trackliste* t = append_track(s.project);
    t->name = "Dialog";
    for (int i = 0; i < kClips; ++i) {
        const int take = i % takes;
        const int64_t rec_in = kDayStart + take * 48000LL + 100 + (i / takes) % 1000;
        MediaReference ref;
        ref.name = "D:\\Mix\\T" + std::to_string(take) + "_Mix.wav";
        ref.source_in = rec_in;
        ref.source_out = rec_in + 1000;
        register_media_reference(s, s.project.media_list, ref);
        eventliste c;
        c.source_index = c.orig_source_index = ref.index;
        c.play_in = i * 2000LL;
        c.play_out = c.play_in + 1000;
        c.rec_in = rec_in;
        c.rec_out = rec_in + 1000;
        c.source_path = ref.name;
        append_clip(s.project, *t, new_clip(s.project, c));
    }
}

void BM_ConformScan(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    QuietHost host;
    int32_t count = 0;
    for (auto _ : state) {
        auto s = session_on(host, files);
        count = 0;
        scan_conform_folder(*s, "T:\\", count);
        benchmark::DoNotOptimize(count);
    }
    state.counters["files"] = count;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_ConformScan)->Arg(2'500)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_ConformMatchApply(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    QuietHost host;
    // The candidates, scanned once.
    auto scanned = session_on(host, files);
    int32_t count = 0;
    scan_conform_folder(*scanned, "T:\\", count);
    int kept = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = session_on(host, files);
        build_list(*s, files / 2);
        state.ResumeTiming();
        rows = build_conform_rows(*s);
        // What the scan gave, as the locate step finds it after the rows are built.
        for (const audioliste* c : each(scanned->project.conform_media_list.head()))
            s->project.conform_media_list.append(*c);
        check_highlighted_rows(*s);
        kept = apply_conform(*s);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["clips"] = kClips;
    state.counters["files"] = count;
    state.counters["rows"] = rows;
    state.counters["tracks_made"] = kept;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kClips);
}
BENCHMARK(BM_ConformMatchApply)->Arg(2'500)->Arg(5'000)->Unit(benchmark::kMillisecond);

}  // namespace
