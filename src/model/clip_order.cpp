#include "model/clip_order.hpp"

#include <iterator>

namespace rw {

eventliste* ClipOrder::walk(trackliste& track, int64_t play_in) {
    eventliste* head = track.clips;
    if (!head || play_in < head->play_in) return nullptr;
    eventliste* c = head;
    while (c->next && c->next->play_in < play_in) c = c->next;
    return c;
}

bool ClipOrder::rebuild(trackliste& track) {
    last_with_start_.clear();
    head_ = track.clips;
    tail_ = nullptr;
    sorted_ = true;
    for (eventliste* c = track.clips; c; c = c->next) {
        if (tail_ && c->play_in < tail_->play_in) sorted_ = false;
        last_with_start_[c->play_in] = c;
        tail_ = c;
    }
    valid_ = true;
    return sorted_;
}

eventliste* ClipOrder::place_for(trackliste& track, int64_t play_in) {
    // A chain changed behind our back shows as another head or a tail that gained a successor.
    if (!valid_ || head_ != track.clips || (tail_ && tail_->next) || (!tail_ && track.clips)) rebuild(track);
    if (!sorted_) return walk(track, play_in);

    eventliste* head = track.clips;
    if (!head || play_in < head->play_in) return nullptr;
    auto it = last_with_start_.lower_bound(play_in);
    if (it == last_with_start_.begin()) return head;  // the head starts at the same time
    eventliste* place = std::prev(it)->second;
    // The index is trusted only where it agrees with the chain around the place it names.
    if (place->next && place->next->play_in < play_in) {
        rebuild(track);
        return sorted_ ? place_for(track, play_in) : walk(track, play_in);
    }
    return place;
}

void ClipOrder::inserted(trackliste& track, eventliste* prev, eventliste* clip) {
    if (!valid_ || !sorted_) {
        valid_ = false;
        return;
    }
    head_ = track.clips;
    if (!clip->next) tail_ = clip;
    // The new clip stands in front of the others with its start, except behind a head that
    // starts at the same time; it is the last with its start when no such clip follows it.
    if (!clip->next || clip->next->play_in != clip->play_in) last_with_start_[clip->play_in] = clip;
    (void)prev;
}

void ClipOrder::appended(trackliste& track, eventliste* clip) {
    const eventliste* head_before = track.clips == clip ? nullptr : track.clips;
    if (!valid_ || head_ != head_before) {
        valid_ = false;
        return;
    }
    head_ = track.clips;
    if (sorted_) {
        if (tail_ && clip->play_in < tail_->play_in) sorted_ = false;
        else last_with_start_[clip->play_in] = clip;
    }
    tail_ = clip;
}

eventliste* ClipOrder::last(trackliste& track) {
    // One walk after a change made by hand; appends keep the tail from then on.
    if (!valid_ || head_ != track.clips || (tail_ ? tail_->next != nullptr : track.clips != nullptr)) rebuild(track);
    return tail_;
}

}  // namespace rw
