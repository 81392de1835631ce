// Rows, the locate step (folder scan or Viewer CSV), the keys of the candidates and their
// grouping into takes.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "conform/conform.hpp"
#include "conform/conform_controls.hpp"
#include "conform/conform_names.hpp"
#include "conform/sample_math.hpp"
#include "media/header_reader.hpp"
#include "media/media_registry.hpp"
#include "media/viewer_csv.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

using conform_math::add;
using conform_math::sub;

// Caps the distinct track keys that add_to_take collects in conform_track_keys; once 256 are
// stored, a new key is neither kept nor counted in conform_found_tracks.
constexpr size_t kMaxTrackKeys = 256;

// The extension is folded before the compare, so ".WAV" passes as well; an extension such as
// ".aiff" is not one of the three and is skipped by the folder scan.
bool conform_extension(const std::string& path) {
    const std::string ext = fold_case(model_extension(path));
    return ext == ".wav" || ext == ".bwf" || ext == ".aif";
}

// Which candidates can pass a row's filters. Every filter is applied to each candidate in list
// order, as the matching is described; the index only leaves out candidates that a necessary
// condition already rules out (the take key in file-name mode, the tape in tape modes, the time
// window in time-code mode), so that a folder of thousands of files is not walked once per row.
class CandidateIndex {
public:
    // Takes a snapshot of the candidate pointers in list order. The tape, take and time groups are
    // built lazily from this snapshot, so an index must not outlive a change to
    // conform_media_list.
    explicit CandidateIndex(const Session& s) : opts_(s.options.conform) {
        for (audioliste* c : each(s.project.conform_media_list.head())) all_.push_back(c);
    }

    // The candidates to test for a row, in list order.
    const std::vector<audioliste*>& for_row(const bandliste& row, const std::string& edl_take) {
        // The first mode that applies picks the pruning. The returned vector is a member, and
        // in_window refills window_ on every call, so a caller must finish walking one row's
        // candidates before asking for the next row.
        if (opts_.media_ref == ConformMediaRef::bwf_tape) return by_tape(row.edl_name);
        if (opts_.edl_ref == ConformEdlRef::bwf_tape) return by_tape(row.edl_tape);
        if (opts_.edl_ref == ConformEdlRef::file_name) return by_take_key(edl_take);
        if (opts_.RECON_TC) return in_window(row.min_rec_in, row.max_rec_out);
        return all_;
    }

private:
    using Groups = std::unordered_map<std::string, std::vector<audioliste*>>;

    // Builds the whole map on first use, keyed by the folded key, and then answers by looking up
    // the folded wanted text. An unknown key yields the empty none_, so the row gets no
    // candidates.
    const std::vector<audioliste*>& group(Groups& groups, bool& built, std::string (*key)(const audioliste&),
                                          const std::string& wanted) {
        if (!built) {
            for (audioliste* c : all_) groups[fold_case(key(*c))].push_back(c);
            built = true;
        }
        auto it = groups.find(fold_case(wanted));
        return it == groups.end() ? none_ : it->second;
    }
    const std::vector<audioliste*>& by_tape(const std::string& tape) {
        return group(tapes_, tapes_built_, [](const audioliste& c) { return c.tape; }, tape);
    }
    const std::vector<audioliste*>& by_take_key(const std::string& take) {
        // A candidate without a take key never passes in file-name mode, so neither does one
        // whose key equals an empty EDL take.
        if (take.empty()) return none_;
        return group(takes_, takes_built_, [](const audioliste& c) { return c.conform_take_key; }, take);
    }
    // Candidates whose span [time_reference, + length) may overlap [from, to).
    const std::vector<audioliste*>& in_window(int64_t from, int64_t to) {
        // longest_ is the greatest length of any candidate. A span [s, s+len) can only reach past
        // `from` if s > from - len >= from - longest_, so the walk starts there and stops at the
        // first start >= to. Example: from 1000, to 2000, longest 600 gives starts 400..1999; one
        // at 300 never reaches 1000. The exact overlap test stays in check_row.
        if (!starts_built_) {
            for (size_t i = 0; i < all_.size(); ++i) {
                starts_.push_back({all_[i]->time_reference, i});
                longest_ = std::max(longest_, all_[i]->length);
            }
            std::sort(starts_.begin(), starts_.end());
            starts_built_ = true;
        }
        window_.clear();
        std::vector<size_t> picked;
        auto it = std::lower_bound(starts_.begin(), starts_.end(), std::pair<int64_t, size_t>{sub(from, longest_), 0});
        for (; it != starts_.end() && it->first < to; ++it) picked.push_back(it->second);
        // Sorting the picked indices puts the window back in list order, so takes form in the same
        // order as without the index.
        std::sort(picked.begin(), picked.end());
        for (size_t i : picked) window_.push_back(all_[i]);
        return window_;
    }

