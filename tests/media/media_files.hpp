#pragma once
// Small audio files and a media folder for the media tests: a TempDir mapped as drive T:, and
// RIFF/WAVE files (fmt and data of silent frames) built from bytes.

#include <cstdint>
#include <string>

#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw::test {

// A RIFF/WAVE file with a 16-byte PCM fmt chunk and `frames` silent frames.
inline std::string wav_bytes(uint16_t channels, uint32_t rate = 48000, uint16_t bits = 24, uint32_t frames = 10) {
    auto le = [](std::string& out, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t block = channels * ((bits + 7) / 8);
    const uint32_t data = block * frames;
    std::string out = "RIFF";
    le(out, 4 + 8 + 16 + 8 + data, 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, channels, 2);
    le(out, rate, 4);
    le(out, uint64_t{rate} * block, 4);
    le(out, block, 2);
    le(out, bits, 2);
    out += "data";
    le(out, data, 4);
    out.append(data, '\0');
    return out;
}

// A session whose drive T: is a fresh temporary folder.
struct MediaFolder {
    TestSession ts;
    TempDir dir;
    Session& s = ts.session;
    ScriptedHost& host = ts.host;

    MediaFolder() { s.volumes.build_volume_table("T:=" + dir.path().string()); }

    // Writes a file below T: ("Rec\\take5.wav") and returns its model path ("T:\Rec\take5.wav").
    std::string put(const std::string& relative, const std::string& bytes) {
        std::string host_relative = relative;
        for (char& c : host_relative)
            if (c == '\\') c = '/';
        dir.write(host_relative, bytes);
        return "T:\\" + relative;
    }
    std::string put_wav(const std::string& relative, uint16_t channels = 1) { return put(relative, wav_bytes(channels)); }
};

}  // namespace rw::test
