#pragma once
// The four pages of the main window ("Info", "File view", "Track view", "Marker view") as plain
// data. The core computes every label, row and enabled state here; the desktop program only puts
// them into its widgets and the command line prints them, so both show the same project.
//
// Texts are model text (UTF-8), like everything in the project.
//
// A front end keeps one ProjectViews for its main window. fill_views and reset_views are the
// whole refresh after a command; the per-page functions (info_page, file_rows, ...) compute one
// page without side effects, so that a window can refresh a single page cheaply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/offset_entries.hpp"
#include "model/records.hpp"
#include "model/timecode.hpp"

namespace rw {

struct Project;
struct ProjectViews;
struct Session;

// ---------------------------------------------------------------------------------------------
// Fixed captions and hints of the pages.

namespace view_text {
inline constexpr std::string_view unfilled = "...";  // every Info value until the page is filled
inline constexpr std::string_view page_hint = "press I, F, T or M  for showing";
inline constexpr std::string_view file_list_hint =
    "All Medias in this project. If you see a ? then this file is offline.";
inline constexpr std::string_view track_list_hint =
    "Check the tracks to save or conform them. Click the tracks to see all clips of them.";
inline constexpr std::string_view clip_list_hint = "Informations of all clips in this track";
inline constexpr std::string_view automation_list_hint = "Informations of all automation datas in this track";
inline constexpr std::string_view bit_rate_hint = "set the Project Bit rate for ProTools 5 etc.";
inline constexpr std::string_view session_start_note = "only for Formats with explicit Project/Session start offset";
inline constexpr std::string_view session_start_hint = "set the Session start in PT, AES31, OpenTL";
inline constexpr std::string_view select_all_tracks_button = "select all tracks";
inline constexpr std::string_view select_no_track_button = "select non track";
inline constexpr std::string_view show_samples_caption = "Sample values";  // while timecode is shown
inline constexpr std::string_view show_timecode_caption = "TC values";     // while sample counts are shown
}  // namespace view_text

enum class Page { info, files, tracks, markers };

// "Info", "File view", "Track view", "Marker view".
std::string_view page_caption(Page page);
// The page a key switches to: 'I', 'F', 'T', 'M' (either case); false for any other key.
bool page_for_key(char key, Page& page);

// ---------------------------------------------------------------------------------------------
// Info page.

struct InfoPage {
    std::string file_name;             // "File name:"
    std::string project_name;          // "Project name:"
    std::string edl_version;           // "EDL version:"
    std::string sample_rate;           // "Samplerate:"
    std::string frame_rate;            // "Frameerate:"
    std::string project_start;         // "Project start:"
    std::string project_end;           // "Project end:"
    std::string included_marker;       // "Included marker:"
    std::string automation_data;       // "Automation data:"
    std::string tracks;                // "Tracks:"
    std::string clips;                 // "Clips:"
    std::string audiofiles_online;     // "Audiofiles online:"
    std::string fileformat_online;     // "Fileformat online:"
    std::string files_div_samplerate;  // "Files with div. fS:"
    std::string files_offline;         // "Files offline:"
    std::string hard_cuts;             // "Hard cuts:"
    std::string fade_ins;              // "Fade ins:"
    std::string fade_outs;             // "Fade outs:"
    std::string oversized_fades;       // "Oversized fades:"
    std::string max_clip_gain;         // "Maximal Clip Gain:"
    std::string max_automation_gain;   // "Maximal Autmation:"
    std::string upc_ean;               // "UPC/EAN:"
    std::string project_size;          // "Project Size:"
    std::string offset_sign;           // label VorzeichenOffset ("+" or "-") beside ...
    std::string project_offset;        // ... the edit ProjectOffset ("Project Offset:")
    std::string session_start;         // edit SessionStart ("Set Project Start:")
    std::string bit_rate;              // combo box SelectBitRate ("Bitrate:"), items "16" and "24"