    const ConformOptions& opts_;
    // none_ stays empty and serves every failed lookup; window_ is reused by each in_window call.
    std::vector<audioliste*> all_, none_, window_;
    Groups tapes_, takes_;
    bool tapes_built_ = false, takes_built_ = false, starts_built_ = false;
    std::vector<std::pair<int64_t, size_t>> starts_;
    int64_t longest_ = 0;
};

// Resets the row's take results so a repeated check starts fresh. The take and file records of an
// earlier check stay in the pools until build_conform_rows clears them.
void check_row(Session& session, bandliste& row, CandidateIndex& index) {
    const ConformOptions& o = session.options.conform;
    row.takes = nullptr;
    row.take_count = 0;
    row.row_track_count = 0;
    row.good_take_count = 0;

    // In EDL tape mode the row's name is overwritten by its tape for good, so both the split below
    // and the shown name use the tape.
    if (o.edl_ref == ConformEdlRef::bwf_tape) row.edl_name = row.edl_tape;
    const TakeTrack edl = split_take_track(row.edl_name, split_char(o.SPLITSIGN_EDL), o.edl_order, o.USE_SECOND_SPLITSIGN);
    const bool media_tape = o.media_ref == ConformMediaRef::bwf_tape;
    const bool edl_tc = o.edl_ref == ConformEdlRef::timecode;

    for (audioliste* cp : index.for_row(row, edl.take)) {
        const audioliste& c = *cp;
        // Time-code mode keeps only candidates whose span overlaps the row's [min_rec_in,
        // max_rec_out). Example: with a row 1000..2000, a file at 1500 of length 100 passes, and a
        // file at 2000 is skipped.
        if (o.RECON_TC && (c.time_reference >= row.max_rec_out || row.min_rec_in >= add(c.time_reference, c.length)))
            continue;
        // In absolute mode the record range counts from the file's start, so the file must be at
        // least max_rec_out long. Example: max_rec_out 48000 skips a file of length 47999.
        if (!o.RECON_TC && c.length < row.max_rec_out) continue;
        if (o.edl_ref == ConformEdlRef::bwf_tape && !same_text(c.tape, row.edl_tape)) continue;
        if (media_tape && !same_text(c.tape, row.edl_name)) continue;
        // With EDL time code, a candidate with the row's own time stamp passes. Any other
        // candidate must cover the whole range shifted by the row's stamp. Example: stamp 10000,
        // range 100..500; a file at 10050 of length 600 ends at 10650 and passes, while a file at
        // 10200 is skipped.
        if (edl_tc && !o.IgnoreFileNamesInEDL && c.time_reference != row.time_reference &&
            (c.time_reference > add(row.time_reference, row.min_rec_in) ||
             add(c.time_reference, c.length) < add(row.time_reference, row.max_rec_out)))
            continue;
        // In file-name mode, a candidate with a take key must match the EDL take, unless media
        // tape or EDL time-code mode already decided. Every other candidate gets through only in
        // those two modes.
        const bool by_take_key = o.edl_ref == ConformEdlRef::file_name && !c.conform_take_key.empty();
        if (by_take_key ? !(same_text(c.conform_take_key, edl.take) || media_tape || edl_tc) : !(media_tape || edl_tc))
            continue;

        // Replace mode makes no groups: each candidate whose track key equals the EDL track
        // becomes a take of its own.
        if (session.project.conform.conform_replace_files) {
            if (same_text(c.conform_track_key, edl.track)) new_take(session, row, c);
            continue;
        }
        takeliste* joined = nullptr;
        // A candidate joins the first take whose first file agrees with it; later files of that
        // take are not compared.
        for (takeliste* t = row.takes; t && !joined; t = t->next) {
            const audioliste& f = *t->media;
            bool ok = true;
            if (!o.RCN_IGNORE_TC) {
                // Without PossibleTakes the time stamps must be equal; with it, either start must
                // lie inside the other's span. RCN_IGNORE_TC skips the time test entirely.
                if (!o.PossibleTakes) ok = c.time_reference == f.time_reference;
                else
                    ok = (c.time_reference >= f.time_reference && c.time_reference < add(f.time_reference, f.length)) ||
                         (f.time_reference >= c.time_reference && f.time_reference < add(c.time_reference, c.length));
            }
            // In tag mode the two tags must also match, and an empty tag never joins.
            if (ok && o.media_ref == ConformMediaRef::bwf_tag) ok = !c.tag.empty() && same_text(c.tag, f.tag);
            if (ok && edl_tc && !o.IgnoreFileNamesInEDL) ok = c.time_reference == row.time_reference;
            if (ok) joined = t;
        }
        // A candidate that joins no take opens a new one at the end of the row's list.
        if (joined) add_to_take(session, row, *joined, c);
        else new_take(session, row, c);
    }
}

}  // namespace

