// Apply: copy tracks per checked track, each clip re-pointed at a file of the take that covers
// it, clips without a file removed (or set to the dummy file), empty copies dropped.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "conform/conform.hpp"
#include "conform/conform_controls.hpp"
#include "conform/conform_names.hpp"
#include "conform/sample_math.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

using conform_math::sub;

// A clip's identity for clip_already_present: its four positions and its media file (the full
// path with time-stamp positions, the file name with absolute ones).
struct PlaceKey {
    int64_t play_in, play_out, rec_in, rec_out;
    std::string media;
    // The defaulted equality compares all five fields; unordered_map uses it with PlaceKeyHash to
    // settle collisions.
    bool operator==(const PlaceKey&) const = default;
};
struct PlaceKeyHash {
    size_t operator()(const PlaceKey& k) const {
        size_t h = std::hash<std::string>()(k.media);
        // Mixes the media hash with each position in turn, multiplying by 1000003 and xoring, so
        // equal keys always give equal hashes.
        for (int64_t v : {k.play_in, k.play_out, k.rec_in, k.rec_out}) h = h * 1000003u ^ std::hash<int64_t>()(v);
        return h;
    }
};

// One copy track with its clips in the order of the source track's clips.
struct CopyTrack {
    // The entry at index k is the copy of the source track's clip k; removed[k] marks a clip that
    // relink leaves out, so positions stay aligned while clips are dropped.
    trackliste* track;
    std::vector<eventliste*> clips;
    std::vector<bool> removed;
};

// Does one Apply. It holds the rows keyed by media index and a count of every clip place in the
// project. The counts are kept current as copies are made and re-pointed, so clip_already_present
// also sees clips placed earlier in this run.
class Apply {
public:
    // Places of all clips on all tracks are counted before any copy exists.
    explicit Apply(Session& s) : s_(s), p_(s.project), st_(s.project.conform), o_(s.options.conform) {
        for (bandliste* row : each(st_.conform_rows.head())) rows_.emplace(row->source_index, row);
        for (trackliste* t : each(p_.track_list.head()))
            for (eventliste* c : each(t->clips)) ++places_[place_of(*c)];
    }

    int run() {
        // The checked tracks are collected first because the copies are added to the same track
        // list.
        std::vector<trackliste*> sources;
        for (trackliste* t : each(p_.track_list.head()))
            if (t->selected) sources.push_back(t);
        int kept_total = 0;
        for (trackliste* source : sources) {
            // A break stops before the next source track; copies already made stay and are still
            // renumbered.
            if (s_.break_requested) break;
            std::vector<const eventliste*> source_clips;
            for (const eventliste* c : each(static_cast<const eventliste*>(source->clips))) source_clips.push_back(c);
            std::vector<CopyTrack> copies;
            // conform_max_tracks full copies of the source track are made. Each name is cleared so
            // the first file chosen for a copy can name it.
            for (int i = 0; i < st_.conform_max_tracks; ++i) {
                trackliste* t = copy_track(p_, *source);
                t->name.clear();
                CopyTrack copy{t, {}, {}};
                for (eventliste* c : each(t->clips)) {
                    copy.clips.push_back(c);
                    // A copy's clips start at the same places as the source's, so they are counted
                    // too.
                    ++places_[place_of(*c)];
                }
                copy.removed.assign(copy.clips.size(), false);
                copies.push_back(std::move(copy));
            }
            s_.status("reconform for " + source->name + " ...");
            for (size_t k = 0; k < source_clips.size() && !s_.break_requested; ++k) {
                // Source clip k is conformed in every copy at once; process_events keeps the host
                // responsive and lets a break arrive.
                conform_clip(*source_clips[k], k, copies);
                s_.host.process_events();
            }
            for (size_t i = 0; i < copies.size(); ++i) {
                trackliste& t = *copies[i].track;
                const std::string number = std::to_string(i + 1);
                // A copy that got a track key is named source, number, '#', key: source "Mix",
                // copy 2, key "3" gives "Mix2#3". One without a key gives "Mix_2".
                t.name = t.name.empty() ? source->name + "_" + number : source->name + number + "#" + t.name;
                relink(copies[i]);
            }
            kept_total += drop_empty_copies(copies);
        }
        return kept_total;
    }

private:
    const audioliste* media_of(int64_t index) {
        return p_.media_index.find_by_file_index(p_.media_list, index);
    }
    // With time-stamp positions the whole path identifies the file, otherwise only the file name.
    // Case is folded either way, so names differing only in case match.
    std::string media_identity(const std::string& path) const {
        return fold_case(o_.RECON_TC ? path : model_file_name(path));
    }
    PlaceKey place_of(const eventliste& c) {
        const audioliste* m = media_of(c.source_index);
        // Clips whose media is not found all share one fixed media key, so they still count by
        // their four positions.
        return {c.play_in, c.play_out, c.rec_in, c.rec_out, m ? media_identity(m->file_path) : std::string("\x01")};
    }
    void forget(const eventliste& c) {
        auto it = places_.find(place_of(c));
        // At zero the key is erased, so count() in clip_already_present sees the place as gone.
        if (it != places_.end() && --it->second == 0) places_.erase(it);
    }

