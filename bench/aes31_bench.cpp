// Load and save of long AES31 ADLs: 50 000 and 100 000 entries on 16 tracks over 10 000 media
// files on an unmapped drive (offline), with fades, gains, names, markers and automation. Both
// directions must grow linearly (the Load walks the entries twice: the track pre-pass and the
// entries themselves).
//
//   build/bench/aes31_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "formats/aes31/aes31_adl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "platform/quiet_host.hpp"
#include "list_bench.hpp"

namespace {

struct NullHost : rw::QuietHost {
    NullHost() : rw::QuietHost(rw::QuietHost::agreeing()) {}
};

constexpr int kTracks = 16;
constexpr int kMedia = 10000;
// Fader and pan points per track, one a second (k * 48000 samples), so each automation list holds
// 16 × 2000 = 32 000 points.
constexpr int kPointsPerTrack = 2000;
// Cue markers two seconds apart (k * 96000 samples).
constexpr int kMarkers = 2000;

// 48 kHz, 25 fps: 1920 samples a frame.
std::string tc(int64_t s) {
    char buf[32];
    // Whole frames go into hours, minutes, seconds and frames, and the leftover samples follow the
    // slash: 48 480 samples give 25 frames and 480 samples, written 00|00|01|00/0480.
    const int64_t frames = s / 1920;
    std::snprintf(buf, sizeof buf, "%02lld|%02lld|%02lld|%02lld/%04lld", static_cast<long long>(frames / 90000),
                  static_cast<long long>(frames / 1500 % 60), static_cast<long long>(frames / 25 % 60),
                  static_cast<long long>(frames % 25), static_cast<long long>(s % 1920));
    return buf;
}

std::string generate_adl(int64_t entries) {
    // A fixed seed makes each size give the same list on every run, so timings compare.
    std::mt19937 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string text;
    // About 260 bytes per entry with its fade, gain and name lines, plus room for the header,
    // source index, markers and automation.
    text.reserve(static_cast<size_t>(entries) * 260 + 4'000'000);
    text += "<ADL>\r\n   <VERSION>\r\n      (VER_ADL_VERSION)   01.01\r\n   </VERSION>\r\n   <PROJECT>\r\n"
            "      (PROJ_TITLE)        \"Bench\"\r\n   </PROJECT>\r\n   <SEQUENCE>\r\n"
            "      (SEQ_SAMPLE_RATE)   S48000\r\n      (SEQ_FRAME_RATE)    25\r\n"
            "      (SEQ_DEST_START)    00|00|00|00/0000\r\n   </SEQUENCE>\r\n   <TRACKLIST>\r\n";
    for (int t = 1; t <= kTracks; ++t)
        text += "      (Track)   " + std::to_string(t) + "   \"Track " + std::to_string(t) + "\"\r\n";
    text += "   </TRACKLIST>\r\n   <SOURCE_INDEX>\r\n";
    // Every media file lies on drive Q: in one of seven day folders (m % 7), each starting at time
    // code zero.
    for (int m = 1; m <= kMedia; ++m)
        text += "      (Index)  " + std::to_string(m) + "  (F)  \"URL:file://localhost/Q:/Project/Audio/Day " +
                std::to_string(m % 7) + "/take" + std::to_string(m) + ".wav\"  _  \r\n        " + tc(0) +
                "  _  \"take" + std::to_string(m) + ".wav\"  N\r\n";
    text += "   </SOURCE_INDEX>\r\n   <EVENT_LIST>\r\n";
    const int64_t per_track = entries / kTracks;
    int64_t e = 0;
    for (int t = 1; t <= kTracks; ++t) {
        // Each track starts one second in (48 000 samples).
        int64_t at = 48000;
        // The last track takes the remainder: 50 000 entries give 3 125 per track on all 16, while
        // 50 001 would give the last one 3 126.
        const int64_t count = t == kTracks ? entries - per_track * (kTracks - 1) : per_track;
        for (int64_t k = 0; k < count; ++k) {
            // Entries run 0.1 s to 10 s at 48 kHz.
            const int64_t length = pick(4800, 480000);
            const int64_t source = pick(1000, 2'000'000);
            text += "      (Entry)  " + std::to_string(++e) + "  (Cut)  I  " + std::to_string(pick(1, kMedia)) +
                    "  1  " + std::to_string(t) + "  " + tc(source) + "  " + tc(at) + "  " + tc(at + length) + "  _\r\n";
            // Odd entries get a fade in, and entries whose k is not a multiple of three get a fade
            // out, so the number of fade lines varies.
            if (k % 2) text += "         (Infade)  " + tc(480) + "  CURVE -0009.0 -0004.5 -0001.9 _ _ _\r\n";
            if (k % 3) text += "         (Outfade)  " + tc(960) + "  LIN _ _ _ _ _ _\r\n";
            text += "         (Gain)  _       -3.00\r\n         (Rem)  NAME  \"clip " + std::to_string(k) + "\"\r\n";
            // A gap of up to one second keeps each track's entries in time order and free of
            // overlaps.
            at += length + pick(0, 48000);
        }
    }
    text += "   </EVENT_LIST>\r\n   <NUENDO_CUELIST>\r\n";
    for (int k = 0; k < kMarkers; ++k) text += "      " + tc(k * 96000) + "    \"marker " + std::to_string(k) + "\"\r\n";
    text += "   </NUENDO_CUELIST>\r\n   <FADER_LIST>\r\n";
    for (int t = 1; t <= kTracks; ++t)
        for (int k = 0; k < kPointsPerTrack; ++k)
            text += "      (FP)  " + std::to_string(t) + "  " + tc(k * 48000) + "       -6.50\r\n";
    text += "   </FADER_LIST>\r\n   <PAN_LIST>\r\n";
    for (int t = 1; t <= kTracks; ++t)
        for (int k = 0; k < kPointsPerTrack; ++k)
            text += "      (PP)  " + std::to_string(t) + "  " + tc(k * 48000) + "  -25\r\n";
    text += "   </PAN_LIST>\r\n</ADL>\r\n";
    return text;
}

// Both lists are built on the first call, which sits in the argument of the timing helper and so
// runs before it; any count but 50 000 gets the 100 000 list.
const std::string& adl(int64_t entries) {
    static std::string e50 = generate_adl(50000);
    static std::string e100 = generate_adl(100000);
    return entries == 50000 ? e50 : e100;
}

void load(rw::Session& session, const std::string& text) {
    rw::TextInput in = rw::TextInput::over(text);
    // Aborting when the loader fails or yields no clips keeps a broken parse from passing for a
    // fast one.
    if (!rw::load_aes31_adl(session, in) || session.project.clip_count == 0) std::abort();
}

void BM_LoadAes31(benchmark::State& state) { rw::bench::time_load(state, adl(state.range(0)), "entries", load); }

// The save as the command runs it around the writer: export list, writer, references restored.
void BM_SaveAes31(benchmark::State& state) {
    // A failed write aborts the run rather than timing partial output.
    rw::bench::time_save(state, adl(state.range(0)), "entries", load,
                         [](rw::Session& s, rw::ByteSink& out) { if (!rw::write_aes31_adl(s, out)) std::abort(); });
}

// Three iterations each; Complexity() fits time against the entry counts to show whether growth
// stays linear.
BENCHMARK(BM_LoadAes31)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_SaveAes31)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

}  // namespace
