// Load and save of long CMX lists: 50 000 and 100 000 events on eight channels (A, A2 and six
// NONE events with their channel lines), clip-name and source-file comments, a dissolve every
// 50 events and a video track of cycle markers, over 5 000 reels on no drive (offline, as on a
// machine without the project's disks). Both directions must grow linearly.
//
//   build/bench/cmx_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "formats/cmx3600/cmx_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace {

class NullHost : public rw::Host {
public:
    void status(int, const std::string&) override {}
    void progress(int) override {}
    void process_events() override {}
    rw::Button message(const rw::MessageBox& b) override { return b.preselected; }
    std::vector<std::string> choose_open_files(const rw::FileDialog&) override { return {}; }
    std::optional<std::string> choose_save_file(const rw::FileDialog&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    bool edit_options(rw::Options&, const rw::OptionsRequest&) override { return true; }
    std::optional<rw::Rates> ask_rates(const rw::RateRequest&) override { return rw::Rates{48000, 25}; }
    void open_document(const std::string&) override {}
};

constexpr int kReels = 5000;

std::string tc(int64_t frames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(frames / 90000),
                  static_cast<long long>(frames / 1500 % 60), static_cast<long long>(frames / 25 % 60),
                  static_cast<long long>(frames % 25));
    return buf;
}

// A list as an editor's audio export looks: each channel's events in time order, interleaved.
std::string generate_list(int events) {
    std::mt19937 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* const types[8] = {"A    ", "A2   ", "NONE ", "NONE ", "NONE ", "NONE ", "NONE ", "NONE "};
    int64_t at[9] = {};
    for (auto& a : at) a = 90000;  // 01:00:00:00
    std::string text = "TITLE: BENCH\r\nFCM: NON-DROP FRAME\r\n";
    text.reserve(static_cast<size_t>(events) * 160);
    char number[16];
    for (int k = 1; k <= events; ++k) {
        std::snprintf(number, sizeof number, "%06d", k);
        const int channel = k % 9;  // 0: the video track
        const int reel = pick(1, kReels);
        const int64_t length = pick(25, 500);
        const int64_t source = pick(0, 2000000);
        int64_t& record = at[channel];
        std::string r = "R" + std::to_string(reel);
        r.resize(8, ' ');
        if (channel != 0 && k % 50 == 0) {
            // A dissolve of 10 frames into the next reel.
            text += std::string(number) + "  " + r + " " + types[channel - 1] + " C        " + tc(source) + " " +
                    tc(source) + " " + tc(record) + " " + tc(record) + "\r\n";
            text += std::string(number) + "  " + r + " " + types[channel - 1] + " D    010 " + tc(source) + " " +
                    tc(source + length) + " " + tc(record) + " " + tc(record + length) + "\r\n";
        } else {
            text += std::string(number) + "  " + r + " " + (channel ? types[channel - 1] : "V    ") + " C        " +
                    tc(source) + " " + tc(source + length) + " " + tc(record) + " " + tc(record + length) + "\r\n";
        }
        if (channel >= 3) text += "AUD  " + std::to_string(channel) + "\r\n";
        text += "* FROM CLIP NAME:  take " + std::to_string(reel) + "\r\n";
        if (channel != 0) text += "* SOURCE FILE: R" + std::to_string(reel) + ".wav\r\n";
        record += length + pick(0, 1) * pick(1, 50);
    }
    return text;
}

const std::string& list(int events) {
    static std::string l50 = generate_list(50000);
    static std::string l100 = generate_list(100000);
    return events == 50000 ? l50 : l100;
}

void load(rw::Session& session, const std::string& text) {
    rw::TextInput in = rw::TextInput::over(text);
    if (!rw::load_cmx_edl(session, in)) std::abort();
}

void BM_LoadCmx(benchmark::State& state) {
    const std::string& text = list(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            NullHost host;
            auto session = std::make_unique<rw::Session>(host);
            state.ResumeTiming();
            load(*session, text);
            benchmark::DoNotOptimize(session->project.clip_count);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["events"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The save as the command runs it around the writer: export list, list, references restored.
void BM_SaveCmx(benchmark::State& state) {
    NullHost host;
    rw::Session session(host);
    load(session, list(static_cast<int>(state.range(0))));
    session.options.opt_export_Only_Used_Files = false;
    // The save takes eight tracks at most: the video track (the ninth) stays out.
    int n = 0;
    for (rw::trackliste* t = session.project.track_list.head(); t; t = t->next) t->selected = ++n <= 8;
    size_t bytes = 0;
    for (auto _ : state) {
        rw::build_export_media_list(session);
        rw::ByteSink out;
        rw::write_cmx_list(session, out);
        rw::restore_clip_references(session);
        bytes = out.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["events"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadCmx)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCmx)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
