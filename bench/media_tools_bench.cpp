// The two media tools on the command line, each against the program a user would otherwise run,
// in one run of this program over the same files:
//
// - `reelwrangler-cli bwf --json` over a folder of 10 000 small BWF files (bext and iXML) next to
//   `mediainfo --Output=JSON` over the same folder: files per second of each, and ours ÷ theirs.
// - `reelwrangler-cli split` of a folder of 20 six-channel 24-bit files (about 1 GB together)
//   next to `cp -r` of that folder on the same disk: bytes per second of each, and cp's time ÷
//   ours (1 means as fast as the copy).
//
//   build/bench/media_tools_bench --benchmark_counters_tabular=true
//
// RW_BENCH_DIR names a folder that keeps the inputs between runs; without it they live in a fresh
// folder under the temporary folder that goes at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bwf_folder.hpp"

namespace {

namespace fs = std::filesystem;
using rw::bench::le;

constexpr int bwf_files = 10'000;
constexpr int split_files = 20;
constexpr uint64_t split_file_bytes = 50u << 20;  // 20 × 50 MiB: about 1 GB

struct Inputs {
    const char* kept = std::getenv("RW_BENCH_DIR");
    fs::path dir = kept ? fs::path(kept) : fs::temp_directory_path() / ("rw-tools-bench-" + std::to_string(::getpid()));
    fs::path bwf = dir / "bwf";
    fs::path polys = dir / "polys";
    fs::path copy = dir / "polys_copy";
    double mediainfo_files_per_second = 0;
    double cp_seconds = 0;

    Inputs() {
        fs::create_directories(bwf);
        fs::create_directories(polys);
        if (!fs::exists(bwf / "take109999.wav"))
            for (int i = 0; i < bwf_files; ++i) {
                const std::string bytes = rw::bench::bwf_file(i);
                std::ofstream(bwf / ("take" + std::to_string(100000 + i) + ".wav"), std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        for (int i = 0; i < split_files; ++i) {
            const fs::path p = polys / ("poly" + std::to_string(10 + i) + ".wav");
            if (!fs::exists(p)) write_poly(p);
        }
    }
    ~Inputs() {
        std::error_code ec;
        remove_outputs();
        fs::remove_all(copy, ec);
        if (!kept) fs::remove_all(dir, ec);
    }

    // A six-channel 24-bit file whose samples differ from frame to frame.
    static void write_poly(const fs::path& p) {
        const uint32_t align = 18;
        const uint64_t data = split_file_bytes / align * align;
        const std::string fmt = le(1, 2) + le(6, 2) + le(48000, 4) + le(48000 * align, 4) + le(align, 2) + le(24, 2);
        std::string head = "RIFF" + le(4 + 24 + 8 + data, 4) + "WAVE" + "fmt " + le(16, 4) + fmt + "data" + le(data, 4);
        std::ofstream out(p, std::ios::binary);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        std::vector<uint32_t> block(1 << 16);
        uint32_t x = 12345;
        for (uint64_t done = 0; done < data;) {
            for (auto& v : block) v = x = x * 1664525u + 1013904223u;
            const uint64_t n = std::min<uint64_t>(data - done, block.size() * 4);
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
            done += n;
        }
    }

    void remove_outputs() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(polys, ec))
            if (e.path().filename().string().find('#') != std::string::npos) fs::remove(e.path(), ec);
    }
    uint64_t poly_bytes() const {
        uint64_t total = 0;
        for (const auto& e : fs::directory_iterator(polys))
            if (e.path().filename().string().find('#') == std::string::npos) total += fs::file_size(e.path());
        return total;
    }
};

Inputs& inputs() {
    static Inputs in;
    return in;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a command once per iteration and takes its wall time; `after` (not timed) tidies up.
// Every run starts with the written data of the one before on the disk (sync, not timed), so
// that neither pays for the other's write-back.
template <class After>
double run_timed(benchmark::State& state, const std::string& command, After after) {
    double total = 0;
    for (auto _ : state) {
        if (std::system("sync") != 0) state.SkipWithError("sync failed");
        const auto start = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        if (rc != 0) state.SkipWithError(("failed: " + command).c_str());
        after();
    }
    return total / static_cast<double>(state.iterations());
}

void BM_MediainfoJson(benchmark::State& state) {
    Inputs& in = inputs();
    const double seconds = run_timed(state, "mediainfo --Output=JSON " + quoted(in.bwf) + " > /dev/null", [] {});
    in.mediainfo_files_per_second = bwf_files / seconds;
    state.counters["files_per_s"] = in.mediainfo_files_per_second;
}
BENCHMARK(BM_MediainfoJson)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BwfJson(benchmark::State& state) {
    Inputs& in = inputs();
    const double seconds =
        run_timed(state, std::string(RW_CLI_PATH) + " bwf --json " + quoted(in.bwf) + " > /dev/null", [] {});
    state.counters["files_per_s"] = bwf_files / seconds;
    if (in.mediainfo_files_per_second > 0) state.counters["x_mediainfo"] = bwf_files / seconds / in.mediainfo_files_per_second;
}
BENCHMARK(BM_BwfJson)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpFolder(benchmark::State& state) {
    Inputs& in = inputs();
    std::error_code ec;
    fs::remove_all(in.copy, ec);
    in.cp_seconds = run_timed(state, "cp -r " + quoted(in.polys) + " " + quoted(in.copy),
                              [&] { fs::remove_all(in.copy, ec); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.poly_bytes()));
}
BENCHMARK(BM_CpFolder)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SplitFolder(benchmark::State& state) {
    Inputs& in = inputs();
    in.remove_outputs();
    const double seconds = run_timed(state, std::string(RW_CLI_PATH) + " split " + quoted(in.polys) + " > /dev/null",
                                     [&] { in.remove_outputs(); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.poly_bytes()));
    if (in.cp_seconds > 0) state.counters["x_cp_speed"] = in.cp_seconds / seconds;
}
BENCHMARK(BM_SplitFolder)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
