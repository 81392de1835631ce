// Reading a Vegas text EDL.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/format_registry.hpp"
#include "formats/reader_support.hpp"
#include "formats/vegas/vegas_edl.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/timecode.hpp"
#include "platform/model_path.hpp"

namespace rw {

const std::string_view vegas_header_line =
    "\"ID\";\"Track\";\"StartTime\";\"Length\";\"PlayRate\";\"Locked\";\"Normalized\";\"StretchMethod\";\"Looped\";"
    "\"OnRuler\";\"MediaType\";\"FileName\";"
    "\"Stream\";\"StreamStart\";\"StreamLength\";\"FadeTimeIn\";\"FadeTimeOut\";\"SustainGain\";\"CurveIn\";\"GainIn\";"
    "\"CurveOut\";\"GainOut\";\"Layer\";\"Color\";\"CurveInR\";\"CurveOutR\";"
    "\"PlayPitch\";\"LockPitch\";\"FirstChannel\";\"Channels\"";
const std::string_view vegas_header_start = "\"ID\";\"Track\";\"StartTime\";\"Length\";";

namespace {

// Columns of an event line, counted from 0.
enum Column {
    col_id, col_track, col_start, col_length, col_play_rate, col_locked, col_normalized, col_stretch, col_looped,
    col_on_ruler, col_media_type, col_file_name, col_stream, col_stream_start, col_stream_length, col_fade_in,
    col_fade_out, col_sustain_gain, col_curve_in, col_gain_in, col_curve_out, col_count_used
};

// Times beyond this many samples (about 660 years at 48 kHz) are taken as this many, so that the
// sums the project makes of positions and lengths stay inside 64 bits whatever a line claims.
constexpr double max_samples = 1e18;

int64_t ms_to_clamped_samples(int32_t rate, double ms) {
    const double samples = static_cast<double>(rate) * ms / 1000.0;
    if (std::isnan(samples)) return 0;
    if (samples >= max_samples) return static_cast<int64_t>(max_samples);
    if (samples <= -max_samples) return -static_cast<int64_t>(max_samples);
    return ms_to_samples(rate, ms);
}

// A fade length in samples: a negative one is no fade, a longer one than the field holds is cut.
uint32_t fade_samples(int32_t rate, double ms) {
    const int64_t n = ms_to_clamped_samples(rate, ms);
    if (n <= 0) return 0;
    return n > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(n);
}

// The line from `at` up to its LF (without it), and `at` moved past the LF.
std::string_view next_line(std::string_view bytes, size_t& at) {
    const size_t end = bytes.find('\n', at);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    const std::string_view line = bytes.substr(at, stop - at);
    at = end == std::string_view::npos ? bytes.size() : end + 1;
    return line;
}

// The fields of one event line, read as the field reader reads them up to ";". A file name in
// double quotes that holds a ";" is one field, taken from the opening to the closing quote as
// it stands in the line.
std::vector<std::string> split_fields(std::string_view line, bool utf_decode) {
    std::vector<std::string> fields;
    TextInput in = TextInput::over(line, utf_decode);
    while (in.remaining() > 0) {
        const size_t start = in.position();
        fields.push_back(read_field(in, ';'));
        if (fields.size() != col_file_name + 1) continue;
        std::string& name = fields.back();
        if (name.empty() || name.front() != '"' || name.find('"', 1) != std::string::npos) continue;
        const size_t open = line.find('"', start);
        const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        name.assign(line.substr(open, close - open + 1));
        in.seek(close + 1);
        name += read_field(in, ';');
    }
    return fields;
}

// The text between the first two double quotes (to the end when the second is missing).
std::string first_quoted(std::string_view text) {
    const size_t open = text.find('"');
    if (open == std::string_view::npos) return {};
    const size_t close = text.find('"', open + 1);
    return std::string(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// 20 × log10 of the gain factor, to hundredths.
std::string gain_db_text(double factor) {
    factor = std::fabs(factor);
    if (factor == 0 || std::isnan(factor)) factor = 0.00000001;
    double db = std::round(20.0 * std::log10(factor) * 100.0) / 100.0;
    db += 0.0;  // no "-0.00"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", db);
    return buf;
}

struct Curve {
    int32_t shape;
    const char* type;
};
constexpr const char* curve_default = "\"*default\"";
constexpr const char* curve_default2 = "\"*default2\"";

Curve fade_in_curve(int64_t code) {
    switch (code) {
        case 1: return {0, curve_default};
        case 2: return {100, curve_default};
        case -2: return {-100, curve_default};
        case 4: return {100, curve_default2};
        case -4: return {-100, curve_default2};
        default: return {0, curve_default};
    }
}

Curve fade_out_curve(int64_t code) {
    switch (code) {
        case 1: return {0, curve_default};
        case 2: return {-100, curve_default};
        case -2: return {100, curve_default};
        case 4: return {100, curve_default2};
        case -4: return {-100, curve_default2};
        default: return {0, curve_default};
    }
}

char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

class EventReader {
public:
    EventReader(Session& s, std::string_view bytes) : s_(s), p_(s.project), bytes_(bytes) {}

    void run() {
        size_t at = 0;
        int shown = -1;
        while (at < bytes_.size() && !s_.break_requested) {
            const std::string_view line = next_line(bytes_, at);
            fields_ = split_fields(line, s_.options.opt_UTF_DECODE);
            if (field(col_id).empty()) break;  // an empty ID ends the list
            const int percent = static_cast<int>(static_cast<uint64_t>(at) * 100 / bytes_.size());
            if (percent != shown) {
                shown = percent;
                s_.host.progress(percent);
            }
            if (!event(percent)) break;
            s_.host.process_events();
        }
    }

private:
    const std::string& field(size_t column) const {
        static const std::string none;
        return column < fields_.size() ? fields_[column] : none;
    }
    double decimal(size_t column) const { return parse_decimal(field(column)); }

    trackliste* track_for(const std::string& name) {
        auto it = tracks_.find(name);
        if (it != tracks_.end()) return it->second;
        ++p_.track_count;
        trackliste t;
        t.name = name;
        t.track_index = p_.track_count;
        t.track_number = p_.track_count;
        t.selected = 1;
        trackliste* track = p_.track_list.append(std::move(t));
        tracks_.emplace(name, track);
        return track;
    }

    // The media record of the clip's file, added (its header read) when the list has none yet;
    // nullptr for an event without a file name or when the user pressed the break key.
    audioliste* media_for(const std::string& path, const std::string& kind, int percent) {
        if (path.empty()) return nullptr;
        // Records keep their path with an upper-case first letter; look for it that way too.
        std::string key = path;
        key[0] = upper_letter(key[0]);
        audioliste* m = p_.media_index.find_reference(p_.media_list, path, 0, kind);
        if (!m && key != path) m = p_.media_index.find_reference(p_.media_list, key, 0, kind);
        if (m) return m;
        NewMediaFile file;
        file.path = path;
        file.kind = kind;
        file.load_percent = percent;
        return add_media_file(s_, p_.media_list, file);
    }

    bool event(int percent) {
        ++p_.clip_count;
        eventliste c;
        const std::string track_name =
            "Track " + std::to_string(parse_int64_text(field(col_track))) + " " + field(col_media_type);
        trackliste* track = track_for(track_name);
        const std::string& kind = field(col_media_type);

        c.source_path = first_quoted(field(col_file_name));
        c.name = model_stem(c.source_path);
        c.orig_name = c.name;
        c.locked = field(col_locked) == "TRUE" ? "1" : "0";
        c.source_index = 0;

        // The media record comes first: its rate converts the times of this very clip.
        audioliste* media = media_for(c.source_path, kind, percent);
        if (s_.break_requested) return false;
        const int32_t rate = media && media->sample_rate > 0 ? media->sample_rate : p_.project_sample_rate;

        c.play_in = ms_to_clamped_samples(rate, decimal(col_start));
        c.play_out = c.play_in + ms_to_clamped_samples(rate, decimal(col_length));
        c.rec_in = ms_to_clamped_samples(rate, decimal(col_stream_start));
        c.rec_out = c.rec_in + (c.play_out - c.play_in);

        MediaReference ref;
        ref.name = media ? media->orig_file_path : c.source_path;
        ref.kind = kind;
        ref.source_in = c.rec_in;
        ref.source_out = c.rec_out;
        ref.load_percent = percent;
        audioliste* record = register_media_reference(s_, p_.media_list, ref);
        if (!record) return false;
        c.source_index = ref.index;
        c.orig_source_index = c.source_index;
        c.multichannel = ref.multichannel ? 1 : 0;
        if (c.multichannel && !track->has_multichannel) track->has_multichannel = 1;
        record->media_type = kind;
        // Marks the clip as one the writers take (only the dropped clips of an offline file are
        // not); a Vegas list loaded and saved again keeps all its events.
        c.in_use = 1;

        if (p_.clip_count == 1) p_.project_start = c.play_in;
        if (c.play_in < p_.project_start) p_.project_start = c.play_in;
        if (c.play_out > p_.project_end) p_.project_end = c.play_out;
        c.muted = "0";

        c.fade_in = fade_samples(rate, decimal(col_fade_in));
        c.fade_out = fade_samples(rate, decimal(col_fade_out));
        ++(c.fade_in ? p_.fade_in_count : p_.hard_cut_count);
        ++(c.fade_out ? p_.fade_out_count : p_.hard_cut_count);

        c.gain_db = gain_db_text(decimal(col_sustain_gain));
        note_clip_gain(s_, c.gain_db);
        const Curve in = fade_in_curve(parse_int64_text(field(col_curve_in)));
        const Curve out = fade_out_curve(parse_int64_text(field(col_curve_out)));
        c.fade_in_shape = in.shape;
        c.fade_in_curve = in.type;
        c.fade_out_shape = out.shape;
        c.fade_out_curve = out.type;

        append_clip(p_, *track, new_clip(p_, std::move(c)));
        return true;
    }

    Session& s_;
    Project& p_;
    std::string_view bytes_;
    std::vector<std::string> fields_;
    std::unordered_map<std::string, trackliste*> tracks_;
};

}  // namespace

void read_vegas_events(Session& session, std::string_view bytes) {
    EventReader(session, bytes).run();
}

bool load_vegas_edl(Session& session, std::string_view bytes, const std::string& list_path) {
    Project& p = session.project;
    p.project_name = model_file_name(list_path);
    p.project_sample_rate = 0;
    p.project_frame_rate = 0;
    if (!ask_rates(session, 0, 0, true)) return false;
    session.status("loading EDL ...");

    size_t at = 0;
    std::string_view first = next_line(bytes, at);
    if (first.substr(0, vegas_header_start.size()) != vegas_header_start) {
        report_io_error(session, true, "force Vegas EDL Header!");
        return false;
    }
    p.edl_version = "Vegas EDL";
    read_vegas_events(session, bytes.substr(at));
    return true;
}

bool load_vegas_list(Session& session, const ListFile& file) {
    // An event line that the end of the file cut short has fewer fields than the header names.
    size_t at = 0;
    const std::string_view header = next_line(file.bytes, at);
    const size_t columns = static_cast<size_t>(std::count(header.begin(), header.end(), ';')) + 1;
    const std::string_view bytes = without_cut_off_line(session, file.bytes, [&](std::string_view line) {
        return line.data() != header.data() && !line.empty() &&
               static_cast<size_t>(std::count(line.begin(), line.end(), ';')) + 1 < columns;
    });
    return load_vegas_edl(session, bytes, file.model_path);
}

bool looks_like_vegas_edl(std::string_view bytes) {
    return bytes.substr(0, vegas_header_start.size()) == vegas_header_start;
}

}  // namespace rw
