#pragma once
// The text edit list of the Vegas editor (".txt"): one header line naming the columns, then one
// line per event with ";" between the fields and every time in milliseconds.
//
// The reader makes one track per Vegas track and media type ("Track 0 AUDIO", "Track 0 VIDEO")
// and one clip per event, appended in the order of the file. It reads the file line by line:
// an event never takes fields from the next line, so a short line leaves its missing fields
// empty (numbers 0) and the next event starts on the next line.
//
// Milliseconds become samples at the rate of the clip's own media file (the project rate when
// the file has none: offline, video). The writer converts at that same rate, so a list read back
// keeps every position to the sample.

#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace rw {

struct Session;
struct ListFile;

// The column names the writer puts on the first line.
extern const std::string_view vegas_header_line;
// What the reader requires at the start of the first line (its first 34 characters).
extern const std::string_view vegas_header_start;

// Load into the project the frame has just reset: project name, the rate chooser for both rates
// (false on Cancel), the header check ("force Vegas EDL Header!", false) and the events. A break
// by the user returns true with what was read so far; the frame looks at break_requested.
bool load_vegas_edl(Session& session, std::string_view bytes, const std::string& list_path);

// The events after the header line: `bytes` starts at the first event line.
void read_vegas_events(Session& session, std::string_view bytes);

// One line per clip of the selected tracks, numbered from 1. Reads export_media_list (built by
// the frame) for each clip's path, media type and rate.
void write_vegas_events(Session& session, ByteSink& out);
// The header line, then write_vegas_events.
void write_vegas_edl(Session& session, ByteSink& out);

// Adapters in the shape of the format registry.
bool load_vegas_list(Session& session, const ListFile& file);
bool save_vegas_list(Session& session, const std::string& model_path);
bool looks_like_vegas_edl(std::string_view bytes);

// The curve codes of a fade for the writer: CurveIn, CurveInR, CurveOut, CurveOutR by the curve
// type and the shape of the fade (fade-in codes use the fade-in shape, fade-out codes the
// fade-out shape).
struct VegasCurveCodes {
    int curve;    // CurveIn or CurveOut
    int second;   // CurveInR or CurveOutR
};
VegasCurveCodes vegas_fade_in_codes(const std::string& curve_type, int shape);
VegasCurveCodes vegas_fade_out_codes(const std::string& curve_type, int shape);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo vegas_format();

}  // namespace rw
