// The rows of the File, Track, clip, automation and marker lists, and their sorting.

#include <algorithm>
#include <string>

#include "app/views.hpp"
#include "model/numbers.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

std::string num(int64_t v) { return std::to_string(v); }

// A project time: timecode or the sample count, as the clip and automation lists show it.
std::string time_cell(const Project& p, int64_t samples) {
    // Follows the project's show_timecode flag, so a list must be rebuilt when the flag changes.
    return p.show_timecode ? format_timecode(p, samples) : num(samples);
}

// The curve text as the readers store it, with the double quotes around it, or without them.
std::string_view unquoted(std::string_view curve) {
    // Only a string of at least two characters that both starts and ends with a quote is stripped.
    // A lone quote character is returned as it is.
    if (curve.size() >= 2 && curve.front() == '"' && curve.back() == '"') return curve.substr(1, curve.size() - 2);
    return curve;
}

// A column past the row's cells yields a static empty string, so the returned reference stays
// valid after the call.
const std::string& cell(const ViewRow& row, std::size_t column) {
    static const std::string empty;
    return column < row.cells.size() ? row.cells[column] : empty;
}

}  // namespace

const std::vector<std::string>& file_columns() {
    static const std::vector<std::string> c{
        "File name", "Path", "Path in list", "Online", "References", "AES31 Tape", "Min RecIn", "Max Recout", "Typ", "Size",
        "Channels", "Sample rate", "Bits", "Lenght", "Time stamp", "BWF date", "BWF Time", "UserBits", "Scene",
        "Take", "Tape", "Speed", "Tag", "Originator", "Reference", "Sequoia Take ID", "NuendoID", "index"};
    return c;
}

const std::vector<std::string>& track_columns() {
    static const std::vector<std::string> c{"Tracks", "Solo", "Mute", "Index"};
    return c;
}

const std::vector<std::string>& clip_columns() {
    static const std::vector<std::string> c{
        "Clips", "Project Time in", "Project Time out", "Gain dB", "Fade In", "Curve", "%", "Fade out", "Curve",
        "%", "Muted", "Locked", "Source Clip File", "Original Source", "Resample", "Rec in", "Rec out"};
    return c;
}

const std::vector<std::string>& automation_columns() {
    static const std::vector<std::string> c{"Automation", "Value", "Time"};
    return c;
}

const std::vector<std::string>& marker_columns() {
    static const std::vector<std::string> c{"Index", "Nuendo Index", "Status", "Time",
                                            "Timeout", "Length", "Name", "ISRC"};
    return c;
}

std::string file_size_text(int64_t bytes) {
    // Values below 1 MiB are given in truncated kB: 1 048 575 bytes shows as "1023 kB" and 0 as "0
    // kB". Larger values are in truncated MB, so 5.9 MiB shows as "5 MB".
    if (bytes < 1048576) return num(bytes / 1024) + " kB";
    return num(bytes / 1024 / 1024) + " MB";
}

std::string curve_word(uint32_t fade_length, std::string_view curve, int32_t shape) {
    // A fade of length 0 reads "lin" whatever its curve text or shape.
    if (fade_length == 0) return "lin";
    const std::string_view c = unquoted(curve);
    // With "*default" the sign of the shape decides: 3 gives "exp", -2 gives "log" and 0 gives
    // "lin".
    if (c == "*default") return shape > 0 ? "exp" : shape < 0 ? "log" : "lin";
    // "*default2" with shape 0 is not named by any rule and falls to "other".
    if (c == "*default2" && shape != 0) return shape > 0 ? "cos" : "sin";
    return "other";
}

