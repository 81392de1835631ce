#pragma once
// Independent checks of the audio files the export operations write: Python's wave and zipfile
// modules and the unzip program read them, so a fault shared by our writer and our own reader
// cannot hide. Also: sample data built from a seed, and the chunk list of a RIFF file.

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "media/riff_builder.hpp"
#include "support/test_session.hpp"

namespace rw::test {

struct CommandOutput {
    int code = -1;
    std::string out;  // stdout and stderr together
};

inline CommandOutput run_command(const std::string& command) {
    CommandOutput r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs a Python 3 script with arguments.
inline CommandOutput run_python(const std::string& script, const std::vector<std::string>& args) {
    std::string command = "python3 -c " + shell_quote(script);
    for (const auto& a : args) command += " " + shell_quote(a);
    return run_command(command);
}

// Python: each mono output holds channel i of the source, converted to the output's sample
// width (16 -> 24: a zero low byte added; 24 -> 16: the low byte dropped), and has the source's
// rate. Arguments: source, then the outputs in channel order.
inline const char* const python_check_split = R"(
import sys, wave
src, outs = sys.argv[1], sys.argv[2:]
with wave.open(src, 'rb') as w:
    n, sw, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
    frames = w.readframes(w.getnframes())
if n != len(outs):
    sys.exit('source has %d channels, %d outputs' % (n, len(outs)))
for ch, o in enumerate(outs):
    with wave.open(o, 'rb') as w:
        if w.getnchannels() != 1: sys.exit('%s: %d channels' % (o, w.getnchannels()))
        if w.getframerate() != rate: sys.exit('%s: rate %d' % (o, w.getframerate()))
        ow = w.getsampwidth()
        got = w.readframes(w.getnframes())
    want = bytearray()
    for f in range(0, len(frames), n * sw):
        s = frames[f + ch * sw: f + ch * sw + sw]
        want += s if ow == sw else (b'\0' + s if (sw, ow) == (2, 3) else s[1:])
    if got != bytes(want):
        sys.exit('%s: channel %d differs (%d bytes, %d expected)' % (o, ch + 1, len(got), len(want)))
print('ok')
)";

// Python: the output holds the source's frames converted to the output's width, same channels
// and rate. Arguments: source, output.
inline const char* const python_check_conversion = R"(
import sys, wave
with wave.open(sys.argv[1], 'rb') as w:
    n, sw, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
    frames = w.readframes(w.getnframes())
with wave.open(sys.argv[2], 'rb') as w:
    if (w.getnchannels(), w.getframerate()) != (n, rate): sys.exit('format %r' % (w.getparams(),))
    ow = w.getsampwidth()
    got = w.readframes(w.getnframes())
want = bytearray()
for i in range(0, len(frames), sw):
    s = frames[i:i + sw]
    want += s if ow == sw else (b'\0' + s if (sw, ow) == (2, 3) else s[1:])
if got != bytes(want): sys.exit('samples differ (%d bytes, %d expected)' % (len(got), len(want)))
print('ok')
)";

// Python: the file's sample frames equal the bytes of a raw file. Arguments: wav, raw.
inline const char* const python_check_frames = R"(
import sys, wave
with wave.open(sys.argv[1], 'rb') as w:
    got = w.readframes(w.getnframes())
want = open(sys.argv[2], 'rb').read()
if got != want: sys.exit('frames differ (%d bytes, %d expected)' % (len(got), len(want)))
print('ok')
)";

// Sample bytes that differ from frame to frame and channel to channel (a simple LCG), so that a
// sample dealt to the wrong channel or frame shows.
inline std::string noise(size_t bytes, uint32_t seed) {
    std::string s(bytes, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

struct Chunk {
    std::string id;
    std::string body;  // without the pad byte
};

// The chunks of a RIFF/WAVE file after its 12-byte header, pad bytes passed. Empty when the file
// is no RIFF/WAVE file or a chunk runs past its end.
inline std::vector<Chunk> riff_chunks(const std::string& file) {
    std::vector<Chunk> chunks;
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return chunks;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const uint32_t size = static_cast<uint8_t>(file[pos + 4]) | static_cast<uint8_t>(file[pos + 5]) << 8 |
                              static_cast<uint8_t>(file[pos + 6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(file[pos + 7])) << 24;
        if (size > file.size() - pos - 8) return {};
        chunks.push_back({file.substr(pos, 4), file.substr(pos + 8, size)});
        pos += 8 + size + (size & 1);
    }
    return chunks;
}

inline std::vector<std::string> chunk_ids(const std::vector<Chunk>& chunks) {
    std::vector<std::string> ids;
    for (const auto& c : chunks) ids.push_back(c.id);
    return ids;
}

inline const Chunk* find_chunk(const std::vector<Chunk>& chunks, const std::string& id) {
    for (const auto& c : chunks)
        if (c.id == id) return &c;
    return nullptr;
}

// Every file name in a folder (not recursive), sorted.
inline std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rw::test
