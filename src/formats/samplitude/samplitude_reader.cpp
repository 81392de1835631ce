// Reading a Samplitude EDL (Load and Import).

#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "formats/reader_support.hpp"
#include "formats/samplitude/samplitude_edl.hpp"
#include "formats/samplitude/samplitude_text.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

using samplitude::fixed;
using samplitude::minus;
using samplitude::plus;

bool begins(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }



std::string read_line(TextInput& in) { return read_field(in, '\n'); }
std::string read_token(TextInput& in) { return read_field(in, ' '); }

// What follows the first double quote up to, but without, the last character: the quoted name
// at the end of a clip or marker line. Without a quote the text less its last character.
std::string quoted_tail(std::string_view text) {
    const size_t quote = text.find('"');
    const size_t start = quote == std::string_view::npos ? 0 : quote + 1;
    if (text.size() < 1 || text.size() - 1 <= start) return {};
    return std::string(text.substr(start, text.size() - 1 - start));
}

// The text between the first and the second double quote (to the end when the second is missing).
std::string first_quoted(std::string_view text) {
    const size_t open = text.find('"');
    if (open == std::string_view::npos) return {};
    const size_t close = text.find('"', open + 1);
    return std::string(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// The sample rate in the five characters from character 14 on ("Sample Rate: 48000").
int32_t rate_field(std::string_view line) {
    if (line.size() <= 13) return 0;
    return static_cast<int32_t>(parse_int64_text(line.substr(13, 5)));
}

int percent_read(const TextInput& in) {
    return in.size() == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(in.position()) * 100 / in.size());
}

// Shows the read position in the progress bar when it moved by a percent, and lets the window
// process its events (the break key) at every record.
void show_progress(SamplitudeReader& r, int& shown) {
    const int pct = percent_read(r.in);
    if (pct != shown) {
        shown = pct;
        r.session.host.progress(pct);
    }
    r.session.host.process_events();
}

std::string curve_of(std::string_view token) {
    return token.substr(0, 11) == "\"*default2\"" ? "\"*default2\"" : "\"*default\"";
}

const char* marker_type_name(int64_t id) {
    switch (id) {
        case 0: return "Marker";
        case 1: return "CD Track";
        case 2: return "CD Sub ID";
        case 3: return "CD Pause";
        case 4: return "CD End";
        case 5: return "In Source";
        default: return "";
    }
}

// The lines and tokens that begin the sections after the clip tables.
bool ends_clip_table(std::string_view token) {
    return begins(token, "Track") || begins(token, "#Volume/Pan") || begins(token, "Volume") ||
           begins(token, "Markerlist");
}

// The tail of an automation list, to append in O(1).
template <class Point>
Point* last_point(Point* head) {
    while (head && head->next) head = head->next;
    return head;
}

// Reads token pairs up to an empty token; `add` takes each pair. Leaves the empty token in r.line.
template <class Add>
void read_pairs(SamplitudeReader& r, Add add) {
    std::string first = read_token(r.in);
    while (!first.empty() && !r.session.break_requested) {
        const std::string second = read_token(r.in);
        add(first, second);
        r.session.host.process_events();
        first = read_token(r.in);
    }
    r.line = std::move(first);
}

void skip_lines(SamplitudeReader& r, int n) {
    for (int k = 0; k < n; ++k) read_line(r.in);
}

// Line 1 and the version text, shared by Load and Import.
bool read_first_line(SamplitudeReader& r) {
    Session& s = r.session;
    const std::string first = read_line(r.in);
    if (!begins(first, "Samplitude EDL")) {
        report_io_error(s, true, begins(first, "TITLE: ") ? "This is a CMX EDL!" : "force Samplitude EDL Header!");
        return false;
    }
    s.project.edl_version = "Samplitude EDL version " + first.substr(first.size() >= 3 ? first.size() - 3 : 0);
    return true;
}

bool read_whole_list(SamplitudeReader& r) {
    read_source_table(r);
    read_tracks(r);
    read_curves(r);
    read_markers(r);
    return true;
}

}  // namespace

bool read_samplitude_header(SamplitudeReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    s.options.set_for_run(&Options::opt_UTF_DECODE, false);
    r.in.set_utf_decode(false);
    p.project_frame_rate = 0;
    if (!ask_rates(s, 0, p.project_sample_rate, false)) return false;

    if (!read_first_line(r)) return false;
    do {
        r.line = read_line(r.in);
        if (begins(r.line, "Title: ")) p.project_name = first_quoted(r.line);
        else if (begins(r.line, "Sample Rate: ")) p.project_sample_rate = rate_field(r.line);
    } while (!begins(r.line, "Source Table Entries: ") && !r.in.eof());

    if (!is_project_sample_rate(p.project_sample_rate)) {
        s.status("ERROR !!  Force Samplerate.");
        report_io_error(s, true, "force Samplerate.\r\n");
        return false;
    }
    return true;
}

