// Load and save of long Samplitude EDLs: 100 000 and 200 000 clips on 16 tracks over 10 000
// media files on an unmapped drive (offline, as on a machine without the project's disks), with
// volume and pan curves and markers. Both directions must grow linearly.
//
//   build/bench/samplitude_edl_bench

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "formats/samplitude/samplitude_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "platform/quiet_host.hpp"
#include "list_bench.hpp"

namespace {

// QuietHost::agreeing() wrapped in a default constructor, so the host can be made without
// arguments.
struct NullHost : rw::QuietHost {
    NullHost() : rw::QuietHost(rw::QuietHost::agreeing()) {}
};

constexpr int kTracks = 16;
constexpr int kMedia = 10000;
constexpr int kPointsPerTrack = 2000;
constexpr int kMarkers = 2000;

// pad right-aligns text in a column of `width`: pad("42", 5) gives "   42". Longer text is
// returned whole, so an oversized value widens its column.
std::string pad(const std::string& text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}
std::string pad(int64_t v, size_t width) { return pad(std::to_string(v), width); }

// A list as Samplitude writes it: the clips of each track in time order, hard cuts and fades
// mixed, a few clips a sample or three off their source length.
std::string generate_edl(int64_t clips) {
    // A fixed seed makes both lists identical on every run.
    std::mt19937 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string text;
    // For 100 000 clips this reserves 22 MB: 200 bytes a clip plus 2 MB for the header, source
    // table, curves and markers.
    text.reserve(static_cast<size_t>(clips) * 200 + 2'000'000);
    text += "Samplitude EDL File Format Version 1.7\r\nSoftware Samplitude\r\nSoftversion 11\r\n"
            "Title: \"Bench\"\r\nSample Rate: 48000\r\nOutput Channels: 2\r\n\r\n";
    text += "Source Table Entries: " + std::to_string(kMedia) + "\r\n";
    // Source entries are numbered 1 to kMedia, which is the range the clip lines draw from.
    for (int m = 1; m <= kMedia; ++m)
        text += "   " + std::to_string(m) + " \"Q:\\Project\\Audio\\Day " + std::to_string(m % 7) + "\\take" +
                std::to_string(m) + ".wav\" AUDIO\r\n";
    text += "\r\n";
    const int64_t per_track = clips / kTracks;
    for (int t = 1; t <= kTracks; ++t) {
        text += "Track " + std::to_string(t) + ": \"Track " + std::to_string(t) + "\" Solo: 0 Mute: 0\r\n";
        text += "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     "
                "CurveType                          FadeOut      %     CurveType                          Name\r\n";
        text += "#------ ----- ----------- ----------- ----------- ----------- -------- -- -- ------------ ----- "
                "---------------------------------- ------------ ----- ---------------------------------- -----\r\n";
        int64_t at = 48000;
        // Both 100 000 and 200 000 divide evenly by 16 (6 250 and 12 500 clips), so the last
        // track's remainder equals per_track.
        const int64_t count = t == kTracks ? clips - per_track * (kTracks - 1) : per_track;
        for (int64_t k = 0; k < count; ++k) {
            // Lengths run from 0.1 s to 10 s at 48 kHz.
            const int64_t length = pick(4800, 480000);
            const int64_t rec_in = pick(1000, 2'000'000);
            // Play-Out is pushed past the source length by `stretch`: 3 samples when k is a
            // multiple of 97, 1 when it is a multiple of 13. The 97 test comes first, so k = 0 and
            // k = 1 261 get 3.
            const int64_t stretch = k % 97 == 0 ? 3 : (k % 13 == 0 ? 1 : 0);
            // The fade is 0, 480 or 960 samples, and the same value is written as both fade-in and
            // fade-out.
            const int fade = pick(0, 2) * 480;
            text += pad(pick(1, kMedia), 7) + pad(t, 6) + pad(at, 12) + pad(at + length + stretch, 12) +
                    pad(rec_in, 12) + pad(rec_in + length, 12) + pad("-3.00", 9) + pad("0", 3) + pad("0", 3) +
                    pad(fade, 13) + pad("100", 6) + " \"*default\"                        " + pad(fade, 13) +
                    pad("100", 6) + " \"*default\"                        " + " \"clip " + std::to_string(k) + "\"\r\n";
            // The gap added after each clip is 0 to 48 000 samples and never negative, so the
            // clips of a track do not overlap.
            at += length + pick(0, 48000);
        }
        text += "\r\n";
    }
    text += "\r\n#Volume/Pan curves\r\n\r\n";
    for (int t = 1; t <= kTracks; ++t) {
        text += "\r\nVolume for Track " + std::to_string(t) + ":\r\n#Play-In       Vol(dB)\r\n#----------- ---------\r\n";
        // Volume points fall one second apart, and 1 999 × 48 000 still fits in an int.
        for (int k = 0; k < kPointsPerTrack; ++k) text += pad(k * 48000, 12) + " " + pad("-6.50", 9) + "\r\n";
        text += "\r\nPan for Track " + std::to_string(t) + ":\r\n#Play-In      Pan(0...2)\r\n#----------- ---------\r\n";
        for (int k = 0; k < kPointsPerTrack; ++k) text += pad(k * 48000, 12) + "   " + pad("0.75000", 7) + "\r\n";
    }
    text += "\r\nMarkerlist:\r\n#Play-In     Type-ID CP EM ISRC           Name\r\n#----------- ------- -- -- -------------- ----\r\n";
    for (int k = 0; k < kMarkers; ++k)
        text += pad(k * 96000, 12) + "       0                      \"marker " + std::to_string(k) + "\"\r\n";
    return text;
}

// Both lists are generated on the first call, even when only one size runs. Any other count
// returns the 200 000-clip list.
const std::string& edl(int64_t clips) {
    static std::string e100 = generate_edl(100000);
    static std::string e200 = generate_edl(200000);
    return clips == 100000 ? e100 : e200;
}

// A refused list aborts the run, so a failed load is never timed as a fast one.
void load(rw::Session& session, const std::string& text) {
    rw::TextInput in = rw::TextInput::over(text);
    if (!rw::load_samplitude_edl(session, in)) std::abort();
}

void BM_LoadSamplitudeEdl(benchmark::State& state) { rw::bench::time_load(state, edl(state.range(0)), "clips", load); }

// The save as the command runs it around the writer: export list, writer, references restored.
void BM_SaveSamplitudeEdl(benchmark::State& state) {
    rw::bench::time_save(state, edl(state.range(0)), "clips", load,
                         [](rw::Session& s, rw::ByteSink& out) { rw::write_samplitude_edl(s, out, false); });
}

// Three fixed iterations per size, with Complexity() fitting the growth from 100 000 to 200 000
// clips.
BENCHMARK(BM_LoadSamplitudeEdl)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_SaveSamplitudeEdl)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

}  // namespace