// Builds one row per media file in list order. Columns that need the file itself read "?" when the
// file is offline, unless dummy audio is on.
std::vector<ViewRow> file_rows(const Session& session) {
    const Project& p = session.project;
    const bool dummy = session.options.opt_use_dummy_audio;
    // The position of 24:00:00:00 at the rate format_timecode uses for project times.
    const int64_t rate = p.project_sample_rate > 0 ? p.project_sample_rate : 44100;
    const int64_t day = rate * 24 * 3600;

    std::vector<ViewRow> rows;
    for (const audioliste* m : each(p.media_list.head())) {
        ViewRow row;
        auto& c = row.cells;
        c.resize(file_col::count);
        c[file_col::file_name] = model_file_name(m->file_path);
        // Where the file is on this machine; the list's own text for it only in "Path in list".
        c[file_col::path] = session.volumes.shown(model_folder(m->file_path));
        c[file_col::path_in_list] = m->orig_file_path;
        // With dummy audio on, every file is shown as online and its details are filled.
        const bool shown_online = !m->offline || dummy;
        c[file_col::online] = shown_online ? "yes" : "no";
        c[file_col::references] = num(m->reference_count);
        c[file_col::aes31_tape] = m->aes31_tape;
        c[file_col::min_rec_in] = format_timecode(p, m->min_rec_in);
        c[file_col::max_rec_out] = format_timecode(p, m->max_rec_out);
        // A source end at or past 24 hours cannot be written as a time of day: mark it. (Testing
        // the hour digits for "24" alone would miss 25 hours and more.)
        if (m->max_rec_out >= day) c[file_col::max_rec_out] = "!! " + c[file_col::max_rec_out] + " !!";
        if (!shown_online) {
            // Covers every column from typ through sequoia_take_id, so those columns must stay
            // contiguous in file_col.
            for (std::size_t i = file_col::typ; i <= file_col::sequoia_take_id; ++i) c[i] = "?";
        } else {
            // An unrecognised file (file_format 9) is online too; calling it "AIF" would be wrong.
            c[file_col::typ] = m->file_format == 1 ? "WAV" : m->file_format == 2 ? "AIF" : "other";
            c[file_col::size] = file_size_text(m->file_size);
            c[file_col::channels] = num(m->channels);
            c[file_col::sample_rate] = num(m->sample_rate);
            c[file_col::bits] = num(m->bits);
            // The length and time stamp are formatted at the file's own sample rate, not the
            // project's.
            c[file_col::length] = format_timecode(p, false, m->sample_rate, m->length);
            c[file_col::time_stamp] = format_timecode(p, false, m->sample_rate, m->time_reference);
            c[file_col::bwf_date] = m->origination_date;
            c[file_col::bwf_time] = m->origination_time;
            c[file_col::user_bits] = m->user_bits;
            c[file_col::scene] = m->scene;
            c[file_col::take] = m->take;
            c[file_col::tape] = m->tape;
            c[file_col::speed] = m->speed;
            c[file_col::tag] = m->tag;
            c[file_col::originator] = m->originator;
            c[file_col::reference] = m->originator_reference;
            c[file_col::sequoia_take_id] = m->sequoia_take_id;
        }
        // The Nuendo ID and the index are filled even for offline files.
        c[file_col::nuendo_id] = num(m->nuendo_id);
        c[file_col::index] = num(m->file_index);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ViewRow> track_rows(const Project& project) {
    std::vector<ViewRow> rows;
    for (const trackliste* t : each(project.track_list.head())) {
        ViewRow row;
        row.cells = {t->name, num(t->solo), num(t->mute), num(t->track_index)};
        // The check mark starts from the track's selected flag; read_track_checks writes it back.
        row.checked = t->selected != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ViewRow> clip_rows(const Project& p, const trackliste& track) {
    std::vector<ViewRow> rows;
    const int64_t off = p.project_offset;
    for (const eventliste* e : each(track.clips)) {
        ViewRow row;
        auto& c = row.cells;
        c.resize(clip_col::count);
        c[clip_col::name] = e->name;
        // Only the play times are shifted by the project offset. Fades and record times are shown
        // as stored.
        c[clip_col::time_in] = time_cell(p, e->play_in + off);
        c[clip_col::time_out] = time_cell(p, e->play_out + off);
        c[clip_col::gain] = e->gain_db;
        c[clip_col::fade_in] = time_cell(p, e->fade_in);
        c[clip_col::fade_in_curve] = curve_word(e->fade_in, e->fade_in_curve, e->fade_in_shape);
        c[clip_col::fade_in_shape] = num(e->fade_in_shape);
        c[clip_col::fade_out] = time_cell(p, e->fade_out);
        c[clip_col::fade_out_curve] = curve_word(e->fade_out, e->fade_out_curve, e->fade_out_shape);
        c[clip_col::fade_out_shape] = num(e->fade_out_shape);
        c[clip_col::muted] = e->muted == "1" ? "yes" : "no";
        c[clip_col::locked] = e->locked == "1" ? "yes" : "no";
        c[clip_col::source_file] = model_file_name(e->source_path);
        c[clip_col::orig_source] = e->orig_source;
        // The play length minus the record length. Play 0..1000 against record 0..990 gives 10,
        // and 0 means the clip is not resampled.
        c[clip_col::resample] = num((e->play_out - e->play_in) - (e->rec_out - e->rec_in));
        c[clip_col::rec_in] = time_cell(p, e->rec_in);
        c[clip_col::rec_out] = time_cell(p, e->rec_out);
        row.hint = e->source_path;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ViewRow> automation_rows(const Project& p, const trackliste& track) {
    std::vector<ViewRow> rows;
    const gain_liste* vol = track.gain_points;
    const pan_liste* pan = track.pan_points;
    const mute_liste* mute = track.mute_points;
    auto add = [&](const char* kind, const std::string& value, int64_t position) {
        ViewRow row;
        // Every automation time is shifted by the project offset, like the clip play times.
        row.cells = {kind, value, time_cell(p, position + p.project_offset)};
        rows.push_back(std::move(row));
    };
    // A three-way merge: a later kind wins only when it is strictly earlier, so equal times list
    // volume, then pan, then mute.
    while (vol || pan || mute) {
        enum { v, pa, mu } pick = v;
        // With no volume point left, 0 is only a placeholder. Pan then wins through !vol, or mute
        // wins when pan is also empty.
        int64_t at = vol ? vol->position : 0;
        if (pan && (!vol || pan->position < at)) {
            pick = pa;
            at = pan->position;
        }
        // Example: volume at 100, pan at 100 and mute at 50. Pan does not win, since 100 is not
        // less than 100, and mute wins with 50. The order is MUT, then VOL, then PAN.
        if (mute && ((!vol && !pan) || mute->position < at)) pick = mu;
        if (pick == v) {
            add("VOL", vol->value, vol->position);
            vol = vol->next;
        } else if (pick == pa) {
            add("PAN", pan->value, pan->position);
            pan = pan->next;
        } else {
            add("MUT", mute->value, mute->position);
            mute = mute->next;
        }
    }
    return rows;
}

std::vector<ViewRow> marker_rows(const Project& p) {
    std::vector<ViewRow> rows;
    const int64_t off = p.project_offset;
    for (const markerliste* m : each(p.marker_list.head())) {
        ViewRow row;
        // A marker of length 0 is a single point, so its Timeout and Length cells stay empty.
        const bool range = m->length != 0;
        row.cells = {num(m->marker_index),
                     num(m->nuendo_index),
                     m->marker_type,
                     format_timecode(p, m->position + off),
                     range ? format_timecode(p, m->position + m->length + off) : std::string(),
                     range ? format_timecode(p, m->length) : std::string(),
                     m->name,
                     m->isrc};
        rows.push_back(std::move(row));
    }
    return rows;
}

void sort_rows(std::vector<ViewRow>& rows, std::size_t column, bool ascending, bool numeric) {
    if (numeric) {
        // Parse each key once; 100 000 rows are sorted in n log n comparisons of integers.
        std::vector<std::pair<int64_t, std::size_t>> keys;
        keys.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) keys.emplace_back(parse_int64_text(cell(rows[i], column)), i);
        // The stable sort keeps rows with equal keys in their previous order in both directions,
        // because descending compares b < a and not !(a < b).
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        std::vector<ViewRow> sorted;
        sorted.reserve(rows.size());
        // Rows are moved out by their original index, so each row is moved exactly once.
        for (const auto& k : keys) sorted.push_back(std::move(rows[k.second]));
        rows = std::move(sorted);
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const ViewRow& a, const ViewRow& b) {
        // A case-insensitive text comparison; a missing cell compares as the empty string.
        const int r = compare_model_text_nocase(cell(a, column), cell(b, column));
        return ascending ? r < 0 : r > 0;
    });
}

}  // namespace rw