bool read_samplitude_import_header(SamplitudeReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    if (!read_first_line(r)) return false;
    // Samplitude writes "Software Samplitude" and a version line in front of the title; so do we
    // ("Software Reelwrangler"). The rate line follows the title.
    const std::string second = read_line(r.in);
    std::string rate_line;
    if (begins(second, "Software ")) {
        skip_lines(r, 2);
        rate_line = read_line(r.in);
    } else {
        rate_line = read_line(r.in);
    }
    const int32_t rate = rate_field(rate_line);
    p.import_file_index_base = p.media_counter;
    p.import_track_base = p.track_count;
    p.import_mode = 1;
    if (rate != p.project_sample_rate && !continue_with_different_sample_rate(s)) return false;
    r.line = rate_line;
    while (!begins(r.line, "Source Table Entries:") && !r.in.eof()) r.line = read_line(r.in);
    return true;
}

void read_source_table(SamplitudeReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    r.line = read_line(r.in);
    while (!r.line.empty() && !begins(r.line, "Track")) {
        const std::string& entry = r.line;
        NewMediaFile file;
        const size_t first = entry.find('"');
        const size_t last = entry.rfind('"');
        // The index is the number in front of the quoted path: digits inside a long path must
        // not be taken for it.
        file.index = parse_int64_text(std::string_view(entry).substr(0, first));
        const std::string_view tail = entry.size() >= 5 ? std::string_view(entry).substr(entry.size() - 5) : "";
        if (tail == "AUDIO" || tail == "VIDEO") file.kind = std::string(tail);
        if (first != std::string::npos && last > first) file.path = entry.substr(first + 1, last - first - 1);
        // With dummy audio (an Import into a project that uses it), a file that is not there is
        // taken in as the dummy file under its index.
        if (s.options.opt_use_dummy_audio && !s.dummy_wav_path.empty() && !s.files.exists(file.path))
            file.path = s.dummy_wav_path;
        file.load_percent = percent_read(r.in);
        const std::string kind = file.kind;
        if (audioliste* record = add_media_file(s, p.media_list, file)) record->media_type = kind;
        if (s.break_requested) return;
        r.line = read_line(r.in);
    }
}

void read_tracks(SamplitudeReader& r) {
    Session& s = r.session;
    auto section_after_tracks = [](std::string_view line) {
        return begins(line, "#Volume/Pan curves") || begins(line, "Volume for Track ") || begins(line, "Markerlist");
    };
    // A list without tracks and curves keeps its markers: the search stops at them too.
    while (!begins(r.line, "Track") && !begins(r.line, "#Volume/Pan curves") && !begins(r.line, "Markerlist") &&
           !r.in.eof())
        r.line = read_line(r.in);
    while (!s.break_requested) {
        if (begins(r.line, "Track ")) {
            read_track(r);
            // A table without its empty line ended at the next track's header: read that track.
            if (begins(r.line, "Track ")) continue;
        }
        if (section_after_tracks(r.line) || r.in.eof()) break;
        r.line = read_line(r.in);
        if (section_after_tracks(r.line)) break;
    }
}

trackliste* read_track(SamplitudeReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    const std::string header = std::move(r.line);
    ++p.track_count;
    trackliste t;
    t.track_index = p.track_count;
    t.track_number = p.track_count;
    t.selected = 1;

    // The name starts after the first double quote; its length is found from the ":" of
    // " Solo:", counted from nine characters after the line's first ":".
    const size_t quote = header.find('"');
    const size_t name_start = quote == std::string::npos ? 0 : quote + 1;
    const size_t colon = header.find(':');
    const size_t part_start = colon == std::string::npos ? 8 : colon + 9;
    if (part_start < header.size()) {
        const size_t solo_colon = header.find(':', part_start);
        if (solo_colon != std::string::npos && solo_colon > part_start && name_start < header.size())
            t.name = header.substr(name_start, solo_colon - part_start);
    }
    // Solo after the first ":" behind the closing quote, mute after the next ":".
    const size_t close = quote == std::string::npos ? std::string::npos : header.find('"', quote + 1);
    const size_t from = close == std::string::npos ? (quote == std::string::npos ? 0 : quote + 1) : close + 1;
    const size_t solo_at = header.find(':', from);
    if (solo_at != std::string::npos) {
        t.solo = static_cast<uint8_t>(parse_int64_text(std::string_view(header).substr(solo_at + 1)));
        const size_t mute_at = header.find(':', solo_at + 1);
        if (mute_at != std::string::npos)
            t.mute = static_cast<uint8_t>(parse_int64_text(std::string_view(header).substr(mute_at + 1)));
    }
    clean_name(t.name, '"', s.options.opt_FillEmptyClipNames);
    trackliste* track = p.track_list.append(std::move(t));

    read_clip_table(r, *track);
    if (track->has_multichannel) ++p.multichannel_track_count;
    return track;
}

