#pragma once
// The operations on the project model: reset, tracks, clip insertion, counters, the message log.

#include <cstdint>
#include <functional>
#include <string>

#include "model/records.hpp"

namespace rw {

struct Project;
struct Session;

// Keeps the project's media statistics (files per format, with a timestamp, at another sample
// rate) as they are while headers of files that are not the project's media are read: a tool's
// folder scan, or a header of a counted file read again.
class MediaCountsKept {
public:
    explicit MediaCountsKept(Project& project);
    ~MediaCountsKept();
    MediaCountsKept(const MediaCountsKept&) = delete;
    MediaCountsKept& operator=(const MediaCountsKept&) = delete;

private:
    Project& project_;
    int32_t wav_, wav_timestamp_, aif_, aif_timestamp_, other_, different_rate_;
};

// Clears the project to its empty state (kept values stay) and restores the per-project save
// options. Every Load calls it before it reads; an Import never does.
void reset_project(Session& session);

// Appends an empty selected track named "Track N", N the new track_count.
trackliste* append_track(Project& project);

// Appends a copy of `original` at the end of the track list, named after it with "_COPY"; the
// copy shares the original's automation lists.
trackliste* copy_track(Project& project, const trackliste& original);

// Inserts channel tracks after every track with has_multichannel, following the media records'
// next_channel_file_index chain in export_media_list, until every channel has its own track.
void split_multichannel_tracks(Session& session);

// Appends a track holding one clip per marker. `link_clip` connects each clip to the dummy
// audio file (media registration lives in the media layer).
trackliste* build_marker_track(Session& session, const std::function<void(trackliste&, eventliste&)>& link_clip);

// selected_track_count from the tracks' `selected` flags.
void count_selected_tracks(Project& project);
// online_file_count and offline_file_count from the media records' `offline` flags.
void count_media_states(Project& project);
// `length` of the export media record with that file_index; 0 when there is none or it is negative.
int64_t media_length_by_index(const Project& project, int64_t index);

// Shows the text in the third status panel and appends it to the message log.
void log_message(Session& session, const std::string& text);

// The next generated object id (the first after a reset is 300000001).
int32_t next_id(Project& project);

// A new clip record owned by the project, not yet on any track.
eventliste* new_clip(Project& project, eventliste clip = eventliste{});

// Puts `clip` into the track's list in order of play_in and gives it its clip_id: a clip that
// starts before the head becomes the head; otherwise it goes behind the last clip that starts
// earlier (behind the head when the head starts at the same time), and `prev` names that clip.
void insert_clip_sorted(Project& project, trackliste& track, eventliste* clip);

// Appends `clip` at the end of the track's list with `prev` = the clip in front of it.
void append_clip(Project& project, trackliste& track, eventliste* clip);

// Code that relinks a track's clips or moves their starts by hand calls this, so that the next
// insert_clip_sorted on the track looks at the list afresh.
void clips_changed(Project& project, trackliste& track);

// Appends an automation point (gain, pan or mute) taken from the pool to a track's list; `tail`
// is the list's last point, found by a walk the first time it is null. The readers keep `tail`
// for the whole track, so a long list is appended in constant time.
template <class Point, class Pool>
Point* append_point(Pool& pool, Point*& head, Point*& tail, int64_t position, std::string value) {
    Point* point = &pool.emplace_back();
    point->position = position;
    point->value = std::move(value);
    if (!tail)
        for (tail = head; tail && tail->next;) tail = tail->next;
    if (tail) tail->next = point;
    else head = point;
    tail = point;
    return point;
}

}  // namespace rw
