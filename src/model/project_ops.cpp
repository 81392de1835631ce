/*
 * Implements the model operations: the project reset, creating, copying and splitting tracks,
 * counters, the message log, ids and clip linking. Clips and tracks are made in the project's
 * pools and linked by pointer. insert_clip_sorted and append_clip tell the track's ClipOrder about
 * each link they make, and clips_changed makes it look at the list again. reset_project drops
 * every pool at once, so no record address taken before it stays valid.
 */
#include "model/project_ops.hpp"

#include <unordered_map>

#include "model/clip_order.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw {

// Snapshots the six format and rate counters, and the destructor writes them back, so header reads
// inside the object's scope leave them as they were. The mono, stereo, multi and online counts are
// not kept.
MediaCountsKept::MediaCountsKept(Project& project)
    : project_(project),
      wav_(project.wav_count),
      wav_timestamp_(project.wav_timestamp_count),
      aif_(project.aif_count),
      aif_timestamp_(project.aif_timestamp_count),
      other_(project.other_format_count),
      different_rate_(project.diff_rate_file_count) {}

MediaCountsKept::~MediaCountsKept() {
    project_.wav_count = wav_;
    project_.wav_timestamp_count = wav_timestamp_;
    project_.aif_count = aif_;
    project_.aif_timestamp_count = aif_timestamp_;
    project_.other_format_count = other_;
    project_.diff_rate_file_count = different_rate_;
}

// The pools are cleared together with the lists and tracks that point into them, and clip_orders
// goes too, so no clip or track pointer survives into the next load.
void reset_project(Session& session) {
    Project& p = session.project;
    p.media_list.clear();
    p.track_list.clear();
    p.marker_list.clear();
    p.log_messages.clear();
    p.conform_media_list.clear();
    p.removed_clips.clear();
    p.clip_pool.clear();
    p.gain_pool.clear();
    p.pan_pool.clear();
    p.mute_pool.clear();
    p.clip_orders.clear();
    // Kept: export_media_list, loaded_file_name, save_file_name, project_name, project_bit_depth,
    // multichannel_bytes, next_clip_id, current_media_origin and the timecode separators.
    p.project_loaded = 0;
    p.save_base_name.clear();
    p.edl_version.clear();
    p.project_sample_rate = 0;
    p.project_frame_rate = 0;
    p.samples_per_frame = 0;
    p.project_offset = 0;
    p.project_start = 0;
    p.project_end = 0;
    p.offset_sign = 1;
    p.upc_ean.clear();
    p.track_count = p.clip_count = p.marker_count = p.automation_point_count = 0;
    p.selected_track_count = 0;
    p.hard_cut_count = p.fade_in_count = p.fade_out_count = 0;
    p.oversized_fade_count = 0;
    p.max_clip_gain_db = p.max_automation_gain_db = 0;
    p.online_file_count = p.offline_file_count = p.open_file_count = p.diff_rate_file_count = 0;
    p.mono_file_count = p.stereo_file_count = p.multi_file_count = 0;
    p.wav_count = p.wav_timestamp_count = p.aif_count = p.aif_timestamp_count = p.other_format_count = 0;
    p.project_size_bytes = 0;
    p.multichannel_track_count = 0;
    p.media_counter = 0;
    p.file_index_base = 0;
    p.import_file_index_base = 0;
    p.import_track_base = 0;
    p.import_mode = 0;
    p.rescan_mode = 0;
    p.next_unique_id = 300000000;
    p.nuendo_time_divisor = 1;
    p.resampled_clips = 0;
    p.reader_source_offset = 0;
    p.reader_destination_start = 0;
    p.reader_offset_text.clear();
    p.show_timecode = 1;
    // The index caches record pointers into the lists cleared above, so it must be emptied with
    // them.
    p.media_index.clear();
    session.media_location.reset_for_new_project();
    session.break_requested = false;
    session.options.reset_project_save_options();
}

trackliste* append_track(Project& project) {
    // track_count is bumped first, so a project with 3 tracks gets track number 4, "Track 4"; the
    // track starts selected, so the selected count rises too.
    ++project.track_count;
    ++project.selected_track_count;
    trackliste t;
    t.track_number = project.track_count;
    t.selected = 1;
    t.name = "Track " + std::to_string(project.track_count);
    return project.track_list.append(std::move(t));
}