    // True when some clip on any track plays the file at the same place; marks the file then.
    bool clip_already_present(const eventliste& clip, audioliste& file) {
        // With time stamps the record positions are compared relative to the file's
        // time_reference, as sub(rec_in, origin); absolute mode compares them as they are.
        const int64_t origin = o_.RECON_TC ? file.time_reference : 0;
        const PlaceKey key{clip.play_in, clip.play_out, sub(clip.rec_in, origin), sub(clip.rec_out, origin),
                           media_identity(file.file_path)};
        if (!places_.count(key)) return false;
        // split_mark keeps conform_clip from picking this file for another copy of the same clip;
        // the marks are cleared after each source clip.
        file.split_mark = 1;
        return true;
    }

    enum class Mode { unchanged, change };
    // A file with Mode::change re-points the clip. A file already present (Mode::unchanged) falls
    // through like a missing one, so no copy repeats a clip that is already there. That
    // fall-through keeps the clip as copied in replace mode, sets it to the dummy file with
    // SetDummyToOfflineFiles, and otherwise marks it removed.
    void set_clip_media(CopyTrack& copy, size_t k, bandliste* row, audioliste* file, Mode mode) {
        eventliste& clip = *copy.clips[k];
        if (file && mode == Mode::change) {
            const int64_t origin = o_.RECON_TC ? file->time_reference : 0;
            MediaReference ref;
            ref.name = file->file_path;
            ref.kind = file->media_type;
            ref.source_in = sub(clip.rec_in, origin);
            ref.source_out = sub(clip.rec_out, origin);
            if (!register_media_reference(s_, p_.media_list, ref)) return;  // a break was requested
            // The old place is forgotten before the positions change and the new place counted
            // after, so places_ keeps matching the project's clips.
            forget(clip);
            clip.source_index = clip.orig_source_index = ref.index;
            // The copy was made from the mix's clip: the channels are now those of the take's file.
            clip.multichannel = ref.multichannel ? 1 : 0;
            // In time-stamp mode the record positions become file-relative, matching source_in and
            // source_out.
            if (o_.RECON_TC) {
                clip.rec_in = sub(clip.rec_in, origin);
                clip.rec_out = sub(clip.rec_out, origin);
            }
            // orig_source keeps only the first source path; a clip re-pointed again keeps it.
            if (clip.orig_source.empty()) clip.orig_source = clip.source_path;
            clip.source_path = file->file_path;
            ++places_[place_of(clip)];
            file->split_mark = 1;
            if (row) ++row->good_take_count;
            ++p_.clip_count;
            p_.project_loaded = 0;
            return;
        }
        // Replace mode keeps a clip without a file exactly as it was copied.
        if (st_.conform_replace_files) return;
        if (o_.SetDummyToOfflineFiles) {
            MediaReference ref;
            ref.name = s_.dummy_wav_path;
            ref.kind = "AUDIO";
            // The dummy reference takes the record positions unchanged.
            ref.source_in = clip.rec_in;
            ref.source_out = clip.rec_out;
            if (!register_media_reference(s_, p_.media_list, ref)) return;
            forget(clip);
            clip.source_index = clip.orig_source_index = ref.index;
            clip.multichannel = ref.multichannel ? 1 : 0;
            if (clip.orig_source.empty()) clip.orig_source = clip.source_path;
            clip.source_path = s_.dummy_wav_path;
            ++places_[place_of(clip)];
            return;
        }
        forget(clip);
        // Removal waits for relink; here only the place is forgotten.
        copy.removed[k] = true;
    }

    // Returns the first take that covers the clip. With time stamps, that is a take whose start
    // and end enclose rec_in to rec_out. In absolute mode it is a take at least as long as the
    // clip's rec_out: a take from 0 to 96000 covers a clip ending at 90000.
    takeliste* covering_take(const bandliste* row, const eventliste& clip) const {
        if (!row) return nullptr;
        for (takeliste* t = row->takes; t; t = t->next) {
            if (o_.RECON_TC ? t->take_start <= clip.rec_in && t->take_end >= clip.rec_out
                            : sub(t->take_end, t->take_start) >= clip.rec_out)
                return t;
        }
        return nullptr;
    }

