#pragma once
// The Samplitude/Sequoia EDL: a line-oriented text list with a header, a source table, one clip
// table per track, volume and pan curves per track and a marker list.
//
// Reading goes through the shared token and line readers (a token ends at a blank, a line at
// LF; both end at a TAB as well), so it follows their stopping rules byte for byte. It is one
// pass over the bytes: each record is read once, clips go in through insert_clip_sorted and
// media through the indexed registry, so a list of 100 000 clips reads in linear time.
//
// Load and Import refuse a file through report_io_error and return false; the frame then ends
// the command. The writer works on the project's clips in place (fades, cuts, defaults), so a
// second save starts from the adjusted clips.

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

// Load into the project the frame has just reset. Switches UTF-8 decoding off (the option keeps
// that until the preferences dialog is next confirmed), asks for the frame rate alone, reads the
// header and then the whole list. False when the user cancelled the rate chooser or the file was
// refused (the reader has said why: "This is a CMX EDL!", "force Samplitude EDL Header!",
// "force Samplerate.\r\n"). A break by the user returns true with what was read so far; the frame
// looks at break_requested.
bool load_samplitude_edl(Session& session, TextInput& in);

// Import into the loaded project: media, tracks, clips, curves and markers are appended, the
// indexes of the imported list follow the project's. False when the file was refused or the user
// answered No to "Different samplerate!...". Uses the input's UTF-8 setting as the frame made it.
bool import_samplitude_edl(Session& session, TextInput& in);

// Writes the whole list; `version15` writes version 1.5 (no software lines, no media types).
// Reads export_media_list (built by the frame) and clip_gain_reduce_db /
// automation_gain_reduce_db; changes the clips of the project as the format needs.
void write_samplitude_edl(Session& session, ByteSink& out, bool version15);

// Adapters in the shape of the format registry: the list file's bytes in, and the writer into a
// file through a temporary name (never over the input: the frame checks that). The save takes
// the version from options.save_as_version15 and reports a failed write through
// report_io_error.
bool load_samplitude_list(Session& session, const ListFile& file);
bool import_samplitude_list(Session& session, const ListFile& file);
bool save_samplitude_list(Session& session, const std::string& model_path);
// Does the text begin like a Samplitude EDL?
bool looks_like_samplitude_edl(std::string_view bytes);

// ---- The reader's steps, shared by Load and Import --------------------------------------------

// The reader state: the input and the current line or token.
struct SamplitudeReader {
    Session& session;
    TextInput& in;
    bool importing = false;
    std::string line;
};

// Load: frame-rate question, line 1, title and rate, up to "Source Table Entries: ".
bool read_samplitude_header(SamplitudeReader& r);
// Import: line 1, the rate line and the rate question, up to "Source Table Entries:".
bool read_samplitude_import_header(SamplitudeReader& r);
// The source table up to its empty line (or a "Track" line).
void read_source_table(SamplitudeReader& r);
// Every track: headers and clip tables, up to the curves, the markers or the end.
void read_tracks(SamplitudeReader& r);
// One track from its header line (r.line); its clip table follows.
trackliste* read_track(SamplitudeReader& r);
// The clip table of `track`; ends with r.line holding what ended it.
void read_clip_table(SamplitudeReader& r, trackliste& track);
// Volume and pan curves of the tracks read by this Load or Import.
void read_curves(SamplitudeReader& r);
// The marker list, when r.line is its "Markerlist" line.
void read_markers(SamplitudeReader& r);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo samplitude_edl_format();

}  // namespace rw
