// Load and save of a long OpenTL project (100 000 events on 16 tracks over 10 000 media files,
// with fades, gains, volume points and markers; the list and its track files in a temporary
// folder) and the load of a VIP with 100 000 objects. Both directions must grow linearly.
//
//   build/bench/opentl_vip_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "formats/format_registry.hpp"
#include "formats/opentl/opentl.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "list_bench.hpp"
#include "model/session.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 16;
constexpr int kMedia = 10000;
constexpr int kPointsPerTrack = 2000;
constexpr int kMarkers = 2000;

// The folder is made once per process, and the pid in its name keeps separate runs apart.
const fs::path& folder() {
    static const fs::path f = [] {
        fs::path p = fs::temp_directory_path() / ("rw-bench-opentl-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    // Made after `f`, so gone before it: the folder is removed at exit.
    static const struct Cleanup {
        // Errors are swallowed through ec, so a folder that is already gone does not throw at
        // exit.
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(f, ec);
        }
    } cleanup;
    return f;
}

// Parent folders are created first, so a path such as N/Track Files/Bench_Track3 can be written
// straight away.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes "N/Bench.tl" and its track files; returns the list's model path.
std::string generate_opentl(int64_t events) {
    std::mt19937 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::string name = std::to_string(events);
    // The lines end in CRLF. The TKLS block opened here is closed when the markers begin.
    std::string list = "PJNM(\"Bench\")\r\nSMRT(4)\r\nFRRT(2)\r\nTKLS\r\n{\r\n";
    const int64_t per_track = events / kTracks;
    for (int t = 1; t <= kTracks; ++t) {
        const std::string file = "Bench_Track" + std::to_string(t);
        list += "   TRAK\r\n   {\r\n      TKNM(\"Track " + std::to_string(t) +
                "\")\r\n      TKDS{ FILE{ VLNM(\"0\") DSNM(\"\\\\Track Files\\\\" + file + "\") } }\r\n   }\r\n";
        std::string track = "TKNM(\"Track " + std::to_string(t) + "\")\r\nSTTM(0)\r\nEDLS\r\n{\r\n";
        // About 420 bytes are reserved per event, so the track text does not keep reallocating
        // while events are appended.
        track.reserve(static_cast<size_t>(per_track) * 420);
        int64_t at = 48000;
        const int64_t count = t == kTracks ? events - per_track * (kTracks - 1) : per_track;
        for (int64_t k = 0; k < count; ++k) {
            const int64_t length = pick(4800, 480000);
            // Only the name, position, length, source offset and media file change from event to
            // event; the fades, gains and mute are the same in every event.
            track += "   EVNT\r\n   {\r\n      EDNM(\"clip " + std::to_string(k) + "\")\r\n      EDPT(" +
                     std::to_string(at) + ")\r\n      EDLN(" + std::to_string(length) + ")\r\n      RULN(480)\r\n"
                     "      RUOF(480)\r\n      RUSH(1)\r\n      RDLN(960)\r\n      RDOF(960)\r\n      RDSH(3)\r\n"
                     "      INGN(0.707946)\r\n      FNGN(0.707946)\r\n      EVMU(0)\r\n      DSOF(" +
                     std::to_string(pick(1000, 2'000'000)) + ")\r\n      SNTY(\"wav\")\r\n      EVDS{ FILE{ "
                     "VLTY(\"NTFS\") VLNM(\"1234ABCD\") DSNM(\"\\\\Project\\\\Audio\\\\take" +
                     std::to_string(pick(1, kMedia)) + ".wav\") } }\r\n   }\r\n";
            // Gaps run from 0 to 48000 samples, so events on a track never overlap.
            at += length + pick(0, 48000);
        }
        track += "}\r\nGNLS\r\n{\r\n";
        for (int k = 0; k < kPointsPerTrack; ++k)
            track += "   GNEV{ GNPT(" + std::to_string(k * 48000) + ") GNLV(0.5) }\r\n";
        track += "}\r\n#\r\n";
        // Each track goes to its own file, at folder()/N/Track Files/Bench_TrackT, which is the
        // name its TRAK entry gives.
        write(folder() / name / "Track Files" / file, track);
    }
    list += "}\r\nMKLS\r\n{\r\n";
    for (int k = 0; k < kMarkers; ++k)
        list += "   MARK{ MKNB(" + std::to_string(k + 1) + ") MKPT(" + std::to_string(k * 96000) + ") MKNM(\"marker " +
                std::to_string(k) + "\") }\r\n";
    list += "}\r\n#\r\n";
    write(folder() / name / "Bench.tl", list);
    // The path returned is the model path on T:, which load_opentl maps to folder(); for example,
    // 50000 gives T:\50000\Bench.tl.
    return "T:\\" + name + "\\Bench.tl";
}

// Both lists and their track files are written to disk on the first call.
const std::string& opentl(int64_t events) {
    static std::string e50 = generate_opentl(50000);
    static std::string e100 = generate_opentl(100000);
    return events == 50000 ? e50 : e100;
}

void load_opentl(rw::Session& session, const std::string& path) {
    // Each session is new, so the T: mapping to the host folder has to be built on every load.
    session.volumes.build_volume_table("T:=" + folder().string());
    auto bytes = session.files.read_file(path);
    // Aborting on a failed read, a failed load or a project with no clips stops a broken load from
    // being reported as fast.
    if (!bytes.ok() || !rw::load_opentl_list(session, rw::ListFile{path, bytes.value}) ||
        session.project.clip_count == 0)
        std::abort();
}

// The bytes of the list and its track files (the loops count the list's path, which is what
// they hand to the load).
int64_t opentl_bytes(int64_t events) {
    // Every regular file under folder()/N is summed. The outN folders written by the save
    // benchmark sit beside N, so they are not counted.
    int64_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder() / std::to_string(events)))
        if (e.is_regular_file()) total += static_cast<int64_t>(e.file_size());
    return total;
}

