#pragma once
// Builds RIFF/WAVE, RF64 and AIFF files from bytes, so that each test shows the layout it reads.

#include <cstdint>
#include <string>
#include <string_view>

namespace rw::test {

inline std::string le(uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string be(uint64_t v, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string le16(uint16_t v) { return le(v, 2); }
inline std::string le32(uint32_t v) { return le(v, 4); }
inline std::string le64(uint64_t v) { return le(v, 8); }
inline std::string be16(uint16_t v) { return be(v, 2); }
inline std::string be32(uint32_t v) { return be(v, 4); }

// A text in a fixed field of n bytes, filled with zero bytes (cut when longer).
inline std::string field(std::string_view text, size_t n) {
    std::string s(text.substr(0, n));
    s.resize(n, '\0');
    return s;
}

// A little-endian chunk: identifier, size, body and a zero pad byte after an odd body.
inline std::string chunk(std::string_view id, std::string_view body, bool pad = true) {
    std::string s = std::string(id) + le32(static_cast<uint32_t>(body.size())) + std::string(body);
    if (pad && body.size() % 2) s += '\0';
    return s;
}
// A chunk whose size field says something else than its body's length.
inline std::string chunk_claiming(std::string_view id, uint32_t size, std::string_view body) {
    return std::string(id) + le32(size) + std::string(body);
}

// "RIFF", size (by default the bytes that follow it), "WAVE", the chunks.
inline std::string riff(std::string_view chunks, int64_t size = -1) {
    const uint32_t s = size < 0 ? static_cast<uint32_t>(4 + chunks.size()) : static_cast<uint32_t>(size);
    return "RIFF" + le32(s) + "WAVE" + std::string(chunks);
}

struct Fmt {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 48000;
    uint16_t bits = 24;
    int block_align = -1;  // -1: channels × bytes per sample
};
inline std::string fmt_body(const Fmt& f) {
    const uint16_t align =
        f.block_align >= 0 ? static_cast<uint16_t>(f.block_align) : static_cast<uint16_t>(f.channels * ((f.bits + 7) / 8));
    return le16(f.tag) + le16(f.channels) + le32(f.rate) + le32(f.rate * align) + le16(align) + le16(f.bits);
}
inline std::string fmt_chunk(const Fmt& f = {}) { return chunk("fmt ", fmt_body(f)); }
inline std::string data_chunk(size_t bytes) { return chunk("data", std::string(bytes, '\x11')); }

struct Bext {
    std::string description;
    std::string originator = "Recorder";
    std::string originator_reference = "REF01";
    std::string date = "2024-05-06";
    std::string time = "07:08:09";
    uint64_t time_reference = 0;
    std::string coding_history;  // after the 602 fixed bytes; none when empty
};
inline std::string bext_body(const Bext& b) {
    std::string s = field(b.description, 256) + field(b.originator, 32) + field(b.originator_reference, 32) +
                    field(b.date, 10) + field(b.time, 8) + le64(b.time_reference);
    s += le16(1) + std::string(64, '\0') + std::string(190, '\0');  // version, UMID, reserved
    return s + b.coding_history;
}
inline std::string bext_chunk(const Bext& b) { return chunk("bext", bext_body(b)); }

// A plain BWF: fmt, bext, data (as most recorders order them).
inline std::string bwf(const Bext& b, const Fmt& f = {}, size_t data_bytes = 600) {
    return riff(fmt_chunk(f) + bext_chunk(b) + data_chunk(data_bytes));
}

// An iXML chunk of even size (a blank is added to an odd text; an odd size is logged).
inline std::string ixml_chunk(std::string_view xml) {
    std::string text(xml);
    if (text.size() % 2) text += ' ';
    return chunk("iXML", text);
}

// RF64: ds64 with the 64-bit sizes, then the chunks; the data chunk's own size says 0xFFFFFFFF.
inline std::string rf64(std::string_view chunks_before_data, uint64_t data_size, std::string_view data_bytes,
                        std::string_view chunks_after = {}, uint64_t riff_size = 0) {
    std::string after_ds64 = std::string(chunks_before_data) + "data" + le32(0xFFFFFFFF) + std::string(data_bytes) +
                             std::string(chunks_after);
    const uint64_t whole = riff_size ? riff_size : 4 + 36 + after_ds64.size();
    std::string ds64 = "ds64" + le32(28) + le64(whole) + le64(data_size) + le64(0) + le32(0);
    return "RF64" + le32(0xFFFFFFFF) + "WAVE" + ds64 + after_ds64;
}

// AIFF: a big-endian chunk, padded to even.
inline std::string aiff_chunk(std::string_view id, std::string_view body, bool pad = true) {
    std::string s = std::string(id) + be32(static_cast<uint32_t>(body.size())) + std::string(body);
    if (pad && body.size() % 2) s += '\0';
    return s;
}
// COMM with the sample rate given as the exponent byte and the top 16 mantissa bits.
inline std::string comm_chunk(uint16_t channels, uint32_t frames, uint16_t bits, uint8_t exponent, uint16_t mantissa) {
    const std::string rate = std::string(1, '\x40') + static_cast<char>(exponent) + be16(mantissa) + std::string(6, '\0');
    return aiff_chunk("COMM", be16(channels) + be32(frames) + be16(bits) + rate);
}
inline std::string ssnd_chunk(size_t sample_bytes) {
    return aiff_chunk("SSND", be32(0) + be32(0) + std::string(sample_bytes, '\x22'));
}
inline std::string aiff(std::string_view chunks, std::string_view form = "AIFF") {
    return "FORM" + be32(static_cast<uint32_t>(4 + chunks.size())) + std::string(form) + std::string(chunks);
}

}  // namespace rw::test
