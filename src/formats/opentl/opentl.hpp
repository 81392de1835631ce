#pragma once
// OpenTL: the project of hard-disk recorders of the MX2424 kind. A list file (".tl") holds the
// project settings, the track list and the markers; every track has a track file of its own
// (no extension, or ".trk") with the track's edits and volume automation.
//
// Both kinds of file are text made of entries: KEY(value), KEY{ ... } blocks, "}" and "#" (the
// end; the end of the file counts as "#"). Every entry is read by read_tl_entry, which reads each
// byte once, so a file of any size or shape (a value that never closes, blocks without end) is
// read in one linear pass and ends at the end of its bytes.
//
// Load and Import read the list file, then the track files of the tracks it named; a track file
// is looked for beside the list (and in the folders below it) before the user is asked. The
// writer writes the list file and one track file per selected track into a folder "Track Files"
// beside it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_registry.hpp"
#include "model/records.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "platform/exit_cleanup.hpp"

namespace rw {

struct Session;
struct ListFile;

// ---- Entry points of the command frames -------------------------------------------------------

// Load into the project the frame has just reset. False when the list was refused: a sample-rate
// or frame-rate code the format does not know ("force Samplerate.\r\n", "force Framerate!\r\n";
// the project is then empty).
bool load_opentl_list(Session& session, const ListFile& file);
// Import into the loaded project. False when a rate code was refused or the user answered No to
// "Different samplerate!..."; the project is then as it was.
bool import_opentl_list(Session& session, const ListFile& file);
// Writes the list file and the track files. False when the project's sample rate has no code or
// the user did not let a frame rate other than 24, 25 or 30 fps be set to 25 fps.
bool save_opentl_list(Session& session, const std::string& model_path);
// Does the text look like an OpenTL list (its first keys are OpenTL keys)?
bool looks_like_opentl(std::string_view bytes);

// ---- The syntax ---------------------------------------------------------------------------------

struct TlEntry {
    std::string key;    // "TKNM"; "{" never, "}" and "#" alone
    std::string value;  // the value without its quotes ("_" when empty); "{" when the key opens a block
    bool opens_block() const { return value == "{"; }
    bool ends_block() const { return key == "}" || key == "#"; }
};

// The next entry. Blanks, tabs, CR and LF are skipped; "#" and "}" are returned at once; "{"
// ends the entry with the value "{"; "(" reads the value up to ")" (a ")" inside a value that
// began with a double quote and has not closed it belongs to the value); a run of backslashes in
// a value stands for one; a value in double quotes loses them and an empty value becomes "_".
// The end of the input returns "#", also in the middle of an entry. With the input's UTF-8
// setting on, key and value are decoded from UTF-8.
TlEntry read_tl_entry(TextInput& in);

// Skips a block whose "{" has been read, nested blocks included, up to its matching "}" (or the
// end of the input).
void skip_tl_block(TextInput& in);

// ---- Codes and number forms --------------------------------------------------------------------

// SMRT: 0 = 44056 ... 69 = 96096 Hz; nullopt for a code or rate not in the table.
std::optional<int32_t> tl_sample_rate_of(int64_t code);
std::optional<int32_t> tl_sample_rate_code(int32_t rate);
// FRRT: 0 = 30, 2 = 25, 3 = 24 fps.
std::optional<int32_t> tl_frame_rate_of(int64_t code);
std::optional<int32_t> tl_frame_rate_code(int32_t fps);

// Fade shapes: "1" for -75 or less, "3" for 75 or more, "0" otherwise; read back as -75, 75, 0.
std::string tl_shape_code(int32_t shape);
int32_t tl_shape_of(std::string_view code);

// Clip gain: the factor 10^(dB/20) with six decimals; read as 20 × log10 |factor| in hundredths
// (a factor of 0 counts as 0.00000001).
std::string tl_gain_factor_text(double db);
std::string tl_gain_db_text(std::string_view factor);

// Volume points: the level 10^(dB/40) / 10^(3/20) with twelve decimals; read as
// 40 × log10(1.4125375446227543 × |level|), rounded to four decimals and written with three.
std::string tl_level_text(double db);
std::string tl_level_db_text(std::string_view level);

// A path as the files carry it: every backslash doubled.
std::string tl_double_backslashes(std::string_view path);

// ---- The reader's steps -------------------------------------------------------------------------

struct TlReader {
    Session& session;
    bool importing = false;
    std::string list_path;         // model path of the list file
    std::string found_folders;     // folders where track files were found, ";" between them
    std::string pointed_folder;    // the folder of the track file the user pointed at last
};

// The TKLS block: one track per TRAK block, its track file located (kept in the track's text4).
void read_tl_track_list(TlReader& r, TextInput& in);
// The MKLS block.
void read_tl_markers(TlReader& r, TextInput& in);
// The track files of `first` and the tracks after it.
void read_tl_track_files(TlReader& r, trackliste* first);
// The EDLS block of a track file.
void read_tl_events(TlReader& r, TextInput& in, trackliste& track);
// The GNLS block of a track file.
void read_tl_gain_events(TlReader& r, TextInput& in, trackliste& track);

// ---- The writer's steps -------------------------------------------------------------------------

// The TRAK blocks into the list and one track file per selected track, in `track_folder`, named
// after `list_stem`. Returns the names of the track files that could not be written (empty when
// all were); the paths of those written are added to `written`, and their files to `pending`
// (removed should a signal end the program before the list is written), when these are given.
std::string write_tl_track_files(Session& session, ByteSink& list, const std::string& track_folder,
                                 const std::string& list_stem, std::vector<std::string>* written = nullptr,
                                 PendingFiles* pending = nullptr);
void write_tl_gain_list(Session& session, ByteSink& out, const trackliste& track);
void write_tl_markers(Session& session, ByteSink& out);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo opentl_format();

}  // namespace rw