// A copy of a clip's fields, unlinked and with an empty note.
static eventliste clip_copy(const eventliste& c) {
    eventliste copy = c;
    copy.next = nullptr;
    copy.prev = nullptr;
    copy.note.clear();
    return copy;
}

// Copies every field a new track takes over from the original except its clips.
static trackliste track_shell(const trackliste& original) {
    // Name and track_number are left to the caller. The automation pointers are copied, so both
    // tracks then point at the same point lists.
    trackliste t;
    t.selected = 1;
    t.has_multichannel = original.has_multichannel;
    t.mute = original.mute;
    t.solo = original.solo;
    t.text2 = original.text2;
    t.text3 = original.text3;
    t.text4 = original.text4;
    t.gain_points = original.gain_points;
    t.pan_points = original.pan_points;
    t.mute_points = original.mute_points;
    return t;
}

trackliste* copy_track(Project& project, const trackliste& original) {
    trackliste t = track_shell(original);
    t.name = original.name + "_COPY";
    t.track_number = project.track_count + 1;
    ++project.track_count;
    trackliste* copy = project.track_list.append(std::move(t));
    // Each clip gets a new pool record, appended in the original's order. append_clip gives no
    // clip_id, so the copies keep the originals' ids.
    for (const eventliste* c : each(static_cast<const eventliste*>(original.clips)))
        append_clip(project, *copy, new_clip(project, clip_copy(*c)));
    return copy;
}

void split_multichannel_tracks(Session& session) {
    Project& p = session.project;
    std::unordered_map<int64_t, const audioliste*> by_index;
    for (const audioliste* m : each(p.export_media_list.head())) by_index.emplace(m->file_index, m);
    auto media = [&](int64_t index) -> const audioliste* {
        auto it = by_index.find(index);
        return it == by_index.end() ? nullptr : it->second;
    };

    // The loop steps onto the channel track it has just inserted, so a flagged channel track is
    // split again. For a chain A→B→C, a clip on A is copied to a new track with source B, flagged
    // because B still names C. That track then gets a third track with source C, where the chain
    // ends.
    for (trackliste* track = p.track_list.head(); track; track = track->next) {
        if (!track->has_multichannel) continue;
        track->has_multichannel = 0;
        trackliste shell = track_shell(*track);
        shell.has_multichannel = 0;
        shell.name = track->name;
        shell.track_number = track->track_number + 1;
        trackliste* channel = p.track_list.make(std::move(shell));
        p.track_list.insert_after(track, channel);
        // Every track after the inserted one moves up by one, so the numbers stay consecutive.
        for (trackliste* later = channel->next; later; later = later->next) ++later->track_number;
        ++p.track_count;
        ++p.selected_track_count;

        for (const eventliste* c = track->clips; c; c = c->next) {
            if (!c->multichannel) continue;
            session.status("insert track " + track->name + ", event at " + format_timecode(p, c->play_in));
            eventliste copy = clip_copy(*c);
            copy.multichannel = 0;
            const audioliste* file = media(c->source_index);
            // A clip whose file is not in the export list keeps its source_index and goes over as
            // a plain clip.
            if (file) {
                copy.source_index = file->next_channel_file_index;
                const audioliste* next_file = media(file->next_channel_file_index);
                if (next_file && next_file->next_channel_file_index) {
                    copy.multichannel = 1;
                    channel->has_multichannel = 1;
                }
            }
            append_clip(p, *channel, new_clip(p, std::move(copy)));
        }
    }
}

