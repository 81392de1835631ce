#pragma once
// The reader of the Nuendo XML track archive and the tables it keeps for one load: the audio clips
// with their segments and the audio files with their path objects. Shared by the reading itself
// (nuendo_xml_reader.cpp) and the mapping of the events onto their segments
// (nuendo_xml_segments.cpp); nothing outside the format uses it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records.hpp"
#include "model/text_input.hpp"

namespace rw {

struct Session;
struct Project;

class NuendoXmlReader {
public:
    NuendoXmlReader(Session& session, std::string_view bytes);
    // The whole load: header, body, edit clearing, segments. False when the file was refused.
    bool run();

private:
    enum class EventKind { audio, part, video };

    // One piece of an audio clip: `length` samples of the stream from `start` on, placed at
    // `offset` in the clip's own time.
    struct Segment {
        int64_t stream_id = 0;  // the AudioFile ID
        int64_t path_id = 0;    // the ID of that file's path object; 0 when the file is unknown
        int64_t offset = 0;
        int64_t start = 0;
        int64_t length = 0;
    };
    struct ClipEntry {
        int64_t clip_id = 0;
        int64_t path_id = 0;
        std::vector<Segment> segments;
    };
    struct FileEntry {
        int64_t file_id = 0;
        int64_t path_id = 0;
    };
    struct ClipRead {
        int64_t path_id = 0;
        std::string name;
    };
    struct Tails {
        gain_liste* gain = nullptr;
        pan_liste* pan = nullptr;
        mute_liste* mute = nullptr;
    };

    // The tag stream: the next tag ("" at the end of the file or after a break), skipping an
    // element to its end, reading the direct children of an element (`on_child` returns false for
    // a child it did not read, which is then skipped), and visiting every tag inside an element
    // (`on_tag` returns true when it read that element to its end).
    std::string next_tag();
    void skip(std::string_view open);
    template <class F>
    void children(std::string_view open, F&& on_child);
    template <class F>
    void walk(std::string_view open, F&& on_tag);

    std::string value(std::string_view tag) const;
    double decimal(std::string_view tag) const;
    int64_t integer(std::string_view tag) const;
    int64_t seconds_to_samples(double seconds) const;

    bool read_header();
    bool read_setup();
    void read_body();
    static EventKind event_kind(std::string_view tag);
    trackliste* new_track();
    void read_tracks(std::string_view open);
    void read_track_node(std::string_view open, trackliste& track);

    eventliste* create_clip(std::string_view open, trackliste& track, EventKind kind, int depth,
                            std::vector<eventliste*>& order);
    void finish_clip(eventliste& clip);
    static void cover_previous(eventliste& clip);
    void place_clip(trackliste& track, eventliste* clip);
    void complete_clip(std::string_view open, eventliste& clip, EventKind kind);
    void read_event(std::string_view open, eventliste& clip, EventKind kind, trackliste* creating, int depth,
                    std::vector<eventliste*>* order);
    void read_fade(std::string_view open, eventliste& clip, bool fade_in);

    ClipRead read_clip(std::string_view open, int64_t clip_id);
    void read_cluster(std::string_view open, int64_t entry);
    void add_file(int64_t file_id, int64_t path_id);
    void read_audio_file(std::string_view open);
    void read_segment(std::string_view open, int64_t entry);
    void read_path(std::string_view open, int64_t file_id);
    std::string windows_path_of(const std::string& mac_path) const;

    void read_automation(std::string_view open, trackliste& track);
    void read_automation_track(std::string_view open, trackliste& track);
    void read_point(std::string_view open, trackliste& track, int64_t kind);

    void read_marker_node(std::string_view open, trackliste* track);
    void read_marker(std::string_view open, trackliste* track, bool range);

    // nuendo_xml_segments.cpp
    void map_segments();
    eventliste* split_clip(trackliste& track, eventliste* clip);
    void point_clips_at_media();

    Session& s_;
    Project& p_;
    TextInput in_;
    bool utf_;
    uint64_t tags_ = 0;
    int shown_percent_ = -1;
    bool start_seen_ = false;

    std::vector<ClipEntry> clips_;                          // nuendo_clip_table
    std::unordered_map<int64_t, size_t> clip_entry_;        // clip ID -> first entry
    std::vector<FileEntry> files_;                          // nuendo_file_table
    std::unordered_map<int64_t, size_t> file_entry_;        // AudioFile ID -> first entry
    int64_t segment_count_ = 0;
    std::unordered_map<int64_t, eventliste*> events_;       // event ID -> first clip
    std::unordered_map<int64_t, eventliste*> fade_in_refs_, fade_out_refs_;
    std::unordered_set<eventliste*> placeholders_;          // clips made from a crossfade reference
    std::unordered_map<const trackliste*, Tails> tails_;
    int64_t split_budget_ = 0;
};

}  // namespace rw
