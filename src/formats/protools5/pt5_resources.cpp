/*
 * Encodes and decodes the fixed layouts of the single session resources. Each read routine walks
 * its ByteReader with skips to fixed offsets and takes only the fields the model keeps. Each
 * matching write routine emits every byte, constants included, so both sides agree on the offsets
 * traced below. List resources go piecewise. The writer puts out a head, which returns the
 * position of a count placeholder to patch through Pt5Sink, then one entry per call. The reader
 * takes the count and then calls the entry routine that many times.
 */
#include "formats/protools5/pt5_resources.hpp"

namespace rw {
namespace {

// 0C, "0.0000000000", 00 00 00: the two 16-byte fields in front of each fade curve.
void write_fade_curve_fields(Pt5Sink& out) {
    // Each field is 16 bytes: the length byte 12, the twelve characters and three zeros. The pair
    // fills the 32 bytes that read_pt5_fade skips.
    for (int k = 0; k < 2; ++k) {
        out.u8(0x0C);
        out.text("0.0000000000");
        out.zeros(3);
    }
}

// Four bytes: a u16 flag and an i16 value.
Pt5Curve read_curve(ByteReader& r) {
    Pt5Curve c;
    c.flag = r.u16be();
    c.value = r.i16be();
    return c;
}

void write_curve(Pt5Sink& out, const Pt5Curve& c) {
    out.u16(c.flag);
    out.i16(c.value);
}

}  // namespace

// ---- PTBD (length 50) --------------------------------------------------------------------------

Pt5BitDepth read_pt5_bit_depth(ByteReader& r) {
    // The writer puts the u32 bits at offsets 6 to 9, so this byte is its low byte; a depth above
    // 255 would not read back.
    r.skip(9);
    return Pt5BitDepth{r.u8()};
}

void write_pt5_bit_depth(Pt5Sink& out, const Pt5BitDepth& v) {
    out.text("PTBD");
    out.put({0x00, 0x01});
    out.u32(v.bits);
    // The bytes 4 + 2 + 4 + 40 make the length of 50.
    out.zeros(40);
}

// ---- PMsc (length 172) -------------------------------------------------------------------------

Pt5Misc read_pt5_misc(ByteReader& r) {
    Pt5Misc v;
    // start_frames sits at 48. The magic, the version word, a 16-byte counted field and 16 zeros
    // make 38, and ten constant bytes follow.
    r.skip(48);
    v.start_frames = r.u32be();
    r.skip(14);
    v.sample_rate = r.u32be();
    // The writer puts a zero byte before frame_code, so this big-endian word equals it for codes
    // below 256.
    v.frame_code = r.u16be();
    return v;
}

void write_pt5_misc(Pt5Sink& out, const Pt5Misc& v) {
    out.text("PMsc");
    out.put({0x00, 0x01});
    out.counted("8192.0000000000", 15);
    out.zeros(16);
    out.put({0x03, 0x00, 0x00, 0x01, 0x00, 0x5C, 0x00, 0x04, 0x00, 0x00});
    out.u32(v.start_frames);
    out.put({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    out.u32(v.sample_rate);
    out.u8(0);
    out.u8(static_cast<uint8_t>(v.frame_code));
    out.put({0x00, 0x00, 0x00, 0x01});
    out.zeros(48);
    out.u32(4000000);
    out.zeros(14);
    out.put({0xEE, 0xFF, 0x00, 0x00});
    // The content ends at byte 172.
    out.zeros(26);
}

// ---- WnSt (length 228), TMem and GMem (length 208) -----------------------------------------------

void write_pt5_window_state(Pt5Sink& out) {
    // Every byte is constant; the pieces add up to 228.
    out.text("WnSt");
    out.put({0x00, 0x01, 0x00, 0x00, 0x00, 0x04});
    out.u32(23);
    out.u32(1144);
    out.u32(769);
    out.put({0x01, 0x00, 0x00, 0x00, 0x00, 0x04});
    out.u32(23);
    out.u32(1142);
    out.u32(769);
    out.zeros(162);
    out.u32(309);
    out.put({0x2E, 0x42, 0x00, 0x12, 0x01, 0x00, 0x00, 0x00, 0x00, 0x79, 0x00,
             0x00, 0x02, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00});
}

void write_pt5_memory(Pt5Sink& out, std::string_view type) {
    // Only a four-character type gives the 208-byte length of 4 + 4 + 200.
    out.text(type.substr(0, 4));
    out.put({0x00, 0x01, 0x03, 0xE7});
    out.zeros(200);
}

// ---- STRs --------------------------------------------------------------------------------------

void write_pt5_string(Pt5Sink& out, std::string_view text, size_t field, uint8_t fill_byte) {
    out.counted(text, field, fill_byte);
}

std::string read_pt5_string(ByteReader& r, size_t field) { return r.counted_field(field); }

// ---- ddFP --------------------------------------------------------------------------------------

void write_pt5_short_files(Pt5Sink& out, const std::vector<Pt5ShortFile>& files) {
    out.put({0x00, 0x00, 0x00, 0x01});
    out.u32(static_cast<uint32_t>(files.size()));
    // Each entry takes 32 + 32 + 2 + 4 = 70 bytes after the 8-byte head.
    for (const Pt5ShortFile& f : files) {
        out.counted(f.name, pt5_name_field);
        out.counted(f.label, pt5_name_field);
        out.put({0x00, 0x00});
        out.text("WAVE");
    }
}

std::vector<Pt5ShortFile> read_pt5_short_files(ByteReader& r) {
    std::vector<Pt5ShortFile> files;
    r.skip(4);
    const uint32_t count = r.u32be();
    // The count comes from the file, so the loop also stops once a whole 70-byte entry no longer
    // fits or the reader has failed.
    for (uint32_t k = 0; k < count && r.ok() && r.remaining() >= 70; ++k) {
        Pt5ShortFile f;
        f.name = r.counted_field(pt5_name_field);
        f.label = r.counted_field(pt5_name_field);
        // Skips the two zero bytes and "WAVE".
        r.skip(6);
        files.push_back(std::move(f));
    }
    return files;
}

// ---- floc --------------------------------------------------------------------------------------

void write_pt5_file_locations(Pt5Sink& out, const std::vector<Pt5FileLocation>& files) {
    out.put({0x00, 0x00, 0x00, 0x02});
    out.zeros(8);
    // The count sits at offset 12, where read_pt5_file_count looks.
    out.u32(static_cast<uint32_t>(files.size()));
    for (const Pt5FileLocation& f : files) {
        // Each entry opens with 40 bytes the reader skips. Its length varies with its
        // zero-terminated strings, so entries can only be read one after another.
        out.put({0x00, 0x00, 0x00, 0x00, 0x0B, 0xAD, 0xFA, 0xD0});
        out.zeros(32);
        out.zero_terminated(f.label);
        for (uint8_t b : f.serial) out.u8(b);
        out.zeros(2);
        out.zero_terminated(f.folder);
        out.zeros(4);
        out.zero_terminated(f.name);
        out.zero_terminated(f.extension);
        out.text("WAVE");
        out.u32(f.sample_rate);
        out.put({0x00, 0x01});
        out.u16(f.bits);
        out.zeros(4);
        out.u32(f.length);
    }
}

uint32_t read_pt5_file_count(ByteReader& r) {
    r.skip(12);
    return r.u32be();
}

Pt5FileLocation read_pt5_file_location(ByteReader& r) {
    Pt5FileLocation f;
    r.skip(40);
    f.label = r.zero_terminated_string();
    for (uint8_t& b : f.serial) b = r.u8();
    r.skip(2);
    f.folder = r.zero_terminated_string();
    r.skip(4);
    f.name = r.zero_terminated_string();
    // The extension is read as the zero-terminated text it is, so that a four-letter one
    // (".aiff") does not shift the rest of the list by a byte.
    f.extension = r.zero_terminated_string();
    r.skip(4);  // "WAVE"
    f.sample_rate = r.u32be();
    // Skips the constant word the writer puts before bits.
    r.skip(2);
    f.bits = r.u16be();
    r.skip(4);
    f.length = r.u32be();
    return f;
}

// ---- TkIf (length 290) -------------------------------------------------------------------------

Pt5TrackInfo read_pt5_track_info(ByteReader& r) {
    Pt5TrackInfo v;
    // Skips the magic and the version; the 32-byte name field then ends at offset 40.
    r.skip(8);
    v.name = r.counted_field(pt5_name_field);
    r.skip(98);
    v.solo = r.u16be();   // offsets 138-139
    r.skip(98);
    v.mute = r.u16be();   // offsets 238-239
    r.skip(10);
    // The ordinal sits at 250, after skipping offsets 240 to 249.
    v.ordinal = r.u16be();
    r.skip(2);
    v.label = r.counted_field(pt5_name_field);
    v.serial = r.u32be();
    return v;
}

void write_pt5_track_info(Pt5Sink& out, const Pt5TrackInfo& v) {
    out.text("TkIf");
    out.put({0x00, 0x03, 0x00, 0x00});
    out.counted(v.name, pt5_name_field);
    out.put({0x00, 0x02});
    out.zeros(81);
    out.u8(0x01);
    out.zeros(13);
    out.u8(0x2B);
    out.u8(0);
    // This lands at offset 139, the low byte of the word the reader takes at 138; any nonzero solo
    // is written as 1.
    out.u8(v.solo ? 1 : 0);
    out.put({0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    out.zeros(81);
    out.u8(0);
    out.zeros(11);
    // This lands at offset 239, the low byte of the reader's mute word at 238.
    out.u8(v.mute ? 1 : 0);
    out.u8(0);
    out.put({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    // At offset 250; the label follows at 254 and the serial at 286, which ends the content at
    // 290.
    out.u16(v.ordinal);
    out.zeros(2);
    out.counted(v.label, pt5_name_field);
    out.u32(v.serial);
}

// ---- REGN, FRGN and MeLc heads; regions ---------------------------------------------------------

uint16_t read_pt5_list_count(ByteReader& r) {
    // Skips the four-byte magic and the version word that write_pt5_list_head writes.
    r.skip(6);
    return r.u16be();
}

size_t write_pt5_list_head(Pt5Sink& out, std::string_view magic, uint16_t version) {
    out.text(magic);
    out.u16(version);
    // The returned position is for patch_u16 once the entries are out.
    const size_t at = out.size();
    out.u16(0);
    return at;
}

Pt5Region read_pt5_region(ByteReader& r) {
    Pt5Region v;
    // 68 bytes per entry: the file word, four 0xFF bytes, a 32-byte name, three u32 words and 18
    // zeros.
    v.file = r.u16be();
    r.skip(4);
    v.name = r.counted_field(pt5_name_field);
    v.start = r.u32be();
    // The writer stores start twice; the copy at 42 is skipped.
    r.skip(4);
    v.end = r.u32be();
    r.skip(18);
    return v;
}

void write_pt5_region(Pt5Sink& out, const Pt5Region& v) {
    out.u16(v.file);
    out.fill(4, 0xFF);
    out.counted(v.name, pt5_name_field);
    out.u32(v.start);
    out.u32(v.start);
    out.u32(v.end);
    out.zeros(18);
}

// ---- FRGN entries (162 bytes) --------------------------------------------------------------------

Pt5Fade read_pt5_fade(ByteReader& r) {
    Pt5Fade v;
    r.skip(6);
    v.name = r.counted_field(pt5_name_field);
    r.skip(8);
    v.length = r.u32be();
    // Skips from 50 to 68: eight zeros, the word 1 and six zeros. The kind word at 68 and the
    // family word at 72 follow.
    r.skip(8 + 4 + 6);
    v.kind = r.u16be();
    r.skip(2);
    v.family = r.u16be();
    // Skips the two 16-byte curve fields.
    r.skip(32);
    v.first = read_curve(r);
    r.skip(32);
    v.second = read_curve(r);
    r.skip(16);
    return v;
}

void write_pt5_fade(Pt5Sink& out, const Pt5Fade& v) {
    out.fill(6, 0xFF);
    out.counted(v.name, pt5_name_field);
    out.zeros(8);
    out.u32(v.length);
    out.zeros(8);
    out.u32(1);
    out.zeros(6);
    // Writes the kind code at 68: the kind, the word 1, then the family. Any kind other than 2 or
    // 3 is written as a crossfade, and v.family is not used; the family comes out 2 for fades and
    // 3 for crossfades.
    switch (static_cast<Pt5FadeKind>(v.kind)) {
        case Pt5FadeKind::fade_in: out.put({0x00, 0x03, 0x00, 0x01, 0x00, 0x02}); break;
        case Pt5FadeKind::fade_out: out.put({0x00, 0x02, 0x00, 0x01, 0x00, 0x02}); break;
        default: out.put({0x00, 0x01, 0x00, 0x01, 0x00, 0x03}); break;
    }
    write_fade_curve_fields(out);
    write_curve(out, v.first);
    write_fade_curve_fields(out);
    write_curve(out, v.second);
    // The content ends at 162 bytes.
    out.zeros(16);
}

// ---- APla entries (24 bytes) ---------------------------------------------------------------------

Pt5PlayEntry read_pt5_play_entry(ByteReader& r) {
    Pt5PlayEntry v;
    v.a = r.u32be();
    v.b = r.u32be();
    v.c = r.u32be();
    v.d = r.u32be();
    v.number = r.u16be();
    v.kind = r.u8();
    v.mute = r.u8();
    v.lock = r.u8();
    // Three bytes pad the entry to 24.
    r.skip(3);
    return v;
}

void write_pt5_play_entry(Pt5Sink& out, const Pt5PlayEntry& v) {
    out.u32(v.a);
    out.u32(v.b);
    out.u32(v.c);
    out.u32(v.d);
    out.u16(v.number);
    out.u8(v.kind);
    out.u8(v.mute);
    out.u8(v.lock);
    out.zeros(3);
}

// ---- Automation --------------------------------------------------------------------------------

std::string_view pt5_parameter_id(Pt5Parameter p) {
    switch (p) {
        // Each id is 12 bytes, and the volume id ends in a blank to reach that. Any value other
        // than volume and pan maps to the mute id.
        case Pt5Parameter::volume: return "DIGIProTVol ";
        case Pt5Parameter::pan: return "DIGIProTPanL";
        default: return "DIGIProTMute";
    }
}

Pt5AutomationHead read_pt5_automation_head(ByteReader& r) {
    Pt5AutomationHead h;
    r.skip(8);
    // The 12-byte id sits at offsets 8 to 19, so the skip of 112 - 20 lands on the count at 112.
    h.parameter = std::string(r.bytes(12));
    r.skip(112 - 20);
    h.count = r.u32be();
    return h;
}

Pt5Point read_pt5_point(ByteReader& r) {
    Pt5Point p;
    p.position = r.u32be();
    p.value = r.i32be();
    return p;
}

size_t write_pt5_automation_head(Pt5Sink& out, Pt5Parameter p) {
    struct Layout { const char* name; uint32_t word; int32_t minimum; int32_t maximum; };
    // Each parameter has its own name, word and range; the name is written twice.
    const Layout l = p == Pt5Parameter::volume ? Layout{"Volume", 0, -1440, 120}
                     : p == Pt5Parameter::pan  ? Layout{"Left Pan", 0, -100, 100}
                                               : Layout{"Mute", 65536, 0, 1};
    out.text("AUTO");
    out.put({0x00, 0x01, 0x00, 0x00});
    out.text(pt5_parameter_id(p));
    out.counted(l.name, pt5_name_field);
    out.counted(l.name, pt5_name_field);
    out.u32(l.word);
    out.i32(l.minimum);
    out.i32(l.maximum);
    out.zeros(16);
    // The count placeholder lands at 112: 8 + 12 + 32 + 32 + 12 + 16.
    const size_t at = out.size();
    out.u32(0);
    return at;
}

void write_pt5_point(Pt5Sink& out, const Pt5Point& v) {
    out.u32(v.position);
    out.i32(v.value);
}

// ---- TkSt (length 264) --------------------------------------------------------------------------

void write_pt5_track_comment(Pt5Sink& out, std::string_view text) {
    // Eight constant bytes that the reader skips.
    out.put({0x3F, 0xE1, 0x08, 0x42, 0x10, 0x84, 0x21, 0x08});
    // The length byte is always 31, whatever the text's length, and shorter text is padded with
    // blanks inside the field.
    out.u8(31);
    const std::string_view t = text.substr(0, 31);
    out.text(t);
    out.fill(31 - t.size(), ' ');
    // 224 more blanks bring the content to 8 + 1 + 31 + 224 = 264.
    out.fill(224, ' ');
}

std::string read_pt5_track_comment(ByteReader& r) {
    r.skip(8);
    return r.counted_field(31);
}

// ---- MeLc entries (144 bytes) ---------------------------------------------------------------------

Pt5Marker read_pt5_marker(ByteReader& r) {
    Pt5Marker v;
    v.number = r.u16be();
    v.name = r.counted_field(pt5_name_field);
    r.skip(4);
    // The position sits at 38. The copy of it at 46 and everything else up to 144 are skipped.
    v.position = r.u32be();
    r.skip(102);
    return v;
}

void write_pt5_marker(Pt5Sink& out, const Pt5Marker& v) {
    out.u16(v.number);
    out.counted(v.name, pt5_name_field);
    out.u32(0);
    out.u32(v.position);
    out.u32(0);
    out.u32(v.position);
    out.u8(13);  // says 13; twelve characters follow
    out.text("-1.000000000");
    out.zeros(19);
    out.fill(22, 0xFF);
    out.zeros(16);
    out.fill(4, 0xFF);
    out.u32(259);
    // The entry ends at 144 bytes.
    out.zeros(16);
}

// ---- AppleDouble companion ----------------------------------------------------------------------

std::string pt5_apple_double(std::string_view session) {
    Pt5Sink out;
    // The AppleDouble magic and version words, followed by 16 filler bytes and an entry count of
    // 2.
    out.put({0x00, 0x05, 0x16, 0x07});
    out.put({0x00, 0x02, 0x00, 0x00});
    out.zeros(16);
    out.u16(2);
    // Each entry descriptor is an id, an offset and a length. The two descriptors end at 50, where
    // the 32 bytes of Finder information begin.
    out.u32(9);   // Finder information
    out.u32(50);
    out.u32(32);
    out.u32(2);   // resource fork
    out.u32(82);
    // The session becomes the resource fork starting at 50 + 32 = 82; its size is cut to 32 bits.
    out.u32(static_cast<uint32_t>(session.size()));
    out.text("PT5S");
    out.text("PTul");
    // 24 zeros complete the 32 bytes of Finder information after the two four-character codes.
    out.zeros(24);
    out.text(session);
    return out.take();
}

}  // namespace rw
