// Audio export speed against the plain copy of the same file on the same disk, and against sox:
//   - split a 6-channel 24-bit 48 kHz file of about 500 MB into six mono files
//     (sox needs one run per channel: "sox -D in.wav out.wav remix N");
//   - convert a stereo 16-bit file of about 500 MB to 24 bits ("sox -D in.wav -b 24 out.wav").
// Every benchmark reports its time as a ratio to "cp" of its input ("x_cp"). The inputs are
// written to a folder under /tmp at start and removed at the end; each output is removed after
// its run. Run: ./audio_export_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only
// (RW_BENCH_MB=100 makes the inputs smaller; RW_BENCH_DIR keeps them in a folder between runs).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "media/copy_convert.hpp"
#include "media/split.hpp"
#include "model/session.hpp"

namespace {

namespace fs = std::filesystem;

class QuietHost : public rw::Host {
public:
    void status(int, const std::string&) override {}
    void progress(int) override {}
    void process_events() override {}
    rw::Button message(const rw::MessageBox& box) override { return box.preselected; }
    std::vector<std::string> choose_open_files(const rw::FileDialog&) override { return {}; }
    std::optional<std::string> choose_save_file(const rw::FileDialog&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    bool edit_options(rw::Options&, const rw::OptionsRequest&) override { return true; }
    std::optional<rw::Rates> ask_rates(const rw::RateRequest&) override { return std::nullopt; }
    void open_document(const std::string&) override {}
};

uint64_t input_bytes() {
    const char* mb = std::getenv("RW_BENCH_MB");
    return (mb ? std::strtoull(mb, nullptr, 10) : 500) << 20;
}

// A RIFF/WAVE file of noise (sample values from a cheap generator: the disk, not the generator,
// should set the pace of writing it).
void write_wave(const fs::path& path, uint16_t channels, uint16_t bits, uint64_t approx_bytes) {
    const uint32_t align = channels * bits / 8;
    const uint64_t data = approx_bytes / align * align;
    auto le = [](std::string& s, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string h = "RIFF";
    le(h, 36 + data, 4);
    h += "WAVEfmt ";
    le(h, 16, 4);
    le(h, 1, 2);
    le(h, channels, 2);
    le(h, 48000, 4);
    le(h, 48000 * align, 4);
    le(h, align, 2);
    le(h, bits, 2);
    h += "data";
    le(h, data, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(h.data(), static_cast<std::streamsize>(h.size()));
    std::vector<uint64_t> block(1 << 17);
    uint64_t x = 88172645463325252ull;
    for (uint64_t done = 0; done < data;) {
        for (auto& v : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            v = x;
        }
        const uint64_t n = std::min<uint64_t>(data - done, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        done += n;
    }
}

// RW_BENCH_DIR names a folder that keeps the inputs between runs (so that a whole run of one
// benchmark can be timed from outside); without it they live in a fresh folder that goes at the end.
struct Inputs {
    const char* kept = std::getenv("RW_BENCH_DIR");
    fs::path dir = kept ? fs::path(kept) : fs::temp_directory_path() / ("rw-audio-bench-" + std::to_string(::getpid()));
    fs::path six = dir / "six_24.wav";
    fs::path stereo = dir / "stereo_16.wav";
    fs::path out = dir / "out";
    double cp_six_seconds = 0;
    double cp_stereo_seconds = 0;

    Inputs() {
        fs::create_directories(out);
        if (!kept || !fs::exists(six)) write_wave(six, 6, 24, input_bytes());
        if (!kept || !fs::exists(stereo)) write_wave(stereo, 2, 16, input_bytes());
    }
    ~Inputs() {
        std::error_code ec;
        if (kept) fs::remove_all(out, ec);
        else fs::remove_all(dir, ec);
    }
    void clear_out() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out, ec)) fs::remove(e.path(), ec);
    }
};

Inputs& inputs() {
    static Inputs in;
    return in;
}

struct Env {
    QuietHost host;
    rw::Session session{host};
    Env() { session.volumes.build_volume_table(""); }  // Z: is the host's root
    std::string model(const fs::path& p) { return session.volumes.to_model(p.string()).value(); }
};

void shell(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// Runs `work` once per iteration with the outputs removed in between and the disk's write-back
// finished (sync; neither timed), so that no run pays for the data of the run before; reports
// bytes/s of the input and the time against the copy's.
template <class Work>
void timed(benchmark::State& state, const fs::path& input, double* cp_seconds, double* keep_as_cp, Work work) {
    Inputs& in = inputs();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        in.clear_out();
        if (std::system("sync") != 0) state.SkipWithError("sync failed");
        state.ResumeTiming();
    }
    const double mean = total / static_cast<double>(state.iterations());
    if (keep_as_cp) *keep_as_cp = mean;
    if (cp_seconds && *cp_seconds > 0) state.counters["x_cp"] = mean / *cp_seconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(input)));
}

void BM_CpSixChannel(benchmark::State& state) {
    Inputs& in = inputs();
    timed(state, in.six, nullptr, &in.cp_six_seconds,
          [&] { shell(state, "cp " + in.six.string() + " " + (in.out / "copy.wav").string()); });
}

void BM_SplitSixChannel(benchmark::State& state) {
    Inputs& in = inputs();
    Env env;
    timed(state, in.six, &in.cp_six_seconds, nullptr, [&] {
        rw::audioliste record;
        record.file_path = env.model(in.six);
        std::vector<std::string> produced;
        if (rw::split_to_mono(env.session, record, env.model(in.out / "six"), produced) != 6)
            state.SkipWithError("split failed");
    });
}

void BM_SoxSplitSixChannel(benchmark::State& state) {
    Inputs& in = inputs();
    timed(state, in.six, &in.cp_six_seconds, nullptr, [&] {
        for (int ch = 1; ch <= 6; ++ch)
            shell(state, "sox -D " + in.six.string() + " " + (in.out / ("six" + std::to_string(ch) + ".wav")).string() +
                             " remix " + std::to_string(ch));
    });
}

void BM_CpStereo(benchmark::State& state) {
    Inputs& in = inputs();
    timed(state, in.stereo, nullptr, &in.cp_stereo_seconds,
          [&] { shell(state, "cp " + in.stereo.string() + " " + (in.out / "copy.wav").string()); });
}

void BM_Convert16To24(benchmark::State& state) {
    Inputs& in = inputs();
    Env env;
    timed(state, in.stereo, &in.cp_stereo_seconds, nullptr, [&] {
        rw::audioliste record;
        record.file_path = env.model(in.stereo);
        std::string destination = env.model(in.out / "converted.wav");
        if (!rw::convert_bit_depth(env.session, record, destination, 24)) state.SkipWithError("conversion failed");
    });
}

void BM_SoxConvert16To24(benchmark::State& state) {
    Inputs& in = inputs();
    timed(state, in.stereo, &in.cp_stereo_seconds, nullptr,
          [&] { shell(state, "sox -D " + in.stereo.string() + " -b 24 " + (in.out / "converted.wav").string()); });
}

BENCHMARK(BM_CpSixChannel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SplitSixChannel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SoxSplitSixChannel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Convert16To24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SoxConvert16To24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
