#pragma once
// The one project: its record lists and its global state. A Load resets it and fills it from one
// file; an Import appends to it; a Save writes it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "model/conform_state.hpp"
#include "model/media_index.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"

namespace rw {

class ClipOrder;

struct Project {
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Record lists.
    RecordList<audioliste> media_list;
    RecordList<trackliste> track_list;
    RecordList<markerliste> marker_list;
    RecordList<markerliste> log_messages;       // logged messages; only `name` is used
    RecordList<audioliste> conform_media_list;  // media found for conforming
    RecordList<eventliste> removed_clips;       // copies of clips taken out by edit clearing
    RecordList<audioliste> export_media_list;   // built before a save; kept by the reset

    // Pools behind the per-track lists (clips and automation points are linked from the tracks).
    RecordPool<eventliste> clip_pool;
    std::deque<gain_liste> gain_pool;
    std::deque<pan_liste> pan_pool;
    std::deque<mute_liste> mute_pool;
    std::deque<std::unique_ptr<ClipOrder>> clip_orders;

    // Global state; the comment gives what the reset does when it is not "0 / empty".
    uint8_t project_loaded = 0;
    std::string loaded_file_name;   // kept
    std::string save_file_name;     // kept
    std::string save_base_name;
    std::string project_name;       // kept
    std::string edl_version;
    int32_t project_sample_rate = 0;
    int32_t project_frame_rate = 0;
    int32_t samples_per_frame = 0;
    uint8_t project_bit_depth = 24; // set to 24 when the views are filled
    int64_t project_offset = 0;
    int64_t project_start = 0;
    int64_t project_end = 0;
    int64_t offset_sign = 1;
    std::string upc_ean;
    int32_t track_count = 0, clip_count = 0, marker_count = 0, automation_point_count = 0;
    int32_t selected_track_count = 0;
    int32_t hard_cut_count = 0, fade_in_count = 0, fade_out_count = 0;
    int32_t oversized_fade_count = 0;
    double max_clip_gain_db = 0, max_automation_gain_db = 0;
    int32_t clip_gain_reduce_db = 0, automation_gain_reduce_db = 0;  // taken by the last save
    int32_t online_file_count = 0, offline_file_count = 0, open_file_count = 0, diff_rate_file_count = 0;
    int32_t mono_file_count = 0, stereo_file_count = 0, multi_file_count = 0;
    int32_t wav_count = 0, wav_timestamp_count = 0, aif_count = 0, aif_timestamp_count = 0, other_format_count = 0;
    int64_t project_size_bytes = 0;
    int64_t multichannel_bytes = 0; // kept
    int32_t multichannel_track_count = 0;
    int32_t media_counter = 0;
    int32_t file_index_base = 0;
    int32_t import_file_index_base = 0;
    int32_t import_track_base = 0;
    uint8_t import_mode = 0;
    uint8_t rescan_mode = 0;
    int32_t next_clip_id = 0;       // kept
    int32_t next_unique_id = 300000000;
    int32_t nuendo_time_divisor = 1;
    int64_t current_media_origin = 0;  // kept
    uint8_t resampled_clips = 0;
    uint8_t show_timecode = 1;
    // Separators of the long timecode form (set by the formats that use it).
    char tc_frame_separator = ':';
    char tc_sample_separator = '.';

    // Work values of the format readers that the reset clears (AES31 reader and others).
    int64_t reader_source_offset = 0;
    int64_t reader_destination_start = 0;
    std::string reader_offset_text;

    // Per-track ordering index of insert_clip_sorted (see clip_order.hpp).
    ClipOrder& clip_order(trackliste* track);

    // --- Media registration and export list (media/media_registry, media/export_list) ---
    // Sum of the file_size of the export_media_list records (build_export_media_list).
    int64_t export_size_bytes = 0;
    // Look-ups into media_list, export_media_list and the other media lists; a cache that
    // follows the lists (see media_index.hpp for what must be announced). The reset clears it.
    mutable MediaIndex media_index;
    // --- end media registration ---

    // Conforming: rows, takes and work state (conform/). The reset leaves them alone.
    ConformState conform;
};

}  // namespace rw
