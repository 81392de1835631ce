#pragma once
// The Steinberg Nuendo/Cubase "XML Track Archive" (".xml"): tracks with their audio events, fades
// and gains, the audio clips and files the events use, volume and pan automation and a marker
// track.
//
// The writer puts every element on a line of its own (write_line, three blanks per level) and
// every text as UTF-8, as the declaration says; names and paths are written with the five XML
// entities, so that names holding '&', '<' or quotes still give a well-formed document.
//
// The reader is not a general XML parser: it reads the file as a stream of tags (read_until '>'),
// recognises an element by the text at the start of its start tag, takes attribute values by
// name and skips every element it does not know to its matching end tag, without recursion, so
// that any nesting depth is safe. Entities and numeric character references in values are turned
// back into characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_registry.hpp"
#include "model/records.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace rw {

struct Session;
struct ListFile;

// ---- Entry points of the command frames -------------------------------------------------------

// Reads an archive into the project the frame has just reset, runs edit clearing and maps the
// clips onto their audio segments. False when the file was refused (no <tracklist>, a sample
// size, sample rate or frame type the program does not take); the reader has reported it.
bool load_nuendo_xml(Session& session, std::string_view bytes);

// Writes the archive into `out`. `frame_code` is the FrameType to write (see nuendo_frame_code).
// Changes the model where the format needs it (automatic fades, names of unnamed markers).
void write_nuendo_xml(Session& session, ByteSink& out, int32_t frame_code);

// The FrameType of a project frame rate: 2 for 24, 3 for 25, 1 for 30 fps; 0 for any other.
int32_t nuendo_frame_code(int32_t frame_rate);

// Adapters in the shape of the format registry. The save asks "convert to 25 fps" for a frame
// rate the format has no code for; No writes nothing and returns false.
bool load_nuendo_xml_list(Session& session, const ListFile& file);
bool save_nuendo_xml_list(Session& session, const std::string& model_path);
bool looks_like_nuendo_xml(std::string_view bytes);

// The two warnings of a finished Load (oversized fades, clips removed by edit clearing), shown
// after the views are filled.
void nuendo_xml_load_notices(Session& session);
// The last word of a finished Save.
void nuendo_xml_save_notice(Session& session);

// ---- Pieces shared by the reader, the writer and their tests ------------------------------------

// The number forms of the archive.
// F15: 15 digits after the point, right-aligned in 18 characters (" 1.500000000000000").
std::string nuendo_f15(double value);
// E7: 15 characters, blank or '-', d.dddddd, 'E', sign, four exponent digits (" 7.890866E-0001").
std::string nuendo_e7(double value);
// G17: at most 17 significant digits, trailing zeros removed; exponent form below 0.00001.
std::string nuendo_g17(double value);

// Text values: '&', '<', '>', '"' and '\'' as the five entities, and control characters that XML
// cannot hold as '_' (TAB, LF and CR as character references).
std::string xml_escape(std::string_view text);
// The reverse for values read back: the five entities and numeric character references become
// characters; with `utf8` the value is read as UTF-8 (a run that is not UTF-8 is read as
// Windows-1252), without it as Windows-1252. The result is model text.
std::string xml_unescape(std::string_view value, bool utf8);

// Volume automation: dB to the archive's 0..1 fader value and back (the three laws).
double nuendo_volume_value(double db);
double nuendo_volume_db(double value);

// The Y of a fade curve at x (0.25, 0.5, 0.75) for a curve type and percentage.
double nuendo_fade_y(const std::string& curve, int32_t percent, double x);

// The curve of a fade read back from its points: length, percentage and (for a bent curve of the
// second type) the curve type "\"*default2\"" (otherwise `curve` is left alone).
struct FadePoint {
    double x = 0;
    double y = 0;
};
struct FadeReadBack {
    int64_t length = 0;
    int32_t percent = 0;
};
FadeReadBack nuendo_fade_from_points(const std::vector<FadePoint>& points, bool fade_in, std::string& curve);

// A number rounded to two decimals with '.' ("-7.00").
std::string nuendo_two_decimals(double value);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo nuendo_xml_format();

}  // namespace rw
