// Mapping the events of a Nuendo XML track archive onto their audio segments. A Nuendo clip may
// be made of several segments of one or more audio files; the project model knows one file per
// clip. Pass 1 splits clips along their segments, pass 2 points every clip at one media record
// per file path.

#include <string>
#include <unordered_map>

#include "formats/nuendo_xml/nuendo_xml_reader.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"

namespace rw {

void NuendoXmlReader::map_segments() {
    // A crafted file can make every event use every segment of one clip; the pieces made beyond
    // a generous budget are not made (the clip keeps what it has and the log says so).
    split_budget_ = 16 * (int64_t{p_.clip_count} + segment_count_) + 1000;
    for (trackliste* t : each(p_.track_list.head())) {
        if (s_.break_requested) return;
        s_.status("sorting track: " + std::to_string(t->track_index));
        for (eventliste* c = t->clips; c;) c = split_clip(*t, c)->next;
        clips_changed(p_, *t);
    }
    for (audioliste* m : each(p_.media_list.head())) m->reference_count = 0;
    point_clips_at_media();
}

eventliste* NuendoXmlReader::split_clip(trackliste& track, eventliste* c) {
    // Clips that name no audio clip (the marker track's) have nothing to map.
    if (c->nuendo_clip_ref == 0) return c;
    const auto found = clip_entry_.find(c->nuendo_clip_ref);
    if (found == clip_entry_.end()) return c;
    ClipEntry& entry = clips_[found->second];
    if (entry.segments.empty()) return c;
    if (entry.segments.size() == 1 && entry.segments.front().path_id == c->source_index) return c;

    s_.status("sorting track: " + std::to_string(track.track_index) + "event: " + std::to_string(c->nuendo_event_id));
    const int64_t r_in = c->rec_in, r_out = c->rec_out, p_out = c->play_out;
    eventliste* current = c;
    bool first = true;
    for (Segment& g : entry.segments) {
        if (!(g.start < r_out && r_out - g.start > 3 && g.start + g.length > r_in)) continue;
        // A segment without length holds no audio (and would move the next pieces backwards).
        if (g.length <= 0) continue;
        // A segment that starts one sample before the clip's source start is taken as starting there.
        if (g.start == r_in - 1) g.start = r_in;
        const int64_t s = g.start, l = g.length, o = g.offset;
        if (first) {
            first = false;
            c->rec_in = r_in + o - s;
            c->rec_out = o + l;
            c->play_out = c->play_in + (s + l - r_in);
            if (c->play_out > p_out) {
                c->play_out = p_out;
                c->rec_out = c->rec_in + (c->play_out - c->play_in);
            }
            c->source_index = c->orig_source_index = g.path_id;
            count_oversized_fade(s_, c->fade_in, *c);
            continue;
        }
        if (split_budget_ <= 0) {
            if (split_budget_-- == 0)
                log_message(s_, "Loading: too many audio segments; further clips are not split at their segments");
            break;
        }
        --split_budget_;
        eventliste piece = *current;
        piece.note.clear();
        piece.nuendo_event_id = 0;
        piece.nuendo_clip_ref = 0;
        piece.rec_in = o;
        piece.rec_out = o + l;
        piece.play_in = current->play_out;
        piece.play_out = piece.play_in + l;
        if (piece.play_out >= p_out - 2) {
            piece.play_out = p_out;
            piece.rec_out = piece.rec_in + (piece.play_out - piece.play_in);
        }
        piece.source_index = piece.orig_source_index = g.path_id;
        piece.fade_in = 0;
        piece.nuendo_fade_in_ref = 0;
        current->fade_out = 0;
        current->nuendo_fade_out_ref = 0;
        eventliste* added = new_clip(p_, std::move(piece));
        added->prev = current;
        added->next = current->next;
        if (added->next) added->next->prev = added;
        current->next = added;
        current = added;
    }
    if (current != c) count_oversized_fade(s_, current->fade_out, *current);
    return current;
}

void NuendoXmlReader::point_clips_at_media() {
    // The first record of each file_index and of each path; file_index does not change in this
    // pass (the records take their new index from orig_file_index at its end).
    std::unordered_map<int64_t, audioliste*> by_index;
    std::unordered_map<std::string, int64_t> index_by_path;
    auto take_in = [&](audioliste* m) {
        by_index.emplace(m->file_index, m);
        index_by_path.emplace(m->file_path, m->file_index);
    };
    for (audioliste* m : each(p_.media_list.head())) take_in(m);

    for (trackliste* t : each(p_.track_list.head())) {
        for (eventliste* c = t->clips; c && !s_.break_requested; c = c->next) {
            s_.status("check audio for track: " + std::to_string(t->track_index) + "event: " +
                      std::to_string(c->nuendo_event_id));
            const auto record = by_index.find(c->source_index);
            audioliste* m = record == by_index.end() ? nullptr : record->second;
            const auto same_path = index_by_path.find(m ? m->file_path : std::string());
            const int64_t index = same_path == index_by_path.end() ? 0 : same_path->second;
            if (m) m->orig_file_index = index;
            c->source_index = c->orig_source_index = index;

            MediaReference ref;
            ref.name = index == 0 ? s_.dummy_wav_path : std::string();
            ref.index = index;
            ref.nuendo_id = index;
            ref.source_in = c->rec_in;
            ref.source_out = c->rec_out;
            ref.source_origin = p_.current_media_origin;
            const audioliste* tail = p_.media_list.tail();
            if (!register_media_reference(s_, p_.media_list, ref)) break;
            c->source_path = ref.name;
            if (index == 0) c->source_index = ref.index;
            if (p_.media_list.tail() != tail) take_in(p_.media_list.tail());
        }
    }
    // Records that name the same file as an earlier record end with that record's index.
    for (audioliste* m : each(p_.media_list.head())) m->file_index = m->orig_file_index;
    p_.media_index.invalidate(p_.media_list);
}

}  // namespace rw