// time_load sets MB and the byte rate from the length of the path string, so both are replaced
// here with the real size on disk.
void BM_LoadOpenTl(benchmark::State& state) {
    rw::bench::time_load(state, opentl(state.range(0)), "events", load_opentl);
    const int64_t bytes = opentl_bytes(state.range(0));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// The list file and the track files are written to a new folder each time.
void BM_SaveOpenTl(benchmark::State& state) {
    // The counter is shared by all iterations and both sizes, so each save goes to a new folder,
    // and the saved lists pile up until the folder is removed at exit.
    static int round = 0;
    rw::bench::time_save(state, opentl(state.range(0)), "events", load_opentl, [](rw::Session& s, rw::ByteSink&) {
        // The first save, for example, writes T:\out1\Bench.tl, which maps to folder()/out1.
        // Creating that folder is inside the timed part.
        const std::string path = "T:\\out" + std::to_string(++round) + "\\Bench.tl";
        fs::create_directories(folder() / ("out" + std::to_string(round)));
        if (!rw::save_opentl_list(s, path)) std::abort();
    });
}

// ---- VIP ------------------------------------------------------------------------------------

void put32(std::string& s, size_t at, uint32_t v) {
    // Writes v little-endian over four existing bytes; the string must already reach at + 4.
    for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k) & 0xFF);
}
// A chunk is a four-character id, then the data size as four little-endian bytes (pad not
// counted), then the data, then a zero pad byte if the size is odd. Five bytes of data, for
// example, make a 14-byte chunk.
std::string chunk(const std::string& id, const std::string& data) {
    std::string c = id + std::string(4, '\0') + data;
    put32(c, 4, static_cast<uint32_t>(data.size()));
    if (data.size() % 2) c += '\0';
    return c;
}