    void conform_clip(const eventliste& source_clip, size_t k, std::vector<CopyTrack>& copies) {
        // The row is found by the source clip's media index; a clip whose media has no row gets no
        // take.
        auto row_it = rows_.find(source_clip.source_index);
        bandliste* row = row_it == rows_.end() ? nullptr : row_it->second;
        takeliste* take = covering_take(row, source_clip);
        // With no copies the fixed message is logged and the clip is left alone.
        if (copies.empty()) {
            log_message(s_, kConformNoCopyTrack);
            return;
        }
        for (CopyTrack& copy : copies) {
            // A copy whose clip at k has a different clip_id is skipped, so it is never
            // re-pointed.
            if (k >= copy.clips.size() || copy.clips[k]->clip_id != source_clip.clip_id) continue;
            eventliste& clip = *copy.clips[k];
            audioliste* file = nullptr;
            // An unnamed copy takes the take's first file not yet used for this clip. Outside
            // replace mode, the copy is then named after that file's track key, so its later clips
            // look for the same key.
            if (take && copy.track->name.empty()) {
                for (audioliste* f = take->media; f && !file; f = f->next)
                    if (!f->split_mark) file = f;
                if (file && !st_.conform_replace_files) copy.track->name = file->conform_track_key;
            } else if (take) {
                for (audioliste* f = take->media; f && !file; f = f->next)
                    if (f->conform_track_key == copy.track->name) file = f;
                // With "ignore EDL track name", a copy whose key is not in the take falls back to
                // the take's first file.
                if (!file && o_.RECON_IGNORE_EDL_TRACKNAME) file = take->media;
            }
            if (file)
                set_clip_media(copy, k, row, file, clip_already_present(clip, *file) ? Mode::unchanged : Mode::change);
            else
                set_clip_media(copy, k, row, nullptr, Mode::unchanged);
        }
        // The marks last for one source clip only, so every file of the take is free again for the
        // next clip.
        if (take)
            for (audioliste* f = take->media; f; f = f->next) f->split_mark = 0;
    }

    // Links the clips that stayed, in their order. The copy is a multichannel track when one of
    // its clips now plays a file of more than one channel, whatever the source track was.
    void relink(CopyTrack& copy) {
        trackliste& t = *copy.track;
        // The list is rebuilt in copy order without the removed clips, and prev and next are reset
        // for each kept clip.
        t.clips = nullptr;
        eventliste* last = nullptr;
        bool multichannel = false;
        for (size_t k = 0; k < copy.clips.size(); ++k) {
            if (copy.removed[k]) continue;
            eventliste* c = copy.clips[k];
            c->next = nullptr;
            c->prev = last;
            if (last) last->next = c;
            else t.clips = c;
            last = c;
            multichannel = multichannel || c->multichannel;
        }
        t.has_multichannel = multichannel ? 1 : 0;
        // The project's multichannel track count rises only for a copy that kept clips.
        if (multichannel && t.clips) ++p_.multichannel_track_count;
        clips_changed(p_, t);
    }

    // Unlinks the copies without clips from the track list; returns the number kept.
    int drop_empty_copies(const std::vector<CopyTrack>& copies) {
        // First notes which copies are empty, then walks the whole track list once, because unlink
        // needs the track before the one removed.
        int kept = 0;
        std::unordered_map<const trackliste*, bool> empty;
        for (const CopyTrack& c : copies) {
            empty[c.track] = c.track->clips == nullptr;
            if (c.track->clips) ++kept;
        }
        trackliste* prev = nullptr;
        for (trackliste* t = p_.track_list.head(); t;) {
            trackliste* next = t->next;
            auto it = empty.find(t);
            if (it != empty.end() && it->second) {
                // prev stays on the last kept track, so unlink joins it to the next track.
                p_.track_list.unlink(prev, t);
                --p_.track_count;
            } else {
                prev = t;
            }
            t = next;
        }
        return kept;
    }

    Session& s_;
    Project& p_;
    ConformState& st_;
    const ConformOptions& o_;
    std::unordered_map<int64_t, bandliste*> rows_;
    std::unordered_map<PlaceKey, int, PlaceKeyHash> places_;
};

}  // namespace

int apply_conform(Session& session) {
    ConformState& st = session.project.conform;
    const ConformOptions& o = session.options.conform;
    // The "expand to Tracks" text gives the copy count; text that is not a number gives 0. With 0
    // copies or no candidates, nothing happens and 0 is returned.
    st.conform_max_tracks = expandtracks_number(o.expandtracks);
    if (st.conform_max_tracks == 0 || session.project.conform_media_list.empty()) return 0;
    // Replace mode makes one copy per track whatever "use all located tracks" (disabled there,
    // but still checked) says: a second copy would only repeat the source track's clips.
    if (st.conform_replace_files) st.conform_max_tracks = 1;
    else if (o.RECON_ALL_FOUND_TRACKS) st.conform_max_tracks = st.conform_found_tracks;

    // A fresh Apply per run, so its place counts start from the project as it is now.
    const int kept = Apply(session).run();

    session.status(kConformReady);
    // Apply stays disabled until a new locate enables it.
    st.apply_enabled = false;
    int32_t n = 0;
    // Tracks are renumbered 1, 2, 3 in list order, since copies were added and empty ones removed.
    for (trackliste* t : each(session.project.track_list.head())) {
        ++n;
        t->track_index = n;
        t->track_number = n;
    }
    st.close_caption = "OK";
    return kept;
}

}  // namespace rw
