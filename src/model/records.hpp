#pragma once
// The record kinds of the project. Records are plain structs linked by `next` into singly linked
// lists that are appended at the tail; the Project owns every record (records are never freed one
// by one: the reset drops them all at once).

#include <cstdint>
#include <string>

namespace rw {

// One media file the project refers to.
struct audioliste {
    audioliste* next = nullptr;
    std::string file_path;        // path used to open the file now (Windows form, code-page text)
    std::string orig_file_path;   // path as the list file gave it
    uint8_t offline = 0;
    int64_t file_index = 0;
    int64_t orig_file_index = 0;
    uint8_t multichannel = 0;
    int64_t file_size = 0;
    uint8_t channels = 0;
    uint8_t split_mark = 0;
    int64_t next_channel_file_index = 0;  // after a split into mono files: file holding the next channel
    std::string volume_serial;
    std::string volume_file_system;
    std::string volume_label;
    uint8_t file_format = 0;      // 1 RIFF WAVE, 2 AIFF, other unknown
    int32_t sample_rate = 0;
    int32_t bits = 0;
    int64_t length = 0;           // sample frames at the file's own rate
    int64_t source_origin = 0;
    std::string user_bits, scene, take, tape, speed, tag;
    std::string notes;
    std::string channel_names;    // each name ended by '~'
    std::string originator, originator_reference;
    int64_t time_reference = 0;   // samples since midnight
    std::string origination_date, origination_time;
    int64_t min_rec_in = 0;
    int64_t max_rec_out = 0;
    int64_t data_offset = 0;
    std::string aes31_tape;
    std::string conform_track_key, conform_take_key;
    std::string sequoia_take_id;
    int32_t reference_count = 0;
    std::string coding_history;
    std::string media_type;       // "AUDIO" or "VIDEO"
    std::string nuendo_id_text;
    int64_t nuendo_id = 0;
    int64_t nuendo_file_id = 0;
};

// One clip on a track.
struct eventliste {
    eventliste* next = nullptr;
    eventliste* prev = nullptr;   // the clip behind which this one was inserted when it was read
    int64_t source_index = 0;
    int64_t orig_source_index = 0;
    int32_t clip_id = 0;
    uint8_t multichannel = 0;
    std::string name;
    std::string orig_name;
    std::string fade_in_curve;    // "\"*default\"" or "\"*default2\""
    std::string fade_out_curve;
    std::string gain_db;          // "0.00"; empty means 0 dB
    std::string muted;            // "1" muted
    std::string locked;           // "1" locked
    std::string note;
    uint32_t fade_in = 0;
    uint32_t fade_out = 0;
    int32_t fade_in_shape = 0;
    int32_t fade_out_shape = 0;
    int64_t play_in = 0;
    int64_t play_out = 0;
    int64_t rec_in = 0;
    int64_t rec_out = 0;
    std::string source_volume_serial, source_volume_label, source_volume_id;
    std::string source_path;
    std::string orig_source;
    uint8_t in_use = 0;
    int64_t nuendo_fade_in_ref = 0, nuendo_fade_out_ref = 0;
    int64_t nuendo_event_id = 0;
    int64_t nuendo_clip_ref = 0;
};

// Volume, pan and mute automation points share one shape; each kind has its own list.
enum class PointKind { gain, pan, mute };
template <PointKind K>
struct point_record {
    point_record* next = nullptr;
    int64_t position = 0;         // timeline, without the project offset
    std::string value;            // dB for gain, the pan value, the mute state
};
using gain_liste = point_record<PointKind::gain>;
using pan_liste = point_record<PointKind::pan>;
using mute_liste = point_record<PointKind::mute>;

// One marker, cue or range; the same kind carries the message log (only `name` is used there).
struct markerliste {
    markerliste* next = nullptr;
    int64_t position = 0;
    int64_t length = 0;
    std::string name;
    std::string text_a, text_b, text_c;
    std::string marker_type;
    std::string isrc;
    int32_t marker_index = 0;
    int32_t nuendo_index = 0;
    uint8_t imported = 0;
};

class ClipOrder;  // model/clip_order.hpp

// One track.
struct trackliste {
    trackliste* next = nullptr;
    eventliste* clips = nullptr;
    mute_liste* mute_points = nullptr;
    gain_liste* gain_points = nullptr;
    pan_liste* pan_points = nullptr;
    int32_t track_index = 0;
    int32_t track_number = 0;
    uint32_t export_number = 0;
    std::string name;
    std::string text2, text3, text4;
    uint8_t has_multichannel = 0;
    uint8_t selected = 0;
    uint8_t mute = 0;
    uint8_t solo = 0;

    // Look-up index of `insert_clip_sorted`; owned by the Project.
    ClipOrder* clip_order = nullptr;
};

// Walks a linked list: for (auto* c : each(track->clips)) ...
template <class T>
struct ListRange {
    T* head;
    struct iterator {
        T* p;
        T* operator*() const { return p; }
        iterator& operator++() { p = p->next; return *this; }
        bool operator!=(const iterator& o) const { return p != o.p; }
    };
    iterator begin() const { return {head}; }
    iterator end() const { return {nullptr}; }
};
template <class T>
ListRange<T> each(T* head) { return {head}; }

}  // namespace rw
