/*
 * Builds Pro Tools 5 sessions byte by byte for the reader tests, and runs the writer for the
 * golden tests. Be appends big-endian fields to a string, and each content builder below uses it
 * to lay out one resource. resource_file wraps a list of Res into a whole file: a 256-byte header,
 * a data area and a map of types, references and names. load_pt5 and save_pt5 pass bytes through
 * the reader and the writer, and the pt5_ builders fill a Project with tracks, clips, media and
 * automation points for the writer to save.
 */
#pragma once
// Helpers of the Pro Tools 5 session suites: a big-endian byte builder for hand-made sessions,
// a builder of whole resource files from a list of resources, loading and saving through a
// scripted session, and small project builders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/protools5/pt5_session.hpp"
#include "media/export_list.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "support/test_session.hpp"

namespace rw::test {

// Big-endian bytes, written the plain way so that a test shows each field.
struct Be {
    std::string b;
    // Only the low byte is kept, so u16 and u32 can pass whole values and let each call cut out
    // its part.
    Be& u8(uint32_t v) { b += static_cast<char>(v & 0xFF); return *this; }
    Be& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    // The high half goes first: u32(256) gives 00 00 01 00.
    Be& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Be& text(std::string_view t) { b.append(t); return *this; }
    Be& zeros(size_t n) { b.append(n, '\0'); return *this; }
    Be& fill(size_t n, uint8_t v) { b.append(n, static_cast<char>(v)); return *this; }
    Be& bytes(std::initializer_list<uint8_t> list) { for (uint8_t v : list) u8(v); return *this; }
    // Length byte, the text, fill up to the field.
    Be& counted(std::string_view t, size_t field, uint8_t fill_byte = 0) {
        u8(static_cast<uint32_t>(t.size()));
        text(t);
        return fill(field - t.size(), fill_byte);
    }
    // Zero-terminated text, as the file list entries use.
    Be& zstring(std::string_view t) { text(t); return u8(0); }
    size_t size() const { return b.size(); }
};

// One resource of a hand-made session: its type, ID, name (empty: none) and content.
struct Res {
    std::string type;
    int16_t id = 1000;
    std::string name;
    std::string content;
    // When set, even an empty name gets a name list entry; otherwise only a non-empty name makes
    // the reference named.
    bool named = false;
};

// A resource file holding the resources in the order given; the map lists the types in order
// of first appearance. Names go into the name list in reference order.
inline std::string resource_file(const std::vector<Res>& resources) {
    Be f;
    // The header holds data offset 256, then the map offset, data length and map length, all
    // patched below; zeros fill it to byte 256.
    f.u32(256).u32(0).u32(0).u32(0).zeros(240);
    std::vector<uint32_t> offsets;
    for (const Res& r : resources) {
        // Data offsets count from byte 256; each resource is a length word and its content, so the
        // next offset grows by 4 plus the content size.
        offsets.push_back(static_cast<uint32_t>(f.size() - 256));
        f.u32(static_cast<uint32_t>(r.content.size())).text(r.content);
    }
    std::vector<std::string> types;
    for (const Res& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    const uint32_t map = static_cast<uint32_t>(f.size());
    Be m;
    // The map opens with a copy of the 16 header bytes, 8 zeros, the type list offset 28, the name
    // list offset (patched below) and the type count less one.
    m.u32(256).u32(map).u32(map - 256).u32(0).zeros(8).u16(28).u16(0).u16(static_cast<uint32_t>(types.size() - 1));
    // Reference list offsets count from the type list at map byte 28, past the count word and 8
    // bytes per type: 17 types give 2 + 136 = 138.
    uint32_t list = 2 + 8 * static_cast<uint32_t>(types.size());
    for (const std::string& t : types) {
        uint32_t n = 0;
        for (const Res& r : resources) n += r.type == t;
        // A type entry is its four bytes, its reference count less one and the offset of its
        // references, which take 12 bytes each.
        m.text(t).u16(n - 1).u16(list);
        list += 12 * n;
    }
    std::string names;
    for (const std::string& t : types)
        for (size_t k = 0; k < resources.size(); ++k) {
            const Res& r = resources[k];
            if (r.type != t) continue;
            // References are grouped by type but keep file order inside each type, so offsets[k]
            // pairs each with its data.
            m.u16(static_cast<uint16_t>(r.id));
            if (r.named || !r.name.empty()) {
                m.u16(static_cast<uint32_t>(names.size()));
                // A name is a length byte and the text, and its offset counts from the name list
                // start.
                names += static_cast<char>(r.name.size());
                names += r.name;
            } else {
                m.u16(0xFFFF);
            }
            m.u32(offsets[k]).u32(0);
        }
    // The name list offset counts from the map start, like the type list offset.
    const uint32_t name_list = static_cast<uint32_t>(m.size());
    m.text(names);
    std::string out = f.b + m.b;
    auto patch32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>(v >> (24 - 8 * k));
    };
    // The map offset is known only after the data, and the map length only after the names, so
    // both copies of the header are patched at the end.
    patch32(4, map);
    patch32(8, map - 256);
    patch32(12, static_cast<uint32_t>(m.size()));
    patch32(map + 12, static_cast<uint32_t>(m.size()));
    // The name list offset sits at map bytes 26 and 27, big-endian.
    out[map + 26] = static_cast<char>(name_list >> 8);
    out[map + 27] = static_cast<char>(name_list & 0xFF);
    return out;
}

// ---- Resource contents as the format lays them out -------------------------------------------

inline std::string ptbd(uint32_t bits) { return Be().text("PTBD").bytes({0, 1}).u32(bits).zeros(40).b; }

inline std::string pmsc(uint32_t rate, uint16_t code, uint32_t start_frames = 0) {
    Be b;
    // start_frames is the session start that the reader turns into the project offset: 250 frames
    // give 480000 samples at 48 kHz and 25 fps.
    b.text("PMsc").bytes({0, 1}).counted("8192.0000000000", 15).zeros(16);
    b.bytes({0x03, 0x00, 0x00, 0x01, 0x00, 0x5C, 0x00, 0x04, 0x00, 0x00}).u32(start_frames);
    // The rate is a full word and the frame code a single byte; the reader accepts codes 0, 1 and
    // 3.
    b.bytes({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}).u32(rate).u8(0).u8(code).bytes({0, 0, 0, 1});
    b.zeros(48).u32(4000000).zeros(14).bytes({0xEE, 0xFF, 0, 0}).zeros(26);
    return b.b;
}

// One floc entry: folder "Q:\Audio\", the file name, its extension.
inline void floc_entry(Be& b, std::string_view label, std::string_view folder, std::string_view name,
                       std::string_view ext, uint32_t rate = 48000, uint16_t bits = 24, uint32_t length = 480000,
                       std::initializer_list<uint8_t> serial = {0, 0, 0, 0}) {
    // Label, folder and file name are separate zero-terminated strings, so an entry's length
    // follows its texts, and an empty folder ends the reader's list.
    b.bytes({0, 0, 0, 0, 0x0B, 0xAD, 0xFA, 0xD0}).zeros(32).zstring(label).bytes(serial).zeros(2).zstring(folder);
    // The file's header fields: rate, bit depth and length in samples.
    b.zeros(4).zstring(name).zstring(ext).text("WAVE").u32(rate).bytes({0, 1}).u16(bits).zeros(4).u32(length);
}

inline std::string floc(const std::vector<std::string>& names) {
    Be b;
    b.bytes({0, 0, 0, 2}).zeros(8).u32(static_cast<uint32_t>(names.size()));
    // The extension is what follows the last dot; a name with no dot gives npos + 1 = 0, and so
    // the whole name.
    for (const std::string& n : names) floc_entry(b, "AUDIO", "Q:\\Audio\\", n, n.substr(n.find_last_of('.') + 1));
    return b.b;
}

struct RegionEntry { uint16_t file; std::string name; uint32_t start; uint32_t end; };
inline std::string regn(const std::vector<RegionEntry>& regions) {
    Be b;
    // Each region takes 68 bytes: file index, four 0xFF bytes, the name in 32 bytes, the start
    // twice and the end, then 18 zeros.
    b.text("REGN").bytes({0, 1}).u16(static_cast<uint32_t>(regions.size()));
    for (const RegionEntry& r : regions)
        b.u16(r.file).fill(4, 0xFF).counted(r.name, 31).u32(r.start).u32(r.start).u32(r.end).zeros(18);
    return b.b;
}

struct FadeEntry {
    std::string name;
    uint32_t length;
    uint16_t kind;    // 3 in, 2 out, 1 cross
    uint16_t family;  // third word of the kind code
    uint16_t flag1; int16_t value1;
    uint16_t flag2; int16_t value2;
};
inline void fade_curve_fields(Be& b) {
    // Two fields of 16 bytes each: length byte 12, the twelve characters of the text, and three
    // zeros.
    for (int k = 0; k < 2; ++k) b.u8(0x0C).text("0.0000000000").zeros(3);
}
inline void frgn_entry(Be& b, const FadeEntry& f) {
    // The kind word comes 68 bytes into the entry and is followed by the family; each flag and
    // value pair follows a pair of text fields.
    b.fill(6, 0xFF).counted(f.name, 31).zeros(8).u32(f.length).zeros(8).u32(1).zeros(6);
    b.u16(f.kind).u16(1).u16(f.family);
    fade_curve_fields(b);
    // Values are signed and written as 16-bit two's complement, so -600 becomes 0xFDA8.
    b.u16(f.flag1).u16(static_cast<uint16_t>(f.value1));
    fade_curve_fields(b);
    b.u16(f.flag2).u16(static_cast<uint16_t>(f.value2)).zeros(16);
}
inline std::string frgn(const std::vector<FadeEntry>& fades) {
    Be b;
    b.text("FRGN").bytes({0, 1}).u16(static_cast<uint32_t>(fades.size()));
    for (const FadeEntry& f : fades) frgn_entry(b, f);
    return b.b;
}

// The four words are sample positions. number counts from 1 into the region table when kind is 0
// and into the fade table when kind is 1. Each entry takes 24 bytes.
struct PlayEntry { uint32_t a, b, c, d; uint16_t number; uint8_t kind; uint8_t mute = 0; uint8_t lock = 0; };
inline std::string apla(const std::vector<PlayEntry>& entries) {
    Be b;
    b.u16(static_cast<uint32_t>(entries.size()));
    for (const PlayEntry& e : entries) b.u32(e.a).u32(e.b).u32(e.c).u32(e.d).u16(e.number).u8(e.kind).u8(e.mute).u8(e.lock).zeros(3);
    return b.b;
}

// Automation of "DIGIProTVol ", "DIGIProTPanL" or "DIGIProTMute".
inline std::string auto_resource(std::string_view id, const std::vector<std::pair<uint32_t, int32_t>>& points) {
    // The parameter picks both the names and the three range words written after them.
    const bool vol = id == "DIGIProTVol ", pan = id == "DIGIProTPanL";
    const char* name = vol ? "Volume" : pan ? "Left Pan" : "Mute";
    Be b;
    b.text("AUTO").bytes({0, 1, 0, 0}).text(id).counted(name, 31).counted(name, 31);
    b.u32(vol || pan ? 0 : 65536).u32(static_cast<uint32_t>(vol ? -1440 : pan ? -100 : 0)).u32(vol ? 120 : pan ? 100 : 1);
    b.zeros(16).u32(static_cast<uint32_t>(points.size()));
    // Each point is a position word, then the value as 32-bit two's complement, so -35 is written
    // as 0xFFFFFFDD.
    for (const auto& [pos, value] : points) b.u32(pos).u32(static_cast<uint32_t>(value));
    return b.b;
}

inline std::string tkif(std::string_view name, uint8_t solo, uint8_t mute, uint16_t ordinal,
                        std::string_view label = "AUDIO", uint32_t serial = 1) {
    Be b;
    // solo and mute sit at fixed bytes among the zero runs; ordinal follows the mute block, and
    // the label and serial close the entry.
    b.text("TkIf").bytes({0, 3, 0, 0}).counted(name, 31).bytes({0, 2}).zeros(81).u8(1).zeros(13).u8(0x2B).u8(0).u8(solo);
    b.bytes({0, 0, 0, 1, 0, 1}).zeros(81).u8(0).zeros(11).u8(mute).u8(0).bytes({0, 0, 0, 0, 1, 0, 0, 0, 0});
    b.u16(ordinal).zeros(2).counted(label, 31).u32(serial);
    return b.b;
}

struct MarkerEntry { uint16_t number; std::string name; uint32_t position; };
inline std::string melc(const std::vector<MarkerEntry>& markers) {
    Be b;
    b.text("MeLc").bytes({0, 2}).u16(static_cast<uint32_t>(markers.size()));
    for (const MarkerEntry& m : markers) {
        // Each marker holds its number, its name in 32 bytes, and its position twice, each after a
        // zero word; the content always carries the MeLc tag, whatever the resource type.
        b.u16(m.number).counted(m.name, 31).u32(0).u32(m.position).u32(0).u32(m.position);
        b.u8(13).text("-1.000000000").zeros(19).fill(22, 0xFF).zeros(16).fill(4, 0xFF).u32(259).zeros(16);
    }
    return b.b;
}

// ---- Sessions through the reader and writer -----------------------------------------------------

inline bool load_pt5(TestSession& t, const std::string& bytes) { return load_protools5_session(*t, bytes); }

// What the save command does around the writer. Empty when the writer refused.
inline std::string save_pt5(Session& s) {
    build_export_media_list(s);
    ByteSink out;
    // The export list is built before the write, and clip references are restored after it,
    // whether or not the write succeeded.
    const bool ok = write_protools5_session(s, out);
    restore_clip_references(s);
    return ok ? out.take() : std::string();
}

inline std::vector<const eventliste*> pt5_clips(const trackliste* t) {
    std::vector<const eventliste*> v;
    // A null track gives an empty list.
    for (const eventliste* c = t ? t->clips : nullptr; c; c = c->next) v.push_back(c);
    return v;
}

inline std::vector<const trackliste*> pt5_tracks(const Project& p) {
    std::vector<const trackliste*> v;
    for (const trackliste* t : each(p.track_list.head())) v.push_back(t);
    return v;
}

inline eventliste pt5_clip(int64_t source, int64_t play_in, int64_t play_out, int64_t rec_in, const std::string& name,
                           uint32_t fade_in = 0, uint32_t fade_out = 0) {
    eventliste c;
    // Current and original fields get the same value.
    c.source_index = c.orig_source_index = source;
    c.play_in = play_in;
    c.play_out = play_out;
    c.rec_in = rec_in;
    // The record range is as long as the play range: pt5_clip(2, 90000, 144000, 1000, ...) ends at
    // 55000.
    c.rec_out = rec_in + (play_out - play_in);
    c.fade_in = fade_in;
    c.fade_out = fade_out;
    c.gain_db = "0.00";
    c.muted = c.locked = "0";
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.name = c.orig_name = name;
    c.in_use = 1;
    return c;
}

inline eventliste* pt5_add_clip(Project& p, trackliste* t, eventliste c) {
    // The clip is moved in, and append_clip links the returned record onto the track.
    eventliste* e = new_clip(p, std::move(c));
    append_clip(p, *t, e);
    return e;
}

inline trackliste* pt5_add_track(Project& p, const std::string& name) {
    trackliste* t = append_track(p);
    t->name = name;
    return t;
}

// A media record in media_list (the save builds the export list from it): online, so that the
// export list keeps it, with the header fields the file lists need.
inline audioliste* pt5_add_media(Project& p, int64_t index, const std::string& path) {
    audioliste m;
    m.file_index = m.orig_file_index = index;
    m.file_path = m.orig_file_path = path;
    m.media_type = "AUDIO";
    m.offline = 0;
    m.reference_count = 1;
    m.sample_rate = 48000;
    m.bits = 24;
    m.length = 480000;
    m.channels = 1;
    // The counter goes up once for each record added.
    ++p.media_counter;
    return p.media_list.append(std::move(m));
}

template <class Point, class Pool>
void pt5_add_point(Pool& pool, Point*& head, int64_t position, const std::string& value) {
    // The point comes from the pool and is linked at the tail by walking from the head, so the
    // order of calls is the list order.
    Point* p = &pool.emplace_back();
    p->position = position;
    p->value = value;
    Point** at = &head;
    while (*at) at = &(*at)->next;
    *at = p;
}

template <class Point>
std::vector<std::pair<int64_t, std::string>> pt5_points(const Point* head) {
    std::vector<std::pair<int64_t, std::string>> v;
    for (; head; head = head->next) v.emplace_back(head->position, head->value);
    return v;
}

// The rates and options every writer test starts from.
inline void pt5_project(Session& s, int32_t rate = 48000, int32_t fps = 25) {
    Project& p = s.project;
    p.project_sample_rate = rate;
    p.project_frame_rate = fps;
    // Integer division: 48000 / 25 gives 1920 samples per frame.
    p.samples_per_frame = rate / fps;
    p.project_bit_depth = 24;
    s.options.opt_edit_clear = false;
    s.options.opt_autofade = false;
}

}  // namespace rw::test
