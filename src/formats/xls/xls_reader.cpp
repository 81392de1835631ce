// Reading a spreadsheet cue list.

#include <algorithm>
#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "formats/reader_support.hpp"
#include "formats/xls/xls_cue_list.hpp"
#include "media/media_registry.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// Offsets and widths of the fields inside a row.
struct Field {
    size_t offset, width;
};
// Bytes 42 to 139 of a row are not read; source_out ends at byte 164, which is why xls_row_used is
// 164.
constexpr Field cue_number{0, 6};
constexpr Field timeline_in{18, 12};
constexpr Field timeline_out{30, 12};
constexpr Field source_in{140, 12};
constexpr Field source_out{152, 12};

// Every byte up to and including the space (zero, tab, CR, LF) counts, and so does DEL; bytes
// above 127 are kept.
bool is_blank_or_control(unsigned char c) { return c <= ' ' || c == 0x7F; }

// A field's text: its bytes up to the first zero, without blanks and control characters at
// either end. Bytes past the end of the row give nothing.
std::string field_text(std::string_view row, Field f) {
    // substr shortens the width to what is left, so a field that runs past the end of a short row
    // gives only its remaining bytes.
    if (f.offset >= row.size()) return {};
    std::string_view text = row.substr(f.offset, f.width);
    // The text is cut at the first zero before trimming, so blanks just before the zero are
    // trimmed too.
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    while (!text.empty() && is_blank_or_control(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && is_blank_or_control(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// The share of the file read; a last row cut short ends at the end of the file, not past it.
int percent_of(size_t position, size_t size) {
    // An empty file counts as fully read, so there is no division by zero; the product is taken in
    // 64 bits, so a large position times 100 cannot overflow: position 239 of 473 gives 50.
    return size == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(std::min(position, size)) * 100 / size);
}

}  // namespace

void read_xls_cue_list(Session& session, std::string_view bytes) {
    Project& p = session.project;
    const bool fill = session.options.opt_FillEmptyClipNames;

    // Each call adds one new track, numbered after the tracks already in the project.
    ++p.track_count;
    trackliste t;
    t.track_index = p.track_count;
    t.track_number = p.track_count;
    t.name = "empty";
    clean_name(t.name, '"', fill);
    t.selected = 1;
    trackliste* track = p.track_list.append(std::move(t));
    session.host.progress(percent_of(std::min(bytes.size(), xls_lead_in + cue_number.width), bytes.size()));

    // Rows start at byte 5 and step by 234; with 5 + 234 + 200 bytes, the second row at byte 239
    // has 200 bytes and is read, but with only 100 bytes it is logged and reading stops.
    for (size_t at = xls_lead_in; at < bytes.size() && !session.break_requested; at += xls_row_size) {
        const std::string_view row = bytes.substr(at, xls_row_size);
        if (row.size() < xls_row_used) {
            log_message(session, "Loading: incomplete last row of " + std::to_string(row.size()) +
                                     " bytes at byte " + std::to_string(at) + " left out");
            note_list_damage(session, kListCutOffInEvent);
            break;
        }
        ++p.clip_count;
        session.host.progress(percent_of(at + cue_number.width, bytes.size()));

        eventliste c;
        c.name = list_text_to_model(field_text(row, cue_number), false);
        // The source index is parsed from the raw cue number, before the name is cleaned.
        c.source_index = parse_int64_text(c.name);
        // Set once, on the first clip, before any of its timecodes are read; it stays unchanged if
        // no time base is found.
        if (p.clip_count == 1) {
            // The project's samples per frame are those of the rates its times are read at.
            if (const auto base = project_time_base(p, session.options.opt_be_tolerant))
                p.samples_per_frame = static_cast<int32_t>(base->samples_per_frame());
        }
        c.play_in = read_project_timecode(session, field_text(row, timeline_in));
        c.play_out = read_project_timecode(session, field_text(row, timeline_out));
        c.rec_in = read_project_timecode(session, field_text(row, source_in));
        c.rec_out = read_project_timecode(session, field_text(row, source_out));

        // A timeline one or two samples off the source length is rounding, not resampling.
        const int64_t difference = (c.play_out - c.play_in) - (c.rec_out - c.rec_in);
        if (difference != 0 && difference >= -2 && difference <= 2) c.play_out = c.play_in + (c.rec_out - c.rec_in);

        // The start comes from the first clip and can only go down after that; the end is only
        // ever raised from its earlier value.
        if (p.clip_count == 1) p.project_start = c.play_in;
        if (c.play_in < p.project_start) p.project_start = c.play_in;
        if (c.play_out > p.project_end) p.project_end = c.play_out;

        c.source_path = "*";
        c.in_use = 1;
        MediaReference ref;
        ref.name = "*";
        ref.index = c.source_index;
        ref.kind = "AUDIO";
        ref.source_in = c.rec_in;
        ref.source_out = c.rec_out;
        ref.load_percent = percent_of(at, bytes.size());
        // Registration may change ref.index; if it fails, no more rows are read, and the clips
        // already inserted stay in the project.
        if (!register_media_reference(session, p.media_list, ref)) break;
        c.source_index = ref.index;

        const int64_t timeline_length = c.play_out - c.play_in;
        if (timeline_length != c.rec_out - c.rec_in)
            log_message(session, "Loading: Resampling at " + std::to_string(c.source_index) + " " + c.source_path + " " +
                                     format_timecode(p, c.play_in + p.project_offset) + " " +
                                     std::to_string(timeline_length - (c.rec_out - c.rec_in)));
        c.orig_source_index = c.source_index;
        c.multichannel = ref.multichannel ? 1 : 0;

        c.gain_db = "0";
        c.muted = "0";
        c.locked = "0";
        c.fade_in_curve = "\"*default\"";
        c.fade_out_curve = "\"*default\"";
        // Two hard cuts are counted per clip, one at each end.
        p.hard_cut_count += 2;
        clean_name(c.name, '"', fill);
        c.orig_name = c.name;
        // Name and source range are copied before the clip is moved into the project, because the
        // marker still needs them afterwards.
        const std::string name = c.name;
        const int64_t position = c.rec_in;
        const int64_t length = c.rec_out - c.rec_in;
        insert_clip_sorted(p, *track, new_clip(p, std::move(c)));

        ++p.marker_count;
        session.host.progress(percent_of(at + xls_row_size, bytes.size()));
        markerliste m;
        // The marker covers the clip's source range, not its place on the timeline.
        m.position = position;
        m.length = length;
        m.name = name;
        clean_name(m.name, '"', fill);
        m.marker_type = "Cycle Marker";
        m.marker_index = p.marker_count;
        p.marker_list.append(std::move(m));
        // Handling events once per row lets a break request made during loading stop the loop at
        // the next row.
        session.host.process_events();
    }
}

bool load_xls_cue_list(Session& session, std::string_view bytes) {
    // Both rates are cleared before the chooser runs; on Cancel nothing is read, and once the
    // chooser succeeds the result is always true.
    session.project.project_frame_rate = 0;
    session.project.project_sample_rate = 0;
    if (!ask_rates(session, 0, 0, true)) return false;
    session.status("loading xls ...");
    read_xls_cue_list(session, bytes);
    return true;
}

bool load_xls_list(Session& session, const ListFile& file) { return load_xls_cue_list(session, file.bytes); }

}  // namespace rw
