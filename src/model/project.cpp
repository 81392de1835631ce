/*
 * Creates each track's ClipOrder on first use; the project's clip_orders deque owns it, and the
 * track holds only a raw pointer to it.
 */
#include "model/project.hpp"

#include "model/clip_order.hpp"

namespace rw {

Project::Project() = default;
Project::~Project() = default;

ClipOrder& Project::clip_order(trackliste* track) {
    if (!track->clip_order) {
        clip_orders.push_back(std::make_unique<ClipOrder>());
        track->clip_order = clip_orders.back().get();
    }
    return *track->clip_order;
}

}  // namespace rw