void read_clip_table(SamplitudeReader& r, trackliste& track) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    skip_lines(r, 2);
    int shown = -1;
    std::string token = read_token(in);
    while (!token.empty() && !ends_clip_table(token) && !in.eof() && !s.break_requested) {
        ++p.clip_count;
        show_progress(r, shown);

        eventliste c;
        c.source_index = parse_int64_text(token);
        read_token(in);  // the track column
        c.play_in = parse_int64_text(read_token(in));
        c.play_out = parse_int64_text(read_token(in));
        c.rec_in = parse_int64_text(read_token(in));
        c.rec_out = parse_int64_text(read_token(in));

        samplitude::correct_rounding(c);
        if (r.importing) {
            c.play_in = minus(c.play_in, p.project_offset);
            c.play_out = minus(c.play_out, p.project_offset);
        }
        if (p.clip_count == 1) p.project_start = c.play_in;
        if (c.play_in < p.project_start) p.project_start = c.play_in;
        if (c.play_out > p.project_end) p.project_end = c.play_out;

        c.in_use = 1;
        MediaReference ref;
        ref.index = c.source_index;
        ref.source_in = c.rec_in;
        ref.source_out = c.rec_out;
                ref.load_percent = percent_read(in);
        if (register_media_reference(s, p.media_list, ref)) {
            c.source_index = ref.index;
            c.source_path = ref.name;
        }
        if (s.break_requested) break;

        log_resampling(s, c);
        c.orig_source_index = c.source_index;
        c.multichannel = ref.multichannel ? 1 : 0;
        if (c.multichannel) track.has_multichannel = 1;

        c.gain_db = fixed(parse_decimal(read_token(in)), 3);
        c.muted = leading_integer_text(read_token(in));
        c.locked = leading_integer_text(read_token(in));
        c.fade_in = static_cast<uint32_t>(parse_int64_text(read_token(in)));
        ++(c.fade_in ? p.fade_in_count : p.hard_cut_count);
        c.fade_in_shape = static_cast<int32_t>(parse_int64_text(read_token(in)));
        c.fade_in_curve = curve_of(read_token(in));
        c.fade_out = static_cast<uint32_t>(parse_int64_text(read_token(in)));
        ++(c.fade_out ? p.fade_out_count : p.hard_cut_count);
        c.fade_out_shape = static_cast<int32_t>(parse_int64_text(read_token(in)));
        c.fade_out_curve = curve_of(read_token(in));

        c.name = quoted_tail(read_line(in));
        note_clip_gain(s, c.gain_db);
        clean_name(c.name, '"', s.options.opt_FillEmptyClipNames);
        c.orig_name = c.name;
        insert_clip_sorted(p, track, new_clip(p, std::move(c)));

        token = read_token(in);
    }
    // A table without its empty line ends at the next section's first token; the rest of that
    // line is read, so that the section (a track header above all) is not lost.
    if (!token.empty() && ends_clip_table(token) && in.last_byte() == ' ' && !in.eof())
        token += " " + read_line(in);
    r.line = std::move(token);
}

void read_curves(SamplitudeReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    trackliste* track = p.track_list.head();
    if (r.importing)
        while (track && track->track_number != p.import_track_base + 1) track = track->next;

    auto skip_to = [&](std::initializer_list<std::string_view> marks) {
        for (;;) {
            for (std::string_view m : marks)
                if (begins(r.line, m)) return;
            if (r.in.eof()) return;
            r.line = read_line(r.in);
        }
    };

    for (; track && !s.break_requested; track = track->next) {
        s.status("read volume automation track " + std::to_string(track->track_number) + "...");
        // A list that has no curves for this track keeps its markers: the search stops there.
        skip_to({"Volume for Track", "Markerlist"});
        if (!begins(r.line, "Volume for Track")) continue;
        skip_lines(r, 2);
        gain_liste* gain_tail = last_point(track->gain_points);
        read_pairs(r, [&](const std::string& position, const std::string& value) {
            ++p.automation_point_count;
            gain_liste* point = append_point(p.gain_pool, track->gain_points, gain_tail, parse_int64_text(position),
                                             fixed(parse_decimal(value), 3));
            note_automation_gain(s, point->value);
        });
        skip_to({"Volume for Track", "Pan for Track", "Markerlist"});
        if (!begins(r.line, "Pan for Track")) continue;
        skip_lines(r, 2);
        pan_liste* pan_tail = last_point(track->pan_points);
        read_pairs(r, [&](const std::string& position, const std::string& value) {
            ++p.automation_point_count;
            append_point(p.pan_pool, track->pan_points, pan_tail, parse_int64_text(position),
                         fixed((1.0 - parse_decimal(value)) * 100.0, 5));
        });
    }
    skip_to({"Markerlist"});
}

