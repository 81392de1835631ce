// Reading the headers of a folder of small BWF files (fmt, bext with a description and coding
// history, iXML with a track list, 0.05 s of 48 kHz stereo 24-bit audio: 15.9 kB each), as a
// list load, the BWF viewer or the conform folder scan do. The folder of 10 000 files is made
// once per run in the temporary folder; 1 000 and 10 000 of them are read to show the growth,
// and reading the same files whole (as cat does) is the reference.
//
//   build/bench/probe_folder_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bwf_folder.hpp"
#include "media/header_reader.hpp"
#include "model/session.hpp"
#include "platform/quiet_host.hpp"

namespace {

using namespace rw;
namespace fs = std::filesystem;

using rw::QuietHost;

struct Folder {
    static constexpr int count = 10'000;
    fs::path host;
    std::vector<std::string> model_paths;
    std::vector<std::string> host_paths;
    uint64_t bytes = 0;

    Folder() {
        host = fs::temp_directory_path() / ("rw-bench-bwf-" + std::to_string(::getpid()));
        fs::create_directories(host);
        for (int i = 0; i < count; ++i) {
            const std::string name = "take" + std::to_string(100000 + i) + ".wav";
            const std::string bytes_of_file = rw::bench::bwf_file(i);
            std::ofstream(host / name, std::ios::binary).write(bytes_of_file.data(), bytes_of_file.size());
            bytes += bytes_of_file.size();
            model_paths.push_back("T:\\" + name);
            host_paths.push_back((host / name).string());
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(host, ec);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_ProbeFolder(benchmark::State& state) {
    Folder& f = folder();
    const auto n = static_cast<size_t>(state.range(0));
    QuietHost host;
    Session session(host);
    session.volumes.build_volume_table("T:=" + f.host.string());
    session.project.project_sample_rate = 44100;  // every time reference is converted
    for (auto _ : state) {
        int64_t total_length = 0;
        for (size_t i = 0; i < n; ++i) {
            audioliste record;
            read_media_header(session, f.model_paths[i], record);
            total_length += record.length;
        }
        benchmark::DoNotOptimize(total_length);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.counters["files"] = static_cast<double>(n);
    state.counters["bytes_per_file"] = static_cast<double>(f.bytes) / Folder::count;
}
BENCHMARK(BM_ProbeFolder)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The reference: open each file, read it whole through a 64 KiB buffer, close it.
void BM_ReadWholeFiles(benchmark::State& state) {
    Folder& f = folder();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<char> buffer(64 * 1024);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            const int fd = ::open(f.host_paths[i].c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            ssize_t got;
            while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<uint64_t>(got);
            ::close(fd);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["files"] = static_cast<double>(n);
}
BENCHMARK(BM_ReadWholeFiles)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