    // The look before the first fill and after a reset: "..." everywhere, times at zero.
    static InfoPage unfilled();
};

// The Info page of the current project. Reads the counters as they are; fill_views recounts the
// media states and the selected tracks first. `file_name` is loaded_file_name; keeping the first
// list's name during an Import is fill_views' business. `bit_rate` is "24".
InfoPage info_page(Session& session);

// Recomputes the Info labels of `views` from the counters as they are, keeping what the page
// itself holds: the file name while import_mode is set, and the bit-depth box text.
void refresh_info_page(Session& session, ProjectViews& views);

// (caption, value) in page order, for printing: the 23 labels, then "Project Offset:" (sign and
// edit), "Set Project Start:" and "Bitrate:".
std::vector<std::pair<std::string, std::string>> info_fields(const InfoPage& info);

// Puts what an offset or session-start entry returns (timecode.hpp) into the page.
void show_offset(InfoPage& info, const OffsetDisplay& display);

// ---------------------------------------------------------------------------------------------
// Lists. Every row is its cells in column order; cells[0] is the row caption.

struct ViewRow {
    std::vector<std::string> cells;
    std::string hint;      // clip rows: the clip's full source path as the user finds it (the clip hint)
    bool checked = false;  // track rows: the check box
};

// Column positions of the lists.
namespace file_col {
enum : std::size_t {
    file_name, path, path_in_list, online, references, aes31_tape, min_rec_in, max_rec_out,
    typ, size, channels, sample_rate, bits, length, time_stamp, bwf_date, bwf_time,
    user_bits, scene, take, tape, speed, tag, originator, reference, sequoia_take_id,
    nuendo_id, index, count
};
}
namespace track_col {
enum : std::size_t { name, solo, mute, index, count };
}
namespace clip_col {
enum : std::size_t {
    name, time_in, time_out, gain, fade_in, fade_in_curve, fade_in_shape, fade_out, fade_out_curve,
    fade_out_shape, muted, locked, source_file, orig_source, resample, rec_in, rec_out, count
};
}
namespace automation_col {
enum : std::size_t { kind, value, time, count };
}
namespace marker_col {
enum : std::size_t { index, nuendo_index, status, time, time_out, length, name, isrc, count };
}

// Column captions in order.
const std::vector<std::string>& file_columns();
const std::vector<std::string>& track_columns();
const std::vector<std::string>& clip_columns();
const std::vector<std::string>& automation_columns();
const std::vector<std::string>& marker_columns();

// One row per media record of media_list, in list order. An offline file (while dummy audio is
// not in use) shows "no" and "?" in the 18 columns from "Typ" to "Sequoia Take ID".
std::vector<ViewRow> file_rows(const Session& session);
// One row per track, in list order; the box is checked for a selected track.
std::vector<ViewRow> track_rows(const Project& project);
// The clips of one track in list order; times as timecode or sample counts by show_timecode.
std::vector<ViewRow> clip_rows(const Project& project, const trackliste& track);
// The track's volume, pan and mute points merged by position (ties: volume, pan, mute).
std::vector<ViewRow> automation_rows(const Project& project, const trackliste& track);
// One row per marker, in list order.
std::vector<ViewRow> marker_rows(const Project& project);

// The word of a fade's curve in the clip list: "lin", "exp", "log", "cos", "sin" or "other".
std::string curve_word(uint32_t fade_length, std::string_view curve, int32_t shape);
// "488 kB" below 1048576 bytes, else whole megabytes: "2 MB".
std::string file_size_text(int64_t bytes);

// Sorts rows by one column, without regard to case (compare_model_text_nocase), or by the integer
// value of the texts with `numeric`. Rows that compare equal keep their order.
void sort_rows(std::vector<ViewRow>& rows, std::size_t column, bool ascending, bool numeric = false);

// ---------------------------------------------------------------------------------------------
// Enabled states.

// Controls of the main window.
struct WindowControls {
    bool info_labels = false;              // every Info label and Project_Size
    bool bit_rate_box = false;             // SelectBitRate
    bool offset_edits = false;             // ProjectOffset and SessionStart
    bool show_value_button = false;        // SelectShowValue
    bool save_items = false;               // the seven Save items
    bool export_items = false;             // the four Export items
    bool import_items = false;             // the Import items, ImportNuendoArrangement included
    bool save_log_file = true;             // "Save Log File"
    bool conforming = false;               // "Conforming"
    bool track_selection_buttons = false;  // "select all tracks", "select non track"
    bool offline_search = false;           // the two offline-search buttons and "look in sub folders"
    bool main_window = true;
};

// Controls of the preferences dialog that the views switch (their checked states are the options).
struct PreferenceControls {
    bool use_dummy_audio = false;          // Use_DummyAudio
    bool split_stereo_files = false;       // SplitStereoFiles
    bool convert_bit_rate = false;         // ConvertBitRate
    bool copy_all_audio = false;           // copyallaudiotosubfolder
    bool use_existing_audio = false;       // UseExistingAudioFiles
    bool space_labels = false;             // NoTrackAdded, needsMBadditional
    bool rename_group = false;             // rename_activate, ClipName, ClipFileName, FileClipName,
                                           // NewAudioFileName, Edit_NewAudioFileName
    bool extension_group = false;          // NoChangeOfExt, WAVtoBWF, BWFtoWAV
    bool rename_checked = false;           // rename_activate shows opt_rename_active
};

// ---------------------------------------------------------------------------------------------
// The whole main window.

enum class ViewList { files, clips, automation, markers };

struct ProjectViews {
    Page page = Page::info;
    InfoPage info = InfoPage::unfilled();
    std::vector<ViewRow> files;
    std::vector<ViewRow> tracks;
    int shown_track_row = 0;               // 1-based row of `tracks` whose clips are shown; 0 none
    std::string focused_trackname;         // label above the clip list
    std::vector<ViewRow> clips;            // of the shown track
    std::vector<ViewRow> automation;       // of the shown track
    std::vector<ViewRow> markers;
    std::string clip_list_hint{view_text::clip_list_hint};
    std::string show_value_caption{view_text::show_samples_caption};
    WindowControls controls;
    PreferenceControls preferences;
    // The offline search runs; page changes are refused.
    bool busy = false;
    // Direction of the last column sort, one flag for all lists; the next sort goes the other way.
    bool last_sort_ascending = false;
};

// The refresh after a Load, Import, conforming or media re-read: recounts the media states and the
// selected tracks, fills every page, enables the controls, sets project_loaded = 1,
// project_bit_depth = 24, resets the export-audio options of the preferences, clears
// break_requested and shows the resampling warning. While import_mode is set the Info page keeps
// the file name it shows.
void fill_views(Session& session, ProjectViews& views);

// Disables and clears everything (at start-up and in every Load after the project reset):
// project_loaded = 0, opt_rename_active = 0, dummy audio off, page "Info", third status panel empty.
void reset_views(Session& session, ProjectViews& views);

// Shows the track of a row of the track list (1-based): its clips and automation, then copies
// the check boxes into the tracks' `selected` flags.
void fill_track_page(Session& session, ProjectViews& views, int row);

// Copies the check boxes of the track list into the tracks' `selected` flags (row i to the i-th
// track).
void read_track_checks(Session& session, const ProjectViews& views);

// "select all tracks" (true) and "select non track" (false).
void select_all_tracks(Session& session, ProjectViews& views, bool selected);

// SelectShowValue: switches the clip and automation lists between timecode and sample counts.
void toggle_time_display(Session& session, ProjectViews& views);

// An item of SelectBitRate (16 or 24): project_bit_depth and the box text ("16 Bit").
void choose_bit_depth(Session& session, ProjectViews& views, int bits);

// A click on a column header of one of the sortable lists: sorts it by that column in the
// direction opposite to the last sort of any list.
void sort_list(ProjectViews& views, ViewList list, std::size_t column);

// A click on a clip row: the clip list's hint becomes that clip's full source path.
void show_clip_hint(ProjectViews& views, std::size_t clip_row);

// Switches the page. Refused (false) while `busy`. Leaving the Info page of a loaded project
// without rates reports "ERROR force samplerate!\r\n" or "ERROR force framerate!\r\n"; showing it
// copies the track checks and refreshes "Tracks:".
bool change_page(Session& session, ProjectViews& views, Page page);

// Whether a menu item (by its component name, "SaveCMX1", "ImportOpenTL" ...) is enabled.
bool menu_item_enabled(const ProjectViews& views, std::string_view component);

// ---------------------------------------------------------------------------------------------
// Plain-text rendering for a terminal: aligned tables, model text.

std::string render_info(const ProjectViews& views);
std::string render_files(const ProjectViews& views);
// The track list, then every track with its clips and automation at the current time display.
std::string render_tracks(const Project& project, const ProjectViews& views);
std::string render_markers(const ProjectViews& views);

// Columns aligned by their widest cell, two blanks apart, trailing blanks dropped; each line
// begins with `indent`.
std::string render_table(const std::vector<std::string>& captions, const std::vector<ViewRow>& rows,
                         std::string_view indent = "");

}  // namespace rw
