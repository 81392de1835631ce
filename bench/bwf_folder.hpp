/*
 * Builds the bytes of one small stereo BWF take in memory. Little-endian fields and fixed-width
 * text make up the fmt and bext bodies, and each body is wrapped as a RIFF chunk. The fmt, bext,
 * iXML and silent data chunks then go under a RIFF header. The take number sets the scene, take,
 * originator reference and time reference, so each take's file differs.
 */
#pragma once
// The small BWF file of the folder benchmarks, as a field recorder writes it: fmt, bext with a
// description and coding history, iXML with a track list, 0.05 s of 48 kHz stereo 24-bit audio
// (15.9 kB each).

#include <cstdint>
#include <string>

namespace rw::bench {

inline std::string le(uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string chunk(const std::string& id, std::string body) {
    // RIFF bodies must be of even length, so an odd body gets one pad byte, and the size written
    // counts that byte.
    if (body.size() % 2) body += ' ';
    return id + le(body.size(), 4) + body;
}
inline std::string padded(const std::string& text, size_t n) {
    // Cuts or zero-fills the text to exactly n bytes, the width of a fixed bext field.
    std::string s = text.substr(0, n);
    s.resize(n, '\0');
    return s;
}

inline std::string bwf_file(int take) {
    const std::string n = std::to_string(take);
    // PCM, two channels, 48 kHz, 288 000 bytes a second (48 000 × 6), six-byte frames of 24 bits.
    const std::string fmt = le(1, 2) + le(2, 2) + le(48000, 4) + le(288000, 4) + le(6, 2) + le(24, 2);
    const std::string bext = padded("sSCENE=" + n + "\r\nsTAKE=" + n + "\r\nsTAPE=DAY 1\r\nzTRK1=Boom\r\nzTRK2=Lav\r\n", 256) +
                             padded("Sound Devices", 32) + padded("USSDV" + n, 32) + "2024-05-06" + "07:08:09" +
                             le(172800000ull + take * 48000ull, 8) + le(1, 2) + std::string(254, '\0') +
                             "A=PCM,F=48000,W=24,M=stereo,T=bench\r\n";
    const std::string ixml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\r\n\t<IXML_VERSION>1.5</IXML_VERSION>\r\n"
                             "\t<SCENE>" + n + "</SCENE>\r\n\t<TAKE>" + n + "</TAKE>\r\n\t<TAPE>DAY1</TAPE>\r\n"
                             "\t<SPEED>\r\n\t\t<MASTER_SPEED>25/1</MASTER_SPEED>\r\n\t</SPEED>\r\n"
                             "\t<TRACK_LIST>\r\n\t\t<TRACK_COUNT>2</TRACK_COUNT>\r\n"
                             "\t\t<TRACK><CHANNEL_INDEX>1</CHANNEL_INDEX><NAME>Boom</NAME></TRACK>\r\n"
                             "\t\t<TRACK><CHANNEL_INDEX>2</CHANNEL_INDEX><NAME>Lav</NAME></TRACK>\r\n"
                             "\t</TRACK_LIST>\r\n</BWFXML>\r\n";
    const std::string chunks = chunk("fmt ", fmt) + chunk("bext", bext) + chunk("iXML", ixml) +
                               chunk("data", std::string(2400 * 6, '\0'));
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

}  // namespace rw::bench