// Clears the candidates, rows and both pools together, since rows point into the pools. It then
// makes one row per distinct source index among the clips of selected tracks, in track and clip
// order, and returns how many rows it made.
int build_conform_rows(Session& session) {
    Project& p = session.project;
    ConformState& st = p.conform;
    p.conform_media_list.clear();
    st.conform_rows.clear();
    st.take_pool.clear();
    st.file_pool.clear();
    st.conform_offline_present = false;
    st.conform_max_tracks = 0;
    st.conform_found_tracks = 0;
    st.conform_candidate_count = 0;
    st.conform_track_keys.clear();
    st.apply_enabled = false;
    st.close_caption = "Cancel";
    // In replace mode the box stays at the one track that mode makes.
    session.options.conform.expandtracks = st.conform_replace_files ? "1" : "0";
    // When no folder has been chosen yet, the folder of the loaded file is used.
    if (st.conform_locate_folder.empty()) st.conform_locate_folder = model_folder(p.loaded_file_name);

    int rows = 0;
    std::unordered_set<int64_t> seen;
    for (trackliste* t : each(p.track_list.head())) {
        if (!t->selected) continue;
        for (eventliste* c : each(t->clips)) {
            // A source index is marked as seen only once its media is found, so a clip without
            // media is looked up again for each of its clips.
            if (seen.count(c->source_index)) continue;
            const audioliste* m = p.media_index.find_by_file_index(p.media_list, c->source_index);
            if (!m) continue;  // a clip without a media file has nothing to conform
            seen.insert(c->source_index);
            bandliste row;
            row.source_index = c->source_index;
            row.edl_name = model_file_name(m->file_path);
            row.edl_tape = model_file_name(m->tape);
            row.min_rec_in = m->min_rec_in;
            row.max_rec_out = m->max_rec_out;
            row.time_reference = m->time_reference;
            // Rows are numbered from 1 in the order they are appended.
            row.row_number = ++rows;
            // This flag triggers the offline question in locate_candidates when the EDL reference
            // is time code.
            if (m->offline) st.conform_offline_present = true;
            st.conform_rows.append(std::move(row));
        }
    }
    return rows;
}

