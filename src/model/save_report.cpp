/*
 * Collects and prints what a save wrote. remove_clip merges removals by reason, and summary joins
 * the counts into one line with singular or plural nouns. Two free helpers give the writers their
 * rule for leaving a clip out and the number of clips a save starts from.
 */
#include "model/save_report.hpp"

#include "model/options.hpp"
#include "model/project.hpp"
#include "model/records.hpp"

namespace rw {
namespace {

// Only exactly 1 takes the singular, so counted(0, "track", "tracks") gives "0 tracks".
std::string counted(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void SaveReport::remove_clip(const std::string& reason, int64_t count) {
    // A reason met before only adds to its count, so each reason appears once, in the order first
    // met: remove_clip("offline media", 2) called twice gives one entry of 4.
    for (auto& [r, n] : removed)
        if (r == reason) {
            n += count;
            return;
        }
    removed.emplace_back(reason, count);
}

int64_t SaveReport::removed_clips() const {
    int64_t n = 0;
    for (const auto& r : removed) n += r.second;
    return n;
}

std::string SaveReport::summary() const {
    std::string text = counted(tracks, "track", "tracks") + ", " + counted(clips, "clip", "clips") + ", " +
                       counted(markers, "marker", "markers") + " and " + std::to_string(media) + " media written";
    if (!removed.empty()) {
        text += "; " + counted(removed_clips(), "clip", "clips") + " removed (";
        for (size_t k = 0; k < removed.size(); ++k)
            text += (k ? ", " : "") + std::to_string(removed[k].second) + " " + removed[k].first;
        text += ")";
    }
    if (unencodable_characters > 0)
        text += "; " + counted(unencodable_characters, "character", "characters") + " the list cannot hold written as '_'";
    return text;
}

bool clip_left_out(const Options& o, const eventliste& clip) { return o.opt_export_Only_Used_Files && !clip.in_use; }

int64_t selected_clip_count(const Project& p) {
    int64_t n = 0;
    for (const trackliste* t : each(p.track_list.head()))
        if (t->selected)
            for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

}  // namespace rw
