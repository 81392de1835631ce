/*
 * Applies project-wide edit rules. clear_edits first copies each file's multichannel mark onto its
 * clips and their tracks, then, with opt_edit_clear, unlinks stacked clips and clips lying at
 * zero, logging each and keeping a copy in removed_clips. auto_fade turns one clip's hard cuts
 * into fades centred on the cut, sized from opt_autofadetime. The gain helpers keep running maxima
 * in the Project, and gain_reduction_preset maps such a maximum to a trackbar value.
 * resampling_warning shows its message and then resets the resampled count.
 */
#include "model/edit_rules.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/clip_order.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw {

void clear_edits(Session& session) {
    Project& p = session.project;
    std::unordered_map<int64_t, const audioliste*> media;
    bool any_multichannel = false;
    for (const audioliste* m : each(p.media_list.head())) {
        // emplace keeps the first entry when two files share an index, so a later duplicate does
        // not replace its mark.
        media.emplace(m->file_index, m);  // first wins
        any_multichannel = any_multichannel || m->multichannel;
    }

    // Clips take the multichannel mark of their file (a walk only when some file has it).
    if (any_multichannel) {
        for (trackliste* t : each(p.track_list.head())) {
            for (eventliste* c : each(t->clips)) {
                auto it = media.find(c->source_index);
                if (it == media.end() || !it->second->multichannel) continue;
                c->multichannel = 1;
                // The track count grows once per track, however many of its clips are marked.
                if (!t->has_multichannel) {
                    t->has_multichannel = 1;
                    ++p.multichannel_track_count;
                }
            }
        }
    }
    // Marking runs even when clearing is off.
    if (!session.options.opt_edit_clear) return;

    for (trackliste* t : each(p.track_list.head())) {
        bool changed = false;
        eventliste* before = nullptr;  // the clip in front of c in the list
        eventliste* c = t->clips;
        // The loop stops at the last clip, so a track's last clip is never cleared and successor
        // always exists to relink.
        while (c && c->next) {
            eventliste* successor = c->next;
            // Example: prev spans 0..1000 and c spans 200..800 with fade_in 100; 1000 ≥ 800 and
            // 100 < 600, so c is stacked.
            const bool stacked = c->prev && c->prev->play_out >= c->play_out &&
                                 static_cast<int64_t>(c->fade_in) < c->play_out - c->play_in;
            const bool at_zero = c->play_in == 0 && c->play_out == 0;
            if (!stacked && !at_zero) {
                before = c;
                c = successor;
                continue;
            }
            // The clip leaves the chain behind the clip that really stands in front of it (its
            // `prev` may be an earlier clip when later ones were inserted between them), so no
            // other clip is lost with it.
            successor->prev = c->prev;
            if (before) before->next = successor;
            else t->clips = successor;
            changed = true;
            log_message(session, "Loading: Edit cleared: Track " + t->name + " " + std::to_string(c->source_index) +
                                     c->source_path + " at " + format_timecode(p, c->play_in + p.project_offset));
            // The copy goes to removed_clips without its multichannel mark and note; c itself is
            // only unlinked.
            eventliste copy = *c;
            copy.multichannel = 0;
            copy.note.clear();
            p.removed_clips.append(std::move(copy));
            c->next = nullptr;
            c = successor;
        }
        // Reported once per track, and only when a clip left it.
        if (changed) clips_changed(p, *t);
    }
}

void auto_fade(Session& session, eventliste& clip) {
    if (!session.options.opt_autofade) return;
    Project& p = session.project;
    // Example: with f = 480 samples, h = 240 samples move into each side of the cut.
    const int64_t f = ms_to_samples(p.project_sample_rate, session.options.opt_autofadetime);
    const int64_t h = f / 2;
    // The fade-in needs h source samples before rec_in; when h ≥ rec_in the start stays hard.
    if (clip.fade_in == 0 && h < clip.rec_in) {
        clip.rec_in -= h;
        clip.fade_in = static_cast<uint32_t>(f);
        clip.fade_in_shape = session.options.opt_autofadekurve;
        // play_in stops at zero instead of going negative.
        if (h < clip.play_in) clip.play_in -= h;
        else clip.play_in = 0;
    }
    if (clip.fade_out == 0) {
        const int64_t length = media_length_by_index(p, clip.source_index);
        // No fade-out when the source has fewer than h samples after rec_out; a length of 0 skips
        // this check.
        if (length != 0 && clip.rec_out + h >= length) return;
        // The successor could not get its own fade-in: the cut stays hard on both sides.
        if (clip.next && h >= clip.next->rec_in) return;
        clip.fade_out = static_cast<uint32_t>(f);
        clip.fade_out_shape = session.options.opt_autofadekurve;
        clip.play_out += h;
        clip.rec_out += h;
    }
}

void note_clip_gain(Session& session, std::string_view gain_text) {
    // The maximum only rises; a lower gain leaves it as it is.
    const double g = parse_decimal(gain_text);
    if (g > session.project.max_clip_gain_db) session.project.max_clip_gain_db = g;
}

void note_automation_gain(Session& session, std::string_view value_text) {
    const double g = parse_decimal(value_text);
    if (g > session.project.max_automation_gain_db) session.project.max_automation_gain_db = g;
}

void count_oversized_fade(Session& session, int64_t fade_length, const eventliste& clip) {
    // Only a fade strictly longer than the clip is counted; an equal length is not.
    if (fade_length > clip.play_out - clip.play_in) ++session.project.oversized_fade_count;
}

// Example: timeline 0..1000 over source 0..1200 differs by 200, so the clip counts as resampled.
bool is_resampled(const eventliste& clip) { return clip.play_out - clip.play_in != clip.rec_out - clip.rec_in; }

void resampling_warning(Session& session) {
    if (session.project.resampled_clips) {
        session.host.message(MessageBox{"Resampling Error!", "Several clips are resampled. Force framerate or EDL!",
                                        Icon::warning, button_ok, button_ok});
        session.project.resampled_clips = 0;
    }
    if (!session.last_log_text.empty()) session.host.status(2, "see logfile!");
}

int32_t gain_reduction_preset(double max_gain_db) {
    // The negated test also sends NaN to 0. Example: 9.6 dB rounds to 10 and gives 4; 30 dB gives
    // 24, clamped to 20.
    if (!(max_gain_db > 6)) return 0;
    return static_cast<int32_t>(std::clamp<double>(std::nearbyint(max_gain_db) - 6, 0, 20));
}

}  // namespace rw
