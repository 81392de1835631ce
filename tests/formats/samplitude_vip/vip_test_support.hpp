/*
 * Builds VIP files for the tests byte by byte. put32, put16 and put_text write little-endian
 * numbers and zero-terminated text at fixed offsets, padding the string with zeros when it is too
 * short. chunk and list wrap data in RIFF headers and pad odd bodies to an even length. riff adds
 * the "RIFF"/"SEKD" header and the SVIP chunk, then sets the total size. The other builders each
 * make one kind of chunk, with its fields at the offsets the reader and the export read. They
 * nest: objc goes inside object's "LISTobjs", trci and objects go inside list_of("trck", ...), and
 * everything goes under riff.
 */
#pragma once
// VIP fixtures built from bytes the way the files lay them out: RIFF chunks and lists with the
// fields of each chunk at their offsets, little-endian.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace rw::test::vip {

// A short string is grown with zeros first. Bytes are written lowest first.
inline void put32(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 4) s.resize(at + 4, '\0');
    for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k) & 0xFF);
}
inline void put16(std::string& s, size_t at, uint16_t v) {
    if (s.size() < at + 2) s.resize(at + 2, '\0');
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
// A zero-terminated text at `at`.
inline void put_text(std::string& s, size_t at, const std::string& text) {
    // The resize leaves one zero after the text. A text longer than the preset field grows the
    // body: file's 260 zero bytes plus the path plus 1.
    if (s.size() < at + text.size() + 1) s.resize(at + text.size() + 1, '\0');
    s.replace(at, text.size(), text);
}

// id, size, data and the pad byte of an odd size.
inline std::string chunk(const std::string& id, const std::string& data) {
    // Writing the size at offset 4 of the four-character id grows it to the 8-byte header.
    std::string c = id;
    put32(c, 4, static_cast<uint32_t>(data.size()));
    c += data;
    // The pad byte is not counted in the size field.
    if (data.size() % 2) c += '\0';
    return c;
}
inline std::string list(const std::string& type, std::initializer_list<std::string> children) {
    std::string body = type;
    for (const auto& child : children) body += child;
    return chunk("LIST", body);
}
// Takes the children already joined into one string.
inline std::string list_of(const std::string& type, const std::string& children) { return chunk("LIST", type + children); }

// "RIFF" size "SEKD" + the "SVIP" chunk (rate at file offset 36, version at file offset 404) + body.
inline std::string riff(const std::string& body, uint32_t rate = 48000, uint16_t version = 1150) {
    // Rate at body offset 16 is file offset 12 + 8 + 16 = 36. Version at 384 is file offset 404.
    std::string svip(400, '\0');
    put32(svip, 16, rate);
    put16(svip, 384, version);
    std::string file = "RIFF0000SEKD" + chunk("SVIP", svip) + body;
    // The size written is the whole length minus the 8 bytes of "RIFF" and the size.
    put32(file, 4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

struct Proi {
    uint16_t fps_code = 9;        // 25 fps
    uint16_t import_fps_code = 4; // 25 fps
    uint32_t start_ms = 0;
    uint32_t start_rate = 48000;
    std::string upc;
};
// A 728-byte body with zeros wherever no field is set.
inline std::string proi(const Proi& p = {}) {
    std::string d(728, '\0');
    put32(d, 20, p.start_rate);
    put16(d, 56, p.fps_code);
    put_text(d, 540, p.upc);
    put32(d, 700, p.start_ms);
    put16(d, 724, p.import_fps_code);
    return chunk("PROI", d);
}

inline std::string file(const std::string& path) {
    std::string d(260, '\0');
    // The path goes after the 260 zero bytes, so the body is 260 + path length + 1.
    put_text(d, 260, path);
    return chunk("file", d);
}

// The pan and volume signed values are stored as their two's-complement u32.
inline std::string trci(uint8_t flags, int32_t volume, int32_t pan, const std::string& name) {
    std::string d(140, '\0');
    d[0] = static_cast<char>(flags);
    put32(d, 36, static_cast<uint32_t>(volume));
    put32(d, 76, static_cast<uint32_t>(pan));
    put_text(d, 136, name);
    return chunk("trci", d);
}

struct Obj {
    uint32_t media = 0;  // file number - 1
    uint32_t rec_in = 0, rec_out = 0, play_in = 0, play_out = 0;
    uint32_t flags = 0, fade_in = 0, fade_out = 0, gain = 65535;
    int32_t fade_in_percent = 0, fade_out_percent = 0;
    std::string name;
};
inline std::string objc(const Obj& o) {
    std::string d(208, '\0');
    put32(d, 0, o.media);
    put32(d, 8, o.rec_in);
    put32(d, 12, o.rec_out);
    put32(d, 16, o.play_in);
    put32(d, 24, o.play_out);
    put32(d, 48, o.flags);
    put32(d, 72, o.fade_in);
    put32(d, 80, o.fade_out);
    put32(d, 88, o.gain);
    put32(d, 112, static_cast<uint32_t>(o.fade_in_percent));
    put32(d, 116, static_cast<uint32_t>(o.fade_out_percent));
    put_text(d, 204, o.name);
    return chunk("objc", d);
}
// An object in a "LISTobjs" of its own, followed by a chunk the reader steps over.
inline std::string object(const Obj& o) { return list("objs", {objc(o), chunk("oinf", "xyz")}); }

inline std::string cntr(uint32_t kind) {
    std::string d;
    put32(d, 0, kind);
    return chunk("cntr", d);
}
inline std::string rubb(uint32_t position, int32_t value) {
    std::string d(16, '\0');
    put32(d, 0, position);
    put32(d, 8, static_cast<uint32_t>(value));
    return chunk("rubb", d);
}

inline std::string crsr(uint32_t position, uint16_t kind, const std::string& name, const std::string& isrc = "") {
    std::string d(232, '\0');
    put32(d, 0, position);
    put16(d, 8, kind);
    // The name is cut to 29 bytes at offset 12 and to 128 at offset 76, and the ISRC to 12 at
    // offset 42. Bytes left over stay zero from the prefill.
    d.replace(12, std::min<size_t>(name.size(), 29), name.substr(0, 29));
    d.replace(42, std::min<size_t>(isrc.size(), 12), isrc.substr(0, 12));
    d.replace(76, std::min<size_t>(name.size(), 128), name.substr(0, 128));
    return chunk("crsr", d);
}
inline std::string rnge(uint32_t start, uint32_t end, const std::string& name) {
    std::string d(100, '\0');
    put32(d, 0, start);
    put32(d, 8, end);
    // The range name is zero-terminated at offset 40.
    put_text(d, 40, name);
    return chunk("rnge", d);
}

}  // namespace rw::test::vip
