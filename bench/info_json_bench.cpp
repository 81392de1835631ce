// `reelwrangler-cli info --json` against plain `info` on the same long CMX list (100 000 and
// 200 000 events on eight channels with clip-name and source-file comments over 5 000 offline
// reels): wall time and peak memory of each run, and the JSON run's ratios to the plain one.
// The JSON holds every field of every record, so it is written as it is made; the target is
// at most 2 × the time and memory of `info`.
//
//   build/bench/info_json_bench --benchmark_counters_tabular=true
//
// RW_BENCH_DIR names a folder that keeps the lists between runs; without it they live in a fresh
// folder under the temporary folder that goes at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string tc(int64_t frames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(frames / 90000),
                  static_cast<long long>(frames / 1500 % 60), static_cast<long long>(frames / 25 % 60),
                  static_cast<long long>(frames % 25));
    return buf;
}

// An editor's audio export: eight channels' events in time order, interleaved.
std::string cmx_list(int events) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* const types[8] = {"A    ", "A2   ", "NONE ", "NONE ", "NONE ", "NONE ", "NONE ", "NONE "};
    int64_t at[8];
    for (auto& a : at) a = 90000;  // 01:00:00:00
    std::string text = "TITLE: INFO BENCH\r\nFCM: NON-DROP FRAME\r\n";
    text.reserve(static_cast<size_t>(events) * 150);
    char number[16];
    for (int k = 1; k <= events; ++k) {
        std::snprintf(number, sizeof number, "%06d", k);
        const int channel = k % 8;
        const int reel = pick(1, 5000);
        const int64_t length = pick(25, 500);
        const int64_t source = pick(0, 2000000);
        std::string r = "R" + std::to_string(reel);
        r.resize(8, ' ');
        text += std::string(number) + "  " + r + " " + types[channel] + " C        " + tc(source) + " " +
                tc(source + length) + " " + tc(at[channel]) + " " + tc(at[channel] + length) + "\r\n";
        if (channel >= 2) text += "AUD  " + std::to_string(channel + 1) + "\r\n";
        text += "* FROM CLIP NAME:  take " + std::to_string(reel) + "\r\n";
        text += "* SOURCE FILE: R" + std::to_string(reel) + ".wav\r\n";
        at[channel] += length + pick(0, 3);
    }
    return text;
}

struct Lists {
    const char* kept = std::getenv("RW_BENCH_DIR");
    fs::path dir = kept ? fs::path(kept) : fs::temp_directory_path() / ("rw-info-bench-" + std::to_string(::getpid()));

    fs::path list(int events) {
        fs::create_directories(dir);
        const fs::path p = dir / ("info" + std::to_string(events) + ".edl");
        if (!fs::exists(p)) {
            const std::string text = cmx_list(events);
            std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        return p;
    }
    ~Lists() {
        std::error_code ec;
        if (!kept) fs::remove_all(dir, ec);
    }
};

Lists& lists() {
    static Lists l;
    return l;
}

struct RunFigures {
    double seconds = 0;
    double peak_mb = 0;
};

// One run of the program with its output thrown away: wall time and the child's peak resident
// memory.
RunFigures run_cli(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = RW_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    RunFigures f;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return f;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) f.seconds = -1;
    return f;
}

// The plain run's figures by list length, for the JSON run's ratios.
std::map<int, RunFigures>& plain_figures() {
    static std::map<int, RunFigures> m;
    return m;
}

void run(benchmark::State& state, bool json) {
    const int events = static_cast<int>(state.range(0));
    const std::string list = lists().list(events).string();
    std::vector<std::string> args = {"info", list, "--fps", "25", "--rate", "48000", "--quiet"};
    if (json) args.push_back("--json");
    RunFigures total;
    for (auto _ : state) {
        const RunFigures f = run_cli(args);
        if (f.seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(f.seconds);
        total.seconds += f.seconds;
        total.peak_mb = std::max(total.peak_mb, f.peak_mb);
    }
    total.seconds /= static_cast<double>(state.iterations());
    state.counters["events"] = events;
    state.counters["peak_MB"] = total.peak_mb;
    if (!json) {
        plain_figures()[events] = total;
    } else if (auto it = plain_figures().find(events); it != plain_figures().end() && it->second.seconds > 0) {
        state.counters["x_time"] = total.seconds / it->second.seconds;
        state.counters["x_memory"] = total.peak_mb / it->second.peak_mb;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * events);
}

void BM_Info(benchmark::State& state) { run(state, false); }
void BM_InfoJson(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_Info)->Arg(100000)->Arg(200000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoJson)->Arg(100000)->Arg(200000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