void read_markers(SamplitudeReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    if (!begins(r.line, "Markerlist")) return;
    skip_lines(r, 2);
    std::string token = read_token(in);
    if (r.importing && !p.marker_list.empty() && !token.empty() && !mix_imported_markers(s)) return;
    while (!token.empty() && !s.break_requested) {
        ++p.marker_count;
        markerliste m;
        m.marker_index = p.marker_count;
        m.position = minus(parse_int64_text(token), p.project_offset);
        m.length = 0;
        m.marker_type = marker_type_name(parse_int64_text(read_token(in)));
        m.nuendo_index = 0;
        std::string rest = read_line(in);
        if (m.marker_type == "CD Track") {
            // "ISRC" "Name": the first quoted text is the ISRC when a second one follows it;
            // a CD track written without ISRC carries only its name.
            const size_t open = rest.find('"');
            const size_t close = open == std::string::npos ? std::string::npos : rest.find('"', open + 1);
            if (close != std::string::npos && rest.find('"', close + 1) != std::string::npos) {
                m.isrc = rest.substr(open + 1, close - open - 1);
                rest.erase(0, close + 1);
            }
        }
        m.name = quoted_tail(rest);
        clean_name(m.name, '"', s.options.opt_FillEmptyClipNames);
        if (r.importing) {
            if (s.options.opt_prefix_import) m.name = "IMPORT " + m.name;
            m.imported = 1;
        }
        p.marker_list.append(std::move(m));
        s.host.process_events();
        token = read_token(in);
    }
}

bool load_samplitude_edl(Session& session, TextInput& in) {
    SamplitudeReader r{session, in, false, {}};
    if (!read_samplitude_header(r)) return false;
    return read_whole_list(r);
}

bool import_samplitude_edl(Session& session, TextInput& in) {
    SamplitudeReader r{session, in, true, {}};
    if (!read_samplitude_import_header(r)) return false;
    return read_whole_list(r);
}

namespace {

// A last record line of the list that the end of the file cut short, judged by the section it
// stands in: a source entry ends with its quoted path (and the kind), a clip line has its sixteen
// fields and ends with the quoted name, a curve line is a position and a value, a marker line
// ends with the quoted name.
bool record_line_cut_short(std::string_view bytes, std::string_view line) {
    const auto words = line_words(line);
    if (words.empty()) return false;
    const std::string_view first = words[0];
    const bool number = first.find_first_not_of("-0123456789") == std::string_view::npos;
    if (!number) return false;
    // The section: the last header line in front of the record.
    const std::string_view before = bytes.substr(0, bytes.size() - line.size());
    enum Section { none, sources, clips, curve, markers } section = none;
    size_t at = 0;
    for (const auto& [mark, kind] : {std::pair{"\nSource Table Entries:", sources}, std::pair{"\nTrack ", clips},
                                     std::pair{"\nVolume for Track ", curve}, std::pair{"\nPan for Track ", curve},
                                     std::pair{"\nMarkerlist", markers}}) {
        const size_t found = before.rfind(mark);
        if (found != std::string_view::npos && found + 1 > at) {
            at = found + 1;
            section = kind;
        }
    }
    const std::string_view last = words.back();
    const bool quoted_end = last.size() >= 2 && last.back() == '"';
    switch (section) {
        case sources: return !(quoted_end || last == "AUDIO" || last == "VIDEO");
        case clips: return words.size() < 16 || !quoted_end;
        case curve: return words.size() < 2;
        case markers: return words.size() < 3 || !quoted_end;
        case none: return false;
    }
    return false;
}

std::string_view whole_records(Session& session, std::string_view bytes) {
    return without_cut_off_line(session, bytes, [&](std::string_view line) { return record_line_cut_short(bytes, line); });
}

}  // namespace

bool load_samplitude_list(Session& session, const ListFile& file) {
    TextInput in = TextInput::over(whole_records(session, file.bytes), session.options.opt_UTF_DECODE);
    return load_samplitude_edl(session, in);
}

bool import_samplitude_list(Session& session, const ListFile& file) {
    TextInput in = TextInput::over(whole_records(session, file.bytes), session.options.opt_UTF_DECODE);
    return import_samplitude_edl(session, in);
}

bool looks_like_samplitude_edl(std::string_view bytes) {
    TextInput in = TextInput::over(bytes.substr(0, 4096));
    return begins(read_line(in), "Samplitude EDL");
}

}  // namespace rw
