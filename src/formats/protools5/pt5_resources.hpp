#pragma once
// The layouts of the resources of a Pro Tools 5 session, each as one read and one write routine
// side by side. The routines know where the fields are and which constant bytes surround them;
// how the project model maps onto the fields is the reader's and the writer's business.
//
// A read routine takes a ByteReader over the resource's content (after its length word) and
// fills what the session reader uses; a short read leaves the reader failed (ok() false) and the
// values read so far. A write routine appends the whole content to a Pt5Sink.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/protools5/pt5_resource_file.hpp"
#include "model/byte_reader.hpp"

namespace rw {

// Field widths of the counted strings.
inline constexpr size_t pt5_name_field = 31;

// ---- PTBD: bit depth -------------------------------------------------------------------------
struct Pt5BitDepth { uint32_t bits = 0; };
Pt5BitDepth read_pt5_bit_depth(ByteReader& r);  // takes the byte at offset 9
void write_pt5_bit_depth(Pt5Sink& out, const Pt5BitDepth& v);

// ---- PMsc: session start, sample rate, frame rate ----------------------------------------------
struct Pt5Misc {
    uint32_t start_frames = 0;
    uint32_t sample_rate = 0;
    uint16_t frame_code = 0;  // 0 = 24, 1 = 25, 3 = 30 fps
};
Pt5Misc read_pt5_misc(ByteReader& r);
void write_pt5_misc(Pt5Sink& out, const Pt5Misc& v);

// ---- WnSt, TMem, GMem: constant content --------------------------------------------------------
void write_pt5_window_state(Pt5Sink& out);
void write_pt5_memory(Pt5Sink& out, std::string_view type);  // "TMem" or "GMem"

// ---- STRs: one counted string in a field of `field` bytes -------------------------------------
void write_pt5_string(Pt5Sink& out, std::string_view text, size_t field, uint8_t fill_byte = 0);
std::string read_pt5_string(ByteReader& r, size_t field);

// ---- ddFP: short file list ----------------------------------------------------------------------
struct Pt5ShortFile { std::string name; std::string label; };
void write_pt5_short_files(Pt5Sink& out, const std::vector<Pt5ShortFile>& files);
std::vector<Pt5ShortFile> read_pt5_short_files(ByteReader& r);

// ---- floc: long file list -----------------------------------------------------------------------
struct Pt5FileLocation {
    std::string label;          // volume label
    uint8_t serial[4] = {0, 0, 0, 0};
    std::string folder;         // with its trailing backslash
    std::string name;           // with extension
    std::string extension;      // without the dot
    uint32_t sample_rate = 0;
    uint16_t bits = 0;
    uint32_t length = 0;        // sample frames
};
void write_pt5_file_locations(Pt5Sink& out, const std::vector<Pt5FileLocation>& files);
// The number of files the list claims (offset 12); the reader then calls read_pt5_file_location
// once per file.
uint32_t read_pt5_file_count(ByteReader& r);
Pt5FileLocation read_pt5_file_location(ByteReader& r);

// ---- TkIf: track info -----------------------------------------------------------------------
struct Pt5TrackInfo {
    std::string name;
    uint16_t solo = 0;
    uint16_t mute = 0;
    uint16_t ordinal = 0;       // track_number - 1
    std::string label;          // volume label of the first file
    uint32_t serial = 1;
};
Pt5TrackInfo read_pt5_track_info(ByteReader& r);
void write_pt5_track_info(Pt5Sink& out, const Pt5TrackInfo& v);

// ---- REGN (type AREg): regions ------------------------------------------------------------------
struct Pt5Region {
    uint16_t file = 0;          // file number - 1
    std::string name;
    uint32_t start = 0;         // source start
    uint32_t end = 0;           // source end
};
// The count at offset 6 of a REGN, FRGN or MeLc list; then one read per entry.
uint16_t read_pt5_list_count(ByteReader& r);
Pt5Region read_pt5_region(ByteReader& r);
// "REGN" / "FRGN" / "MeLc" heads: the magic, the version word and a count placeholder, whose
// position is returned for the patch.
size_t write_pt5_list_head(Pt5Sink& out, std::string_view magic, uint16_t version);
void write_pt5_region(Pt5Sink& out, const Pt5Region& v);

// ---- FRGN (type XREg): fades --------------------------------------------------------------------
struct Pt5Curve { uint16_t flag = 0; int16_t value = 0; };
enum class Pt5FadeKind : uint16_t { crossfade = 1, fade_out = 2, fade_in = 3 };
struct Pt5Fade {
    std::string name;
    uint32_t length = 0;
    uint16_t kind = 0;          // 3 fade-in, 2 fade-out, 1 crossfade
    uint16_t family = 0;        // the third word of the kind code
    Pt5Curve first, second;
};
Pt5Fade read_pt5_fade(ByteReader& r);
// The kind code follows from `kind` (its family too).
void write_pt5_fade(Pt5Sink& out, const Pt5Fade& v);

// ---- APla: play list ----------------------------------------------------------------------------
struct Pt5PlayEntry {
    uint32_t a = 0, b = 0, c = 0, d = 0;
    uint16_t number = 0;        // region or fade
    uint8_t kind = 0;           // 0 region, 1 fade
    uint8_t mute = 0;
    uint8_t lock = 0;
};
Pt5PlayEntry read_pt5_play_entry(ByteReader& r);
void write_pt5_play_entry(Pt5Sink& out, const Pt5PlayEntry& v);

// ---- AUvl, AUpl, AUmt: automation ----------------------------------------------------------------
enum class Pt5Parameter { volume, pan, mute };
// "DIGIProTVol ", "DIGIProTPanL", "DIGIProTMute".
std::string_view pt5_parameter_id(Pt5Parameter p);
struct Pt5Point { uint32_t position = 0; int32_t value = 0; };
// The parameter id at offset 8 and the point count at 112; the points follow.
struct Pt5AutomationHead { std::string parameter; uint32_t count = 0; };
Pt5AutomationHead read_pt5_automation_head(ByteReader& r);
Pt5Point read_pt5_point(ByteReader& r);
// The head with a point-count placeholder, whose position is returned.
size_t write_pt5_automation_head(Pt5Sink& out, Pt5Parameter p);
void write_pt5_point(Pt5Sink& out, const Pt5Point& v);

// ---- TkSt: track comment -------------------------------------------------------------------------
// `text` is fitted to 31 characters and filled with blanks.
void write_pt5_track_comment(Pt5Sink& out, std::string_view text);
std::string read_pt5_track_comment(ByteReader& r);

// ---- MeLc (type MLc2): markers -------------------------------------------------------------------
struct Pt5Marker { uint16_t number = 0; std::string name; uint32_t position = 0; };
Pt5Marker read_pt5_marker(ByteReader& r);
void write_pt5_marker(Pt5Sink& out, const Pt5Marker& v);

// ---- The Mac OS companion file ---------------------------------------------------------------
// The AppleDouble file for a session: header, Finder information ("PT5S", "PTul") and the
// session bytes as its resource fork at offset 82.
std::string pt5_apple_double(std::string_view session);

}  // namespace rw
