#pragma once
// Conforming: the media files used on the checked tracks (one row each) are matched against the
// audio files of a folder or of a BWF Viewer CSV list (the candidates), grouped into takes, and
// Apply builds copy tracks whose clips play the found files.
//
// The options are Session::options.conform (the dialog's controls); rows, takes and the work
// state are Session::project.conform; the candidates are Project::conform_media_list.

#include <cstdint>
#include <optional>
#include <string>

#include "model/records.hpp"
#include "platform/volume_table.hpp"

namespace rw {

struct Session;
struct bandliste;
struct takeliste;

// The texts of the steps.
inline constexpr const char* kConformFolderPrompt = "Search matching media of current Tapes:";
inline constexpr const char* kConformOfflineQuestion = "There are files offline!\r\nIgnore it?";
inline constexpr const char* kConformCsvQuestion = "import Audio Meta Data from BWF Viewer csv?\r\n";
inline constexpr const char* kConformQuestionTitle = "RECONFORM";
inline constexpr const char* kConformChecked = "Media files are checked.";
inline constexpr const char* kConformReady = "reconform ready. Press OK ";
inline constexpr const char* kConformNoCopyTrack = "tlauf is NIL in routine SUCHEAUDIO in RECONFORMING";

// Steps 1 and 2 of the "Conforming" command: empties the candidates and rows, resets the
// counters, and adds one row per media file used by the clips of the checked tracks, in order
// of first use. Returns the number of rows (the dialog is shown only when there is one).
int build_conform_rows(Session& session);

// How the locate step gets its candidates.
enum class LocateSource { folder, csv };
enum class LocateResult { done, cancelled };
// The "<=>" button (folder) or F5 (CSV): asks for the folder or the CSV file through the Host
// (unless the caller gives it, a host path), fills the candidates, renames B-rolls and checks
// every highlighted row; enables Apply.
LocateResult locate_candidates(Session& session, LocateSource source,
                               const std::optional<std::string>& given = std::nullopt);

// Steps 5 to 7 of the locate step, once the candidates are there: B-rolls renamed, every
// highlighted row checked, "expand to Tracks:" set, Apply enabled.
void check_highlighted_rows(Session& session);

// Scans `folder` (a model path; its sub-folders too with "look in sub folders") for .WAV, .BWF
// and .AIF files and appends each as a candidate with its keys. `count` is advanced per file.
// False (the reason in the status bar) when the folder cannot be listed.
bool scan_conform_folder(Session& session, const std::string& folder, int32_t& count);

// The conform keys of one candidate (conform_take_key, conform_track_key) from its path, tag,
// tape or time stamp, by the media reference and order of the options. The folder scan and the
// Viewer CSV reader both use it.
void make_conform_keys(Session& session, audioliste& candidate);

// A row's edl_name loses the B-roll sign when a candidate's tape plus the sign equals it.
void rename_b_rolls(Session& session);

// Clears the row's takes and groups the candidates that pass the filters into takes.
void check_conform_row(Session& session, bandliste& row);

// Opens a take for the candidate, or adds the candidate to a take (a copy of it, with its track
// key made unique in the take).
takeliste* new_take(Session& session, bandliste& row, const audioliste& candidate);
void add_to_take(Session& session, bandliste& row, takeliste& take, const audioliste& candidate);

// The "Apply" button: copy tracks for every checked track, clips re-pointed at the takes' files.
// Returns the number of copy tracks kept.
int apply_conform(Session& session);

// The text of a row's column as the dialog shows it (the EDL name, "locate in" as this machine
// names the folder, "Tracks", "Takes", "good Takes", "files in folder").
std::string conform_row_column(const VolumeTable& volumes, const bandliste& row, int column);

}  // namespace rw
