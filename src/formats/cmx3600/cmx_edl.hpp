#pragma once
// The CMX 3600 edit decision list: the line list of picture editing that editors hand to sound.
//
// A CMX list knows reels and timecodes, not files, and at most eight audio channels. The reader
// turns every distinct track-type text ("A", "A2", "AA", "NONE" + "AUD 3" ...) into a track,
// dissolves into fades, comments and tape lists into file names, and video events into cycle
// markers. The writer flattens the selected tracks into one time-ordered list with a channel
// code per track.
//
// Reading is one pass over the bytes with two look-aheads that return to where they started (the
// channel line after a NONE event, the second half of a two-line transition) and never look past
// the next event, so a list reads in linear time. Tracks, their last clips and the marker places
// are kept in look-up tables.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/format_registry.hpp"
#include "model/records.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace rw {

struct Options;
struct Session;
struct ListFile;

// ---- Entry points of the command frames -------------------------------------------------------

// The header check that Load and Import run before anything changes: tokens up to "TITLE:" or
// "BLOCK". Refuses through report_io_error with "This is a Samplitude EDL!" or "force CMX EDL
// Header!" and returns false. The Load frame calls it before the project reset.
bool check_cmx_header(Session& session, std::string_view bytes);

// Load into the project the frame has just reset: header check, both rates cleared and asked for
// (false on Cancel), the title, the events, the tape list, the folder search of offline media
// and edit clearing. A break by the user returns true with what was read so far.
bool load_cmx_edl(Session& session, TextInput& in);

// Import into the loaded project: the rate chooser only when the project lacks a rate (its
// answer does not matter), new tracks from import_track_base on, markers flagged `imported`.
bool import_cmx_edl(Session& session, TextInput& in);

// "TITLE: " + project_name, then write_cmx_events. Reads export_media_list (built by the frame).
bool write_cmx_list(Session& session, ByteSink& out);

// The selected tracks (at most eight) flattened into one list of events in time order, each with
// the channel code of its track. A ninth channel is reported ("to many tracks.\r\n"), ends the
// list there and makes the result false: save_cmx_list then writes no file.
bool write_cmx_events(Session& session, ByteSink& out);

// The cycle markers (type "Cycle Marker", length not 0) as a CMX list of video events.
void write_cmx_cycle_markers(Session& session, ByteSink& out);

// Adapters in the shape of the format registry.
bool load_cmx_list(Session& session, const ListFile& file);
bool import_cmx_list(Session& session, const ListFile& file);
bool save_cmx_list(Session& session, const std::string& model_path);
// The cycle-marker list into a file; false (and nothing said) when the file cannot be written.
bool save_cmx_cycle_markers(Session& session, const std::string& model_path);
// Does the text begin like a CMX list (a "TITLE:" or "BLOCK" before anything Samplitude)?
bool looks_like_cmx_edl(std::string_view bytes);

// ---- The reader's parts ------------------------------------------------------------------------

// Where a track's clips and volume points end, so that both are appended without a walk.
struct CmxTrackEnd {
    eventliste* last_clip = nullptr;
    gain_liste* last_point = nullptr;
};

// The reader state shared by the event loop and the tape lists.
struct CmxReader {
    CmxReader(Session& session, TextInput& in, bool importing) : session(session), in(in), importing(importing) {}

    Session& session;
    TextInput& in;
    bool importing = false;
    std::string token;              // the token at hand

    // Rates of the conversions: the project's, or 25 fps and 48000 Hz for a missing one when the
    // reader is tolerant; 0 when unknown (every timecode then reads as 0).
    int64_t rate = 0;
    int64_t fps = 0;
    int64_t samples_per_frame = 0;
    // Subtracted from record times during an Import, so that the list lands where it says.
    int64_t record_shift = 0;

    bool fixreel_seen = false;      // a "FIXREEL:" tape list numbered the reels
    bool first_clip = true;         // the next clip sets project_start
    int64_t empty_source_events = 0;

    std::unordered_map<std::string, trackliste*> track_by_type;
    std::unordered_map<trackliste*, CmxTrackEnd> track_ends;
    // Markers by position, for the insertion in order of position (valid while the list is sorted).
    struct MarkerPlaces;
    MarkerPlaces* marker_places = nullptr;
};

// The event loop from the first token after the title line; ends at the end of the file, at a
// ">>>" or "=>" tape list or at a token beginning with a control character (left in r.token).
void read_cmx_events(CmxReader& r);

// The tape list whose first token is in r.token: one "FIXREEL:" line, or the ">>>" or "=>" list
// after the events. Leaves the token that follows in r.token.
void read_cmx_tape_list(CmxReader& r);

// The "AUDIO GAIN IS value x y timecode" lines from r.token on: volume points of `track`.
void read_cmx_gain_lines(CmxReader& r, trackliste& track);

// Appends a volume point to the track (the tail is remembered per track).
void append_cmx_gain_point(CmxReader& r, trackliste& track, int64_t position, std::string value);

// A reel mapped by a tape list: the first media record named after the reel (as the list gave
// it, or as the reader filed it under "?:\") takes the new name as its path.
void map_cmx_reel(Session& session, const std::string& reel, const std::string& new_name);

// The CMX save's checks after the rates: more than eight selected tracks ("To many tracks
// selected!\r\nCMX allowed 8 tracks maximal.") or none ("No track selected.") are refused in an
// "ERROR" box. When they pass, the options that a CMX list cannot use are cleared before the
// options step: only used files, remove unreferenced media, automation, loaded and imported
// markers, automatic fades, for the save's own run (the command puts them back when it ends).
bool cmx_save_preconditions(Session& session);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo cmx3600_format();

}  // namespace rw