// Derives each candidate's take and track keys from the media reference. Example for time code:
// time_reference 3600 and length 48000 give the take "360048000".
void make_conform_keys(Session& session, audioliste& c) {
    const ConformOptions& o = session.options.conform;
    // Only the first character of SPLITSIGN_MEDIA splits the chosen text.
    const char first = split_char(o.SPLITSIGN_MEDIA, 0);
    TakeTrack keys;
    if (o.media_ref == ConformMediaRef::timecode) {
        // The time stamp and length are the take; the track is the file name's track part (see
        // the fall-back below), so that each file keeps its own, whatever was scanned before it.
        keys.take = std::to_string(c.time_reference) + std::to_string(c.length);
    } else {
        const std::string& text = o.media_ref == ConformMediaRef::file_name ? c.file_path
                                  : o.media_ref == ConformMediaRef::bwf_tag ? c.tag
                                                                            : c.tape;
        keys = split_take_track(text, first, o.media_order, o.USE_SECOND_SPLITSIGN);
        // A file with other than one channel gets track "0" whatever its name says, so it skips
        // the fall-back below.
        if (c.channels != 1) keys.track = "0";
    }
    // The fall-back splits the full path with the first and then the second split sign. In
    // time-code mode the take made above stays; otherwise the path's take replaces it. Track "0"
    // is the last resort.
    if (keys.track.empty()) {
        const bool keep_take = o.media_ref == ConformMediaRef::timecode;
        for (size_t n = 0; n < 2 && keys.track.empty(); ++n) {
            const TakeTrack path_keys =
                split_take_track(c.file_path, split_char(o.SPLITSIGN_MEDIA, n), o.media_order, o.USE_SECOND_SPLITSIGN);
            keys.track = path_keys.track;
            if (!keep_take) keys.take = path_keys.take;
        }
        if (keys.track.empty()) keys.track = "0";
    }
    // The channel names override any track found above, even when they are empty.
    if (o.RECON_UseBWFChannelName) keys.track = c.channel_names;
    c.conform_take_key = keys.take;
    c.conform_track_key = keys.track;
}

// Returns false only when the folder cannot be listed. A break request ends the loop early but
// still returns true. count is added to, never reset here.
bool scan_conform_folder(Session& session, const std::string& folder, int32_t& count) {
    const ConformOptions& o = session.options.conform;
    auto listing = session.files.list_folder(folder, o.ConformAlsoInSubFolders);
    if (!listing) {
        session.status(listing.status.message);
        return false;
    }
    for (const FolderEntry& e : listing->entries) {
        if (session.break_requested) break;
        if (e.is_folder || !conform_extension(e.path)) continue;
        audioliste rec;
        rec.file_path = e.path;
        {
            MediaCountsKept kept(session.project);  // a recorder file is not one of the project's media
            read_media_header(session, e.path, rec);
        }
        // Set again after the header read, so the candidate keeps the listed path whatever the
        // reader stored.
        rec.file_path = e.path;
        rec.file_index = 0;
        rec.source_origin = 0;
        if (rec.media_type.empty()) rec.media_type = media_type_for_extension(e.path);
        session.status(session.volumes.shown(e.path));
        rec.min_rec_in = rec.length;
        rec.max_rec_out = 0;
        // With the mono-only option, files of more channels are dropped after their header is
        // read; they get no keys and are not counted.
        if (session.options.opt_conform_mono_only && rec.channels > 1) continue;
        make_conform_keys(session, rec);
        session.project.conform_media_list.append(std::move(rec));
        ++count;
        // Lets the host handle pending events between files during a long scan.
        session.host.process_events();
    }
    return true;
}

// Maps tape plus BRollSign to the first candidate with that tape. Example: sign "B" and tape
// "A001" rename a row "A001B" to "A001", so it then matches that tape.
void rename_b_rolls(Session& session) {
    const std::string& sign = session.options.conform.BRollSign;
    std::unordered_map<std::string, const audioliste*> by_name;  // tape + sign -> first candidate
    for (const audioliste* c : each(session.project.conform_media_list.head()))
        by_name.emplace(fold_case(c->tape + sign), c);
    for (bandliste* row : each(session.project.conform.conform_rows.head())) {
        auto it = by_name.find(fold_case(row->edl_name));
        if (it != by_name.end()) row->edl_name = it->second->tape;
    }
}

