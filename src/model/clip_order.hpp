#pragma once
// The look-up behind insert_clip_sorted. The head walk puts a new clip behind the first clip whose
// successor is missing or does not start earlier than the new one; on a list sorted by `play_in`
// that is the last clip that starts earlier (or the head, when the head starts at the same time).
// The index keeps, for each start time, the last clip with that start, so the same place is
// found in O(log n) instead of a walk over the whole track.
//
// Code that changes a track's clip chain or the starts of its clips other than through
// insert_clip_sorted calls clips_changed(); the next insert then rebuilds the index, and falls
// back to the head walk while the list is not sorted.

#include <cstdint>
#include <map>

#include "model/records.hpp"

namespace rw {

class ClipOrder {
public:
    // The clip behind which a clip starting at `play_in` goes (null: it becomes the new head).
    eventliste* place_for(trackliste& track, int64_t play_in);
    // Records that `clip` was linked behind `prev` (null: as the head).
    void inserted(trackliste& track, eventliste* prev, eventliste* clip);
    // Records that `clip` was appended at the end of the chain.
    void appended(trackliste& track, eventliste* clip);
    // The last clip of the track.
    eventliste* last(trackliste& track);
    // Forget everything; the next place_for rebuilds from the list.
    void clips_changed() { valid_ = false; }

private:
    bool rebuild(trackliste& track);
    static eventliste* walk(trackliste& track, int64_t play_in);

    std::map<int64_t, eventliste*> last_with_start_;
    eventliste* head_ = nullptr;
    eventliste* tail_ = nullptr;
    bool valid_ = false;
    bool sorted_ = true;
};

}  // namespace rw
