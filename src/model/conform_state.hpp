#pragma once
// The records and work state of conforming: one row (`bandliste`) per media file used on the
// checked tracks, each with its takes (`takeliste`), whose files are copies of candidate
// records. The candidates themselves are Project::conform_media_list. Rows live from one opening
// of the conforming dialog to the next; the project reset leaves them alone.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/record_list.hpp"
#include "model/records.hpp"

namespace rw {

// One take of a row: the files recorded together.
struct takeliste {
    takeliste* next = nullptr;
    audioliste* media = nullptr;  // head of the take's files (copies of candidates)
    std::string take_name;        // the take key of the file that opened the take
    int32_t file_count = 0;
    int64_t take_start = 0;       // smallest time_reference of its files
    int64_t take_end = 0;         // largest time_reference + length of its files
    bool has_span = false;        // false until the first file gave the span
};

// One row of the dialog's list: a media file used by clips of the checked tracks.
struct bandliste {
    bandliste* next = nullptr;
    takeliste* takes = nullptr;
    int64_t source_index = 0;
    int32_t files_in_folder = 0;  // "files in folder"
    int32_t take_count = 0;       // "Takes"
    int32_t good_take_count = 0;  // "good Takes": clips re-pointed by Apply
    std::string locate_in;        // "locate in"
    int32_t row_track_count = 0;  // "Tracks"
    int64_t row_number = 0;
    std::string edl_name;         // file name of the row's media; the matching name
    std::string edl_tape;
    int64_t min_rec_in = 0, max_rec_out = 0;
    int64_t time_reference = 0;
    bool highlighted = true;      // selected in the dialog's list: locate works on these rows
};

// The work state of conforming.
struct ConformState {
    RecordList<bandliste> conform_rows;
    std::deque<takeliste> take_pool;   // takes of all rows (records are never freed one by one)
    std::deque<audioliste> file_pool;  // the files of the takes
    bool conform_offline_present = false;
    std::string conform_locate_folder; // last folder searched (model path)
    int32_t conform_candidate_count = 0;
    bool conform_csv_import = false;   // the locate step reads a BWF Viewer CSV (F5)
    std::vector<std::string> conform_track_keys;  // distinct track keys, at most 256
    int32_t conform_found_tracks = 0;  // the largest track count found over all rows
    int32_t conform_max_tracks = 0;    // the track count Apply expands to
    bool conform_replace_files = false;
    std::string conform_saved_track_count = "0";  // "expand to Tracks:" before an option overwrote it
    bool apply_enabled = false;        // the Apply button
    std::string close_caption = "Cancel";  // the dialog's close button: "OK" after Apply
};

}  // namespace rw
