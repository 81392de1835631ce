#pragma once
// The AES31 audio decision list (".adl"): the AES31-3 text list with the Steinberg marker section
// "<NUENDO_CUELIST>" and the SADIE automation sections "<FADER_LIST>", "<MUTE_LIST>" and
// "<PAN_LIST>".
//
// Positions and lengths are AES timecodes, "hh?mm?ss?ff!ssss": the frame separator codes the
// frame rate and the sample separator the sample rate. The reader takes a timecode apart by
// character position and ignores the separators, so lists of other workstations read whatever
// they put there.
//
// The reader is token based (read_word: blanks end a token, a quoted token runs to the end of
// its line, "/* */" comments are skipped), so it takes one-line and multi-line layouts alike.
// It walks the file once, except for the track pre-pass of the event list, which walks the
// entries once more to give every destination channel a track before the clips are read.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "model/records.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace rw {

struct Session;
struct ListFile;

// ---- Entry points of the command frames -------------------------------------------------------

// Load into the project the frame has just reset. False when the file was refused (a sample or
// frame rate the format does not know; the reader has reported it). A break by the user returns
// true with what was read so far.
bool load_aes31_adl(Session& session, TextInput& in);
// Import into the loaded project: media, tracks, clips and markers are appended (automation is
// not imported). False when the file was refused or the user answered No to "Different
// samplerate!...".
bool import_aes31_adl(Session& session, TextInput& in);

// Writes the whole list. Refuses (false, nothing written) when the project's sample or frame
// rate has no AES separator: "force Samplerate.\r\n" / "force framerate.\r\n" are reported and
// the rate is cleared. Reads export_media_list (built by the frame) and the gain reductions;
// changes the project where the format needs it (automatic fades, crossfade notes, names of
// unnamed markers).
bool write_aes31_adl(Session& session, ByteSink& out);

// Adapters in the shape of the format registry.
bool load_aes31_list(Session& session, const ListFile& file);
bool import_aes31_list(Session& session, const ListFile& file);
bool save_aes31_list(Session& session, const std::string& model_path);
// Does the text begin like an ADL (its first word "<ADL>")?
bool looks_like_aes31_adl(std::string_view bytes);

// ---- The writer's sections, in the order of the file -------------------------------------------

void write_aes_track_list(Session& session, ByteSink& out);
void write_aes_source_index(Session& session, ByteSink& out);
void write_aes_event_list(Session& session, ByteSink& out);
void write_aes_cue_list(Session& session, ByteSink& out);
void write_aes_fader_list(Session& session, ByteSink& out);
void write_aes_mute_list(Session& session, ByteSink& out);
void write_aes_pan_list(Session& session, ByteSink& out);

// ---- The reader's sections; each reads from after its opening tag and returns the token that
// ended it (its closing tag, the next section's tag, or empty at the end of the file) ----------

struct AesReader {
    Session& session;
    TextInput& in;
    bool importing = false;
};

std::string read_aes_track_list(AesReader& r);
std::string read_aes_source_index(AesReader& r);
// The track pre-pass: every destination channel of the entries gets a track; the read position
// is where it was.
void scan_aes_entry_tracks(AesReader& r);
std::string read_aes_event_list(AesReader& r);
std::string read_aes_cue_list(AesReader& r);
enum class AesPointKind { fader, pan, mute };
std::string read_aes_points(AesReader& r, AesPointKind kind);

// ---- Pieces shared by the reader, the writer and their tests ------------------------------------

// The separators of the AES timecode; 0 for a rate the format cannot code.
char aes_frame_separator(int32_t frame_rate);
char aes_sample_separator(int32_t sample_rate);

// The fade text after the length: "LIN _ _ _" or a CURVE with three levels (dB along the fade).
std::string aes_fade_curve_text(bool fade_in, const std::string& curve, int32_t shape);

// Shape and curve type of a fade from the three CURVE levels as the fade-in runs (for a
// fade-out, pass them mirrored). `curve` is left as it is unless the levels call for
// "\"*default2\"".
int32_t aes_fade_shape(double a, double b, double c, std::string& curve);

// A gain in dB rounded to hundredths (halves to even), two decimals, right-aligned in ten.
std::string aes_gain_text(double db);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo aes31_format();

}  // namespace rw