// Builds a fresh index for the single row; check_highlighted_rows shares one index across all rows
// instead.
void check_conform_row(Session& session, bandliste& row) {
    CandidateIndex index(session);
    check_row(session, row, index);
}

// A given path replaces the dialog. The CSV flag is set only while the file is read and is cleared
// on every return after it is set. Any cancel leaves the candidate list empty.
LocateResult locate_candidates(Session& session, LocateSource source, const std::optional<std::string>& given) {
    Project& p = session.project;
    ConformState& st = p.conform;
    const ConformOptions& o = session.options.conform;
    p.conform_media_list.clear();
    st.conform_candidate_count = 0;

    if (st.conform_offline_present && o.edl_ref == ConformEdlRef::timecode &&
        session.host.message({kConformQuestionTitle, kConformOfflineQuestion, Icon::warning, button_yes | button_no,
                              button_yes}) != button_yes)
        return LocateResult::cancelled;

    st.conform_csv_import = source == LocateSource::csv;
    // When the folder cannot be mapped to the host, the dialog opens with an empty start folder.
    const std::string start = session.volumes.to_host(st.conform_locate_folder).value_or("");
    if (st.conform_csv_import) {
        FileDialog d;
        d.title = "Open csv file";
        d.filters = {{"csv files (*.csv)", "*.csv"}, {"All files (*.*)", "*.*"}};
        d.folder = start;
        const auto chosen = given ? std::vector<std::string>{*given} : session.host.choose_open_files(d);
        if (chosen.empty()) {
            st.conform_csv_import = false;
            return LocateResult::cancelled;
        }
        const auto file = session.volumes.to_model(chosen.front());
        std::string folder;
        // make_conform_keys is handed to the reader so that CSV candidates get the same keys as
        // scanned files. The reader also returns the folder that becomes the locate folder.
        if (!file || !read_viewer_csv(session, p.conform_media_list, ViewerCsvMode::reconform, *file, folder,
                                      st.conform_candidate_count, make_conform_keys)) {
            session.status("cannot read " + (file ? *file : chosen.front()));
            st.conform_csv_import = false;
            return LocateResult::cancelled;
        }
        st.conform_locate_folder = folder;
    } else {
        const auto chosen = given ? given : session.host.choose_folder(kConformFolderPrompt, start);
        if (!chosen) return LocateResult::cancelled;
        // A folder outside every mapped volume cannot be stored in model form, so the locate is
        // cancelled with a status message.
        const auto folder = session.volumes.to_model(*chosen);
        if (!folder) {
            session.status(*chosen + " is on no mapped drive");
            return LocateResult::cancelled;
        }
        // The folder is remembered before the scan, so a failed listing still keeps it for the
        // next dialog.
        st.conform_locate_folder = *folder;
        if (!scan_conform_folder(session, *folder, st.conform_candidate_count)) return LocateResult::cancelled;
    }
    st.conform_csv_import = false;
    check_highlighted_rows(session);
    return LocateResult::done;
}

// The candidate list does not change during the loop, so one index serves every highlighted row.
// Rows that are not highlighted keep their earlier results.
void check_highlighted_rows(Session& session) {
    ConformState& st = session.project.conform;
    const ConformOptions& o = session.options.conform;
    if (o.BRoll_Rename) rename_b_rolls(session);
    CandidateIndex index(session);
    for (bandliste* row : each(st.conform_rows.head())) {
        if (!row->highlighted) continue;
        row->locate_in = st.conform_locate_folder;
        row->files_in_folder = 0;
        session.status("check media for file: " + row->edl_name);
        check_row(session, *row, index);
        // add_to_take already counts new track keys; this raises the count to at least the widest
        // row's track count.
        st.conform_found_tracks = std::max(st.conform_found_tracks, row->row_track_count);
    }
    // Saves the box's value before putting the found count in it; replace mode keeps its "1".
    if (o.RECON_ALL_FOUND_TRACKS && !st.conform_replace_files) {
        st.conform_saved_track_count = o.expandtracks;
        session.options.conform.expandtracks = std::to_string(st.conform_found_tracks);
    }
    st.apply_enabled = true;
    session.status(kConformChecked);
}