trackliste* build_marker_track(Session& session, const std::function<void(trackliste&, eventliste&)>& link_clip) {
    Project& p = session.project;
    trackliste* track = append_track(p);
    track->name = "Marker Track " + std::to_string(p.track_count);
    bool first = true;
    for (const markerliste* m : each(p.marker_list.head())) {
        // clip_count serves as each marker clip's source_index and orig_source_index, so every
        // marker clip gets its own number.
        ++p.clip_count;
        eventliste c;
        c.play_in = m->position;
        // Only a "Cycle Marker" spans its own length. Every other marker becomes a clip 1000 long:
        // at position 5000 it plays 5000 to 6000, with rec 0 to 1000.
        const int64_t length = m->marker_type == "Cycle Marker" ? m->length : 1000;
        c.play_out = m->position + length;
        c.rec_in = 0;
        c.rec_out = length;
        c.fade_in_curve = c.fade_out_curve = "\"*default\"";
        c.gain_db = "0.00";
        c.muted = "0";
        c.locked = "0";
        c.name = c.orig_name = m->name;
        c.source_index = c.orig_source_index = p.clip_count;
        c.in_use = 1;
        // The first marker replaces project_start whatever it held; later markers can only lower
        // it, and project_end only grows.
        if (first) p.project_start = c.play_in;
        first = false;
        if (c.play_in < p.project_start) p.project_start = c.play_in;
        if (c.play_out > p.project_end) p.project_end = c.play_out;
        eventliste* clip = new_clip(p, std::move(c));
        append_clip(p, *track, clip);
        // The callback runs after the clip is linked on the track, so it sees the clip in place.
        if (link_clip) link_clip(*track, *clip);
    }
    return track;
}

void count_selected_tracks(Project& project) {
    int32_t n = 0;
    for (const trackliste* t : each(project.track_list.head())) n += t->selected ? 1 : 0;
    project.selected_track_count = n;
}

void count_media_states(Project& project) {
    int32_t online = 0, offline = 0;
    for (const audioliste* m : each(project.media_list.head())) (m->offline ? offline : online) += 1;
    project.online_file_count = online;
    project.offline_file_count = offline;
}

int64_t media_length_by_index(const Project& project, int64_t index) {
    // auto_fade asks for every clip a save writes: the index finds the same first record as a
    // walk over export_media_list would.
    const audioliste* m = project.media_index.find_by_file_index(project.export_media_list, index);
    if (!m) return 0;
    return m->length < 0 ? 0 : m->length;
}

void log_message(Session& session, const std::string& text) {
    session.host.status(2, text);
    session.last_log_text = text;
    if (text.find("Loading: Resampling ") != std::string::npos) session.project.resampled_clips = 1;
    markerliste m;
    m.name = text;
    session.project.log_messages.append(std::move(m));
}

int32_t next_id(Project& project) { return ++project.next_unique_id; }

eventliste* new_clip(Project& project, eventliste clip) {
    clip.next = nullptr;
    // The pool keeps this address fixed until the reset, so the pointer can be linked into a
    // track. prev is left as the caller gave it.
    return &project.clip_pool.emplace_back(std::move(clip));
}

void insert_clip_sorted(Project& project, trackliste& track, eventliste* clip) {
    ClipOrder& order = project.clip_order(&track);
    // clip_id is 0 for the first clip of an empty track. Otherwise it is one more than the last id
    // handed out on any track, since next_clip_id is project-wide and kept by the reset.
    project.next_clip_id = track.clips ? project.next_clip_id + 1 : 0;
    clip->clip_id = project.next_clip_id;
    eventliste* place = order.place_for(track, clip->play_in);
    if (!place) {
        // The new head; the old head keeps its prev.
        clip->prev = nullptr;
        clip->next = track.clips;
        track.clips = clip;
    } else {
        clip->prev = place;
        clip->next = place->next;
        // The clip after the new one keeps its old prev, so prev records only where each clip was
        // inserted.
        place->next = clip;
    }
    // Called after the relinking, so the index matches the list for the next place_for.
    order.inserted(track, place, clip);
}

void append_clip(Project& project, trackliste& track, eventliste* clip) {
    ClipOrder& order = project.clip_order(&track);
    // The order's last clip stands in for a walk to the tail. No clip_id is given here.
    eventliste* last = order.last(track);
    clip->next = nullptr;
    clip->prev = last;
    if (last) last->next = clip;
    else track.clips = clip;
    order.appended(track, clip);
}

void clips_changed(Project& project, trackliste& track) { project.clip_order(&track).clips_changed(); }

}  // namespace rw