std::string generate_vip(int64_t objects) {
    // A different seed from the OpenTL list, fixed so the file is the same on every run.
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The records are zero-filled, with only a few fields set at fixed offsets.
    std::string svip(400, '\0');
    put32(svip, 16, 48000);
    std::string proi(728, '\0');
    put32(proi, 20, 48000);
    proi[56] = 9;
    std::string phys = "phys";
    // Each media file chunk holds 260 zero bytes, then the path and a terminating zero. The files
    // are numbered from 0 to kMedia - 1, the same range the objects pick from.
    for (int m = 0; m < kMedia; ++m) {
        std::string d(260, '\0');
        d += "Q:\\Project\\Audio\\take" + std::to_string(m) + ".wav";
        d += '\0';
        phys += chunk("file", d);
    }
    std::string trks = "trks";
    const int64_t per_track = objects / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        std::string trci(140, '\0');
        trci.replace(136, 3, "Trk");
        std::string trck = "trck" + chunk("trci", trci);
        // Each track gets 200 rubb chunks, one every 48000, with a single cntr chunk before the
        // first.
        for (int k = 0; k < 200; ++k) {
            std::string rubb(16, '\0');
            put32(rubb, 0, static_cast<uint32_t>(k * 48000));
            trck += (k == 0 ? chunk("cntr", std::string(4, '\0')) : "") + chunk("rubb", rubb);
        }
        // The largest track, 6250 objects, ends below 48000 + 6250 × 528000 ≈ 3.3e9, which still
        // fits in 32 bits.
        uint32_t at = 48000;
        const int64_t count = t == kTracks - 1 ? objects - per_track * (kTracks - 1) : per_track;
        for (int64_t k = 0; k < count; ++k) {
            std::string o(220, '\0');
            const uint32_t length = static_cast<uint32_t>(pick(4800, 480000));
            const uint32_t rec = static_cast<uint32_t>(pick(1000, 2'000'000));
            put32(o, 0, static_cast<uint32_t>(pick(0, kMedia - 1)));
            put32(o, 8, rec);
            put32(o, 12, rec + length);
            put32(o, 16, at);
            put32(o, 24, at + length);
            put32(o, 72, 480);
            put32(o, 80, 960);
            put32(o, 88, 46341);
            o.replace(204, 4, "clip");
            // Each object is wrapped as LIST, then objs, then objc, one wrapper per object.
            trck += chunk("LIST", "objs" + chunk("objc", o));
            at += length + static_cast<uint32_t>(pick(0, 48000));
        }
        trks += chunk("LIST", trck);
    }
    std::string crss = "crss";
    for (int k = 0; k < kMarkers; ++k) {
        std::string c(232, '\0');
        put32(c, 0, static_cast<uint32_t>(k * 96000));
        c.replace(76, 6, "marker");
        crss += chunk("crsr", c);
    }
    // "0000" holds the place of the RIFF size until the whole file is joined.
    std::string file = "RIFF0000SEKD" + chunk("SVIP", svip) + chunk("PROI", proi) + chunk("LIST", phys) +
                       chunk("LIST", trks) + chunk("LIST", crss);
    // The RIFF size counts everything after the id and the size field, hence size - 8.
    put32(file, 4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

// Both VIP files are built on the first call; any count other than 50000 gets the 100000 file.
const std::string& vip(int64_t objects) {
    static std::string o50 = generate_vip(50000);
    static std::string o100 = generate_vip(100000);
    return objects == 50000 ? o50 : o100;
}

void BM_LoadVip(benchmark::State& state) {
    // The bytes are loaded as a list named by a Q: path, and the run aborts if the load fails or
    // yields no clips.
    rw::bench::time_load(state, vip(state.range(0)), "objects", [](rw::Session& s, const std::string& bytes) {
        if (!rw::load_vip(s, rw::ListFile{"Q:\\bench.vip", bytes}) || s.project.clip_count == 0) std::abort();
    });
}

// Each benchmark runs three fixed iterations at 50 000 and 100 000, with the growth fitted by
// Complexity().
BENCHMARK(BM_LoadOpenTl)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_SaveOpenTl)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_LoadVip)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

}  // namespace