// The take is named after the candidate's take key and appended at the end of the row's list. The
// grouping loop therefore tests older takes first. The candidate then becomes its first file.
takeliste* new_take(Session& session, bandliste& row, const audioliste& candidate) {
    ConformState& st = session.project.conform;
    ++row.take_count;
    takeliste* take = &st.take_pool.emplace_back();
    take->take_name = candidate.conform_take_key;
    takeliste** link = &row.takes;
    while (*link) link = &(*link)->next;
    *link = take;
    add_to_take(session, row, *take, candidate);
    return take;
}

void add_to_take(Session& session, bandliste& row, takeliste& take, const audioliste& candidate) {
    ConformState& st = session.project.conform;
    const ConformOptions& o = session.options.conform;
    // The take holds a copy from file_pool. Its link and indexes are reset so that it belongs only
    // to this take's list.
    audioliste* copy = &st.file_pool.emplace_back(candidate);
    copy->next = nullptr;
    copy->file_index = 0;
    copy->orig_file_index = 0;
    copy->split_mark = 0;

    ++take.file_count;
    // In time-code and tag modes the track key is the file's position in the take, for example "3"
    // for the third file.
    if (o.media_ref == ConformMediaRef::timecode || o.media_ref == ConformMediaRef::bwf_tag)
        copy->conform_track_key = std::to_string(take.file_count);
    if (o.RECON_UseBWFChannelName) copy->conform_track_key = copy->channel_names;

    const std::string base = copy->conform_track_key;
    audioliste** link = &take.media;
    // Duplicate keys within a take get "#n" added. Example: with "2" and "2#1" already present, a
    // new "2" becomes "2#2".
    for (int n = 1;; ++n) {
        bool taken = false;
        for (audioliste* f = take.media; f && !taken; f = f->next) taken = f->conform_track_key == copy->conform_track_key;
        if (!taken) break;
        copy->conform_track_key = base + "#" + std::to_string(n);
    }
    while (*link) link = &(*link)->next;
    *link = copy;

    const int64_t start = copy->time_reference, end = add(copy->time_reference, copy->length);
    // The first file sets the span and later files widen it. Example: take 1000..2000 plus a file
    // at 1500 of length 1000 gives 1000..2500.
    if (!take.has_span) {
        take.take_start = start;
        take.take_end = end;
        take.has_span = true;
    }
    take.take_start = std::min(take.take_start, start);
    take.take_end = std::max(take.take_end, end);

    row.row_track_count = std::max(row.row_track_count, take.file_count);
    ++row.files_in_folder;

    // The project-wide list records the candidate's own key, not the renumbered key of the copy.
    auto& keys = st.conform_track_keys;
    if (keys.size() < kMaxTrackKeys &&
        std::find(keys.begin(), keys.end(), candidate.conform_track_key) == keys.end()) {
        keys.push_back(candidate.conform_track_key);
        ++st.conform_found_tracks;
    }
}

// Gives the text of one column of a row for columns 0 to 5; any other column is empty. The locate
// folder is shown through the volume table unless it is empty.
std::string conform_row_column(const VolumeTable& volumes, const bandliste& row, int column) {
    switch (column) {
        case 0: return row.edl_name;
        case 1: return row.locate_in.empty() ? row.locate_in : volumes.shown(row.locate_in);
        case 2: return std::to_string(row.row_track_count);
        case 3: return std::to_string(row.take_count);
        case 4: return std::to_string(row.good_take_count);
        case 5: return std::to_string(row.files_in_folder);
    }
    return {};
}

}  // namespace rw
