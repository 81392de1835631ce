// Reading a Pro Tools 5 session (Load).

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/format_registry.hpp"
#include "formats/protools5/pt5_resource_file.hpp"
#include "formats/protools5/pt5_resources.hpp"
#include "formats/protools5/pt5_session.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_text.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

// Curve type names are kept with their double quotes, as the model stores them; every curve starts
// as this type unless decoding picks the second one.
constexpr const char* default_curve = "\"*default\"";
constexpr const char* second_curve = "\"*default2\"";

// One entry of the REGN list: region number k is regions[k - 1].
struct RegionRow {
    // read_region_entry adds 1 to this to get the model's 1-based source index, matching the file
    // numbers read_files assigns.
    int64_t file = 0;  // 0-based, as stored
    std::string name;
    // The region's span inside its source file; it becomes the clip's rec_in and rec_out.
    int64_t start = 0;
    int64_t end = 0;
};

// One fade curve as the model keeps it.
struct Curve {
    std::string type = default_curve;
    int32_t shape = 0;
};

// One entry of the FRGN list: fade number k is fades[k - 1].
struct FadeRow {
    uint16_t kind = 0;  // 3 fade-in, 2 fade-out, 1 crossfade
    int64_t length = 0;
    // The fade-in side uses first (read_region_entry) and the fade-out side uses second
    // (end_with_fade), so a crossfade carries both.
    Curve first, second;
    std::string name;
};

// The tails of a track's automation lists, so that appending stays O(1).
struct PointTails {
    // All start null; one set per track lives in Pt5Reader::tails and is created empty on the
    // first automation resource for that track.
    gain_liste* gain = nullptr;
    pan_liste* pan = nullptr;
    mute_liste* mute = nullptr;
};

// State shared by the read steps: regions and fades are filled before read_play_lists looks
// entries up in them, and tracks_by_number and last_track are filled there before track_for uses
// them for track infos and automation.
struct Pt5Reader {
    Session& s;
    Pt5ResourceFile& file;
    std::vector<RegionRow> regions;
    std::vector<FadeRow> fades;
    // emplace keeps the first entry, so a later track with the same number is never found by
    // number.
    std::map<int32_t, trackliste*> tracks_by_number;  // the first track with each number
    trackliste* last_track = nullptr;
    std::unordered_map<const trackliste*, PointTails> tails;
    // Starts at -1 so the first show_percent call always shows something.
    int shown_percent = -1;
};

// A curve decoded from its flag f and value v; `family` is the third word of the fade's kind
// code. Divisions truncate toward zero, as C++ does.
Curve decode_curve(bool first, uint16_t family, const Pt5Curve& c) {
    Curve out;
    const int32_t v = c.value;
    // Family 1, flag 0, value 300 gives shape 300 / 150 + 100 = 102. With flag 1 and value 0 the
    // shape is -100 for the first curve and 100 for the second.
    if (family == 1) {
        if (c.flag == 0) {
            out.shape = v / 150 + 100;
        } else if (c.flag == 1) {
            out.type = second_curve;
            out.shape = v == 0 ? (first ? -100 : 100) : v / 150;
        }
    } else if (family == 2 || family == 3) {
        // Family 2 or 3, flag 0, value -150 gives 10 for the first curve and -10 for the second;
        // value -7 truncates to 0.
        if (c.flag == 0) {
            out.shape = first ? v / -15 : v / 15;
        } else if (c.flag == 1) {
            // A zero value with flag 1 leaves the default type and shape 0.
            if (v != 0) {
                out.type = second_curve;
                out.shape = v / 15;
            }
        } else if (c.flag == 2) {
            // A value not in this table, or any flag not handled above, leaves the default curve
            // with shape 0.
            static const std::map<int32_t, int32_t> steps = {{0, 0},     {1, -100}, {2, -150}, {3, -200},
                                                             {-1, 100}, {-2, 150}, {-3, 200}};
            const auto it = steps.find(v);
            if (it != steps.end()) out.shape = it->second;
        }
    }
    return out;
}

// Tenths of a dB as "-3.500"; pan and mute values as "100.000".
std::string point_value_text(int64_t value, bool tenths) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also gives the magnitude of INT64_MIN, which signed negation
    // could not hold.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = negative ? "-" : "";
    // -35 tenths gives "-3" + "." + "5" + "00" = "-3.500"; without tenths, 100 gives "100.000".
    if (tenths) text += std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10) + "00";
    else text += std::to_string(magnitude) + ".000";
    return text;
}

void missing_type(Session& s, const std::string& what) {
    // Shown for a moment while the reading goes on with the next type.
    s.status("No " + what + " Chunk in PT5 Session!");
    // Lets the host repaint so the status text is seen before reading goes on.
    s.host.process_events();
}

// The share of the file read so far: the absolute position of `r`'s next byte, whose content
// starts at `content_start`.
void show_percent(Pt5Reader& rd, size_t content_start, const ByteReader& r, const std::string& what) {
    const size_t size = rd.file.size();
    // The product is formed in 64 bits and capped at 100; an empty file counts as 100. Position
    // 1000 + 500 in a 3000-byte file gives 50.
    const int n = size == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, (content_start + r.offset()) * uint64_t{100} / size));
    // Only a changed percentage goes to the status line and progress bar, so the per-entry calls
    // cost little.
    if (n == rd.shown_percent) return;
    rd.shown_percent = n;
    rd.s.status(std::to_string(n) + what);
    rd.s.host.progress(n);
    rd.s.host.process_events();
}

// The absolute file position that show_percent and read_files add a reader's offset to.
size_t content_start(const Pt5Reference& ref) { return size_t{pt5_data_area_offset} + ref.data_offset + 4; }

// The content of a resource; a reference outside the file (or onto a resource read before) is
// logged and passed over.
std::optional<ByteReader> resource_data(Pt5Reader& rd, const std::string& type, const Pt5Reference& ref) {
    auto data = rd.file.data(ref);
    // A nullopt goes back to the caller after the log line, and each caller skips that resource.
    if (!data)
        log_message(rd.s, "Loading: " + type + " " + std::to_string(ref.id) +
                              " lies outside the session or inside another resource; it is passed over");
    return data;
}

// The first resource of a single-resource type; nullopt (after the status text) when the type
// is missing.
std::optional<std::pair<Pt5Reference, ByteReader>> single_resource(Pt5Reader& rd, const std::string& type) {
    // Only the first resource of the type is read; any others are ignored.
    const std::vector<Pt5Reference> refs = rd.file.references(type);
    if (refs.empty()) {
        missing_type(rd.s, type);
        return std::nullopt;
    }
    auto data = resource_data(rd, type, refs.front());
    if (!data) return std::nullopt;
    return std::make_pair(refs.front(), *data);
}

bool read_bit_depth(Pt5Reader& rd) {
    Session& s = rd.s;
    auto res = single_resource(rd, "PTBD");
    // A missing PTBD resource is no error: loading goes on and the bit depth stays as it was.
    if (!res) return true;
    const Pt5BitDepth v = read_pt5_bit_depth(res->second);
    // Any other bit count clears the project bit depth and makes load_protools5_session stop with
    // false.
    if (v.bits != 16 && v.bits != 24 && v.bits != 32) {
        s.status("ERROR !  force Project Bitrate.");
        report_io_error(s, true, "force Bitrate.\r\n");
        s.project.project_bit_depth = 0;
        return false;
    }
    s.project.project_bit_depth = static_cast<uint8_t>(v.bits);
    return true;
}

bool read_misc(Pt5Reader& rd) {
    Session& s = rd.s;
    Project& p = s.project;
    auto res = single_resource(rd, "PMsc");
    if (!res) return true;
    const Pt5Misc v = read_pt5_misc(res->second);
    if (!is_pt5_sample_rate(v.sample_rate)) {
        s.status("ERROR !  force samplerate.");
        report_io_error(s, true, "force Samplerate.\r\n");
        p.project_sample_rate = 0;
        return false;
    }
    p.project_sample_rate = static_cast<int32_t>(v.sample_rate);
    // Frame code 2, or any code other than 0, 1 and 3, is refused. At 48000 Hz and 25 fps a frame
    // is 1920 samples, so 90000 start frames give an offset of 172,800,000.
    const int32_t fps = v.frame_code == 0 ? 24 : v.frame_code == 1 ? 25 : v.frame_code == 3 ? 30 : 0;
    if (fps == 0) {
        s.status("ERROR ! Not supported Framerate.");
        report_io_error(s, true, "force framerate.\r\n");
        p.project_frame_rate = 0;
        return false;
    }
    p.project_frame_rate = fps;
    p.samples_per_frame = p.project_sample_rate / fps;
    // Widened to 64 bits before multiplying, so a large start frame count cannot overflow 32 bits.
    p.project_offset = int64_t{v.start_frames} * p.samples_per_frame;
    return true;
}

void read_files(Pt5Reader& rd) {
    Session& s = rd.s;
    auto res = single_resource(rd, "floc");
    if (!res) return;
    ByteReader& r = res->second;
    const uint32_t count = read_pt5_file_count(r);
    // k is the 1-based file index, the one region entries point to after their +1.
    for (uint32_t k = 1; k <= count && r.ok() && !s.break_requested; ++k) {
        const Pt5FileLocation f = read_pt5_file_location(r);
        const std::string path = list_text_to_model(f.folder + f.name, false);
        // The path above is built before this check, but it is only used when the entry was read
        // in full.
        if (!r.ok()) {  // an entry cut short by the end of the resource is not used
            note_list_damage(s, kListCutOffInEvent);
            break;
        }
        // An empty path ends the file list: no entries after it are read.
        if (path.empty()) break;
        NewMediaFile file;
        file.path = path;
        file.index = k;
        file.kind = "AUDIO";
        file.source_origin = 0;
        // max keeps an empty file from dividing by zero.
        file.load_percent = static_cast<int>((content_start(res->first) + r.offset()) * uint64_t{100} /
                                             std::max<size_t>(1, rd.file.size()));
        add_media_file(s, s.project.media_list, file);
    }
}

void read_regions(Pt5Reader& rd) {
    Session& s = rd.s;
    auto res = single_resource(rd, "AREg");
    if (!res) return;
    ByteReader& r = res->second;
    const uint16_t count = read_pt5_list_count(r);
    // The reservation is capped by the bytes left, so a count larger than the data cannot reserve
    // memory far beyond what can be read.
    rd.regions.reserve(std::min<size_t>(count, r.remaining() / 68 + 1));
    for (uint32_t k = 0; k < count && !s.break_requested; ++k) {
        Pt5Region v = read_pt5_region(r);
        if (!r.ok()) {
            note_list_damage(s, kListCutOffInEvent);
            break;
        }
        RegionRow row;
        row.file = v.file;
        row.name = list_text_to_model(std::move(v.name), false);
        // Quotes are replaced in names, and empty names are filled when the option asks for it.
        clean_name(row.name, '"', s.options.opt_FillEmptyClipNames);
        row.start = v.start;
        row.end = v.end;
        rd.regions.push_back(std::move(row));
        show_percent(rd, content_start(res->first), r, "% loaded. Regionnames");
    }
}

void read_fades(Pt5Reader& rd) {
    Session& s = rd.s;
    auto res = single_resource(rd, "XREg");
    if (!res) return;
    ByteReader& r = res->second;
    const uint16_t count = read_pt5_list_count(r);
    // Same cap as for regions, here with 162 bytes per entry.
    rd.fades.reserve(std::min<size_t>(count, r.remaining() / 162 + 1));
    for (uint32_t k = 0; k < count && !s.break_requested; ++k) {
        Pt5Fade v = read_pt5_fade(r);
        if (!r.ok()) {
            note_list_damage(s, kListCutOffInEvent);
            break;
        }
        FadeRow row;
        row.name = list_text_to_model(std::move(v.name), false);
        clean_name(row.name, '"', s.options.opt_FillEmptyClipNames);
        row.kind = v.kind;
        row.length = v.length;
        // Both curves share the fade's family; only the first/second flag changes the sign rules.
        row.first = decode_curve(true, v.family, v.first);
        row.second = decode_curve(false, v.family, v.second);
        rd.fades.push_back(std::move(row));
        show_percent(rd, content_start(res->first), r, "% loaded. Fades");
    }
}

const FadeRow* fade_numbered(const Pt5Reader& rd, uint16_t number) {
    // Fade numbers are 1-based; 0 or a number beyond the list gives null.
    return number >= 1 && number <= rd.fades.size() ? &rd.fades[number - 1] : nullptr;
}

// A fade-out or crossfade met on the play list ends the clip before it at once.
void end_with_fade(Project& p, eventliste& prev, const FadeRow& fade) {
    // A crossfade lengthens the previous clip by the fade length minus the fade-out taken from its
    // points, and rec_out follows so source and play lengths stay equal. play_out 1000, fade_out
    // 20 and length 100 give play_out 1080.
    if (fade.kind == 1) {
        prev.play_out += fade.length - int64_t{prev.fade_out};
        prev.rec_out = prev.rec_in + (prev.play_out - prev.play_in);
    }
    prev.fade_out = static_cast<uint32_t>(fade.length);
    prev.fade_out_curve = fade.second.type;
    prev.fade_out_shape = fade.second.shape;
    // A zero-length fade counts as a hard cut.
    ++(fade.length != 0 ? p.fade_out_count : p.hard_cut_count);
}

// A position difference from the file as a fade length: a negative one (the entry's points out
// of order) is no fade.
uint32_t fade_length(uint32_t from, uint32_t to) { return to > from ? to - from : 0; }

void read_region_entry(Pt5Reader& rd, trackliste& track, eventliste*& prev, const FadeRow*& pending,
                       const Pt5PlayEntry& e, int32_t entry_number) {
    Session& s = rd.s;
    Project& p = s.project;
    // Checked here, when the next entry arrives, because only now has any crossfade changed the
    // previous clip's play length.
    if (prev && prev->play_out - prev->play_in != prev->rec_out - prev->rec_in)
        log_message(s, "Loading: Resampling in Track " + track.name + " " + std::to_string(prev->source_index) + " " +
                           prev->source_path + " " + format_timecode(p, prev->play_in + p.project_offset) + " " +
                           std::to_string((prev->play_out - prev->play_in) - (prev->rec_out - prev->rec_in)));
    ++p.clip_count;
    eventliste c;
    // The entry's 1-based position on the play list, with fade entries counted.
    c.clip_id = entry_number;
    // a is the play start, b the end of the fade-in, c the start of the fade-out and d the play
    // end.
    c.play_in = e.a;
    c.play_out = e.d;
    c.fade_in = fade_length(e.a, e.b);
    c.fade_out = fade_length(e.c, e.d);
    c.fade_in_curve = c.fade_out_curve = default_curve;
    c.gain_db = "0.00";
    c.in_use = 1;
    // A region number outside the list keeps the raw number as source index, with no name and no
    // source times.
    if (e.number >= 1 && e.number <= rd.regions.size()) {
        const RegionRow& region = rd.regions[e.number - 1];
        c.source_index = region.file + 1;
        c.name = c.orig_name = region.name;
        c.rec_in = region.start;
        c.rec_out = region.end;
    } else {
        c.source_index = e.number;
    }
    // A waiting fade-in or crossfade becomes this clip's fade-in and is then cleared, so only one
    // clip gets it. A waiting fade-out is left as it is.
    if (pending && (pending->kind == 3 || pending->kind == 1)) {
        if (pending->kind == 1) {
            // A crossfade moves the start back to cover it: a fade-in of 20 from the points and a
            // length of 100 give a shift of -80, so play_in 500 becomes 420 and rec_in moves by
            // the same amount.
            const int64_t shift = int64_t{c.fade_in} - pending->length;
            c.play_in += shift;
            c.rec_in += shift;
            c.rec_out = c.rec_in + (c.play_out - c.play_in);
        }
        c.fade_in = static_cast<uint32_t>(pending->length);
        c.fade_in_curve = pending->first.type;
        c.fade_in_shape = pending->first.shape;
        pending = nullptr;
    }
    ++(c.fade_in != 0 ? p.fade_in_count : p.hard_cut_count);
    c.muted = std::to_string(e.mute);
    c.locked = std::to_string(e.lock);

    // The first clip sets the project start; later clips only move it earlier. The end only moves
    // later.
    if (p.clip_count == 1 || c.play_in < p.project_start) p.project_start = c.play_in;
    if (c.play_out > p.project_end) p.project_end = c.play_out;
    MediaReference ref;
    ref.index = c.source_index;
    ref.source_in = c.rec_in;
    ref.source_out = c.rec_out;
    ref.source_origin = p.current_media_origin;
    // On success the registered reference may carry a different index; the path and multichannel
    // flag also come from it.
    if (register_media_reference(s, p.media_list, ref)) {
        c.source_index = ref.index;
        c.source_path = ref.name;
        c.multichannel = ref.multichannel ? 1 : 0;
    }
    // Set after registration so it keeps the index the media list uses.
    c.orig_source_index = c.source_index;
    if (c.multichannel && !track.has_multichannel) track.has_multichannel = 1;
    eventliste* added = new_clip(p, std::move(c));
    append_clip(p, track, added);
    // Becomes the clip that a later fade-out or crossfade entry ends.
    prev = added;
}

void read_play_lists(Pt5Reader& rd) {
    Session& s = rd.s;
    Project& p = s.project;
    const std::vector<Pt5Reference> refs = rd.file.references("APla");
    if (refs.empty()) {
        missing_type(s, "APla");
        return;
    }
    for (const Pt5Reference& ref : refs) {
        if (s.break_requested) return;
        ++p.track_count;
        trackliste t;
        t.track_index = p.track_count;
        // The resource id encodes the track number: id 1000 is track 1.
        t.track_number = int32_t{ref.id} - 999;
        t.name = list_text_to_model(ref.name, false);
        t.selected = 1;
        trackliste* track = p.track_list.append(std::move(t));
        rd.tracks_by_number.emplace(track->track_number, track);
        rd.last_track = track;
        // Reset so each track's status line is shown even when the percentage has not changed.
        rd.shown_percent = -1;
        show_percent(rd, content_start(ref), ByteReader(), "% loaded. Clips on track " + track->name);

        auto data = resource_data(rd, "APla", ref);
        // A track whose data cannot be read stays in the list, empty.
        if (!data) continue;
        ByteReader& r = *data;
        const uint16_t count = r.u16be();
        eventliste* prev = nullptr;
        const FadeRow* pending = nullptr;
        for (int32_t k = 1; k <= count && !s.break_requested; ++k) {
            const Pt5PlayEntry e = read_pt5_play_entry(r);
            if (!r.ok()) {
                note_list_damage(s, kListCutOffInEvent);
                break;
            }
            // Kind 1 is a fade entry that waits for the next region; a crossfade or fade-out also
            // ends the clip already placed. Kind 0 is a region.
            if (e.kind == 1) {
                const FadeRow* fade = fade_numbered(rd, e.number);
                if (!fade) {
                    log_message(s, "Loading: Track " + track->name + " plays fade " + std::to_string(e.number) +
                                       ", which the fade list does not hold; passed over");
                    continue;
                }
                pending = fade;
                if ((fade->kind == 1 || fade->kind == 2) && prev) end_with_fade(p, *prev, *fade);
            } else if (e.kind == 0) {
                read_region_entry(rd, *track, prev, pending, e, k);
            } else {
                log_message(s, "Loading: Track " + track->name + " has a play-list entry of unknown kind " +
                                   std::to_string(e.kind) + "; passed over");
            }
        }
        // Called once per track, after all its clips are appended.
        clips_changed(p, *track);
    }
}

// The track a per-track resource belongs to: by number, else the last track.
trackliste* track_for(Pt5Reader& rd, int16_t id) {
    // A resource id with no matching track falls back to the last track read, or null when there
    // is none.
    const auto it = rd.tracks_by_number.find(int32_t{id} - 999);
    return it != rd.tracks_by_number.end() ? it->second : rd.last_track;
}

void read_track_infos(Pt5Reader& rd) {
    Session& s = rd.s;
    const std::vector<Pt5Reference> refs = rd.file.references("TkIf");
    if (refs.empty()) {
        missing_type(s, "TkIf");
        return;
    }
    for (const Pt5Reference& ref : refs) {
        trackliste* t = track_for(rd, ref.id);
        // With no tracks at all, nothing of this type can be placed, so the rest is skipped.
        if (!t) return;
        auto data = resource_data(rd, "TkIf", ref);
        if (!data) continue;
        const Pt5TrackInfo info = read_pt5_track_info(*data);
        t->solo = info.solo != 0 ? 1 : 0;
        t->mute = info.mute != 0 ? 1 : 0;
        clean_name(t->name, '"', s.options.opt_FillEmptyClipNames);
    }
}

void read_automation(Pt5Reader& rd, const std::string& type, Pt5Parameter parameter) {
    Session& s = rd.s;
    Project& p = s.project;
    const std::vector<Pt5Reference> refs = rd.file.references(type);
    if (refs.empty()) {
        missing_type(s, type);
        return;
    }
    for (const Pt5Reference& ref : refs) {
        trackliste* t = track_for(rd, ref.id);
        if (!t) return;
        auto data = resource_data(rd, type, ref);
        if (!data) continue;
        ByteReader& r = *data;
        const Pt5AutomationHead head = read_pt5_automation_head(r);
        // A resource whose head names another parameter, or whose head is cut short, is skipped
        // entirely.
        if (!r.ok() || head.parameter != pt5_parameter_id(parameter)) continue;
        // operator[] creates empty tails the first time a track is seen.
        PointTails& tail = rd.tails[t];
        for (uint32_t k = 0; k < head.count && !s.break_requested; ++k) {
            const Pt5Point point = read_pt5_point(r);
            if (!r.ok()) {
                note_list_damage(s, kListCutOffInEvent);
                break;
            }
            ++p.automation_point_count;
            switch (parameter) {
                case Pt5Parameter::volume: {
                    std::string value = point_value_text(point.value, true);
                    // Called before the value is moved into the list.
                    note_automation_gain(s, value);
                    append_point(p.gain_pool, t->gain_points, tail.gain, point.position, std::move(value));
                    break;
                }
                case Pt5Parameter::pan:
                    append_point(p.pan_pool, t->pan_points, tail.pan, point.position, point_value_text(point.value, false));
                    break;
                case Pt5Parameter::mute:
                    append_point(p.mute_pool, t->mute_points, tail.mute, point.position,
                                 point_value_text(point.value, false));
                    break;
            }
        }
    }
}

void read_markers(Pt5Reader& rd) {
    Session& s = rd.s;
    Project& p = s.project;
    // MeLc wins when both types are present.
    const std::string type = rd.file.has_type("MeLc") ? "MeLc" : rd.file.has_type("MLc2") ? "MLc2" : "";
    if (type.empty()) {
        missing_type(s, "MeLc or MLc2");
        return;
    }
    auto res = single_resource(rd, type);
    if (!res) return;
    ByteReader& r = res->second;
    const uint16_t count = read_pt5_list_count(r);
    std::vector<markerliste> read;
    for (uint32_t k = 0; k < count && !s.break_requested; ++k) {
        Pt5Marker v = read_pt5_marker(r);
        // The last marker may end inside the fill behind its position.
        if (!r.ok() && r.fail_offset() < 8 + k * size_t{144} + 42) {
            note_list_damage(s, kListCutOffInEvent);
            break;
        }
        markerliste m;
        m.marker_index = v.number;
        m.name = list_text_to_model(std::move(v.name), false);
        clean_name(m.name, '"', s.options.opt_FillEmptyClipNames);
        m.position = v.position;
        m.length = 0;
        m.marker_type = "Marker";
        ++p.marker_count;
        read.push_back(std::move(m));
        if (!r.ok()) break;  // the fill behind the last marker's position may be short
    }
    // Each marker goes in front of the first one that lies later: the list is ordered by
    // position and equal positions keep the order of the file.
    std::stable_sort(read.begin(), read.end(),
                     [](const markerliste& a, const markerliste& b) { return a.position < b.position; });
    // Into an empty list the sorted markers go in as they are.
    if (p.marker_list.empty()) {
        for (markerliste& m : read) p.marker_list.append(std::move(m));
        return;
    }
    for (markerliste& m : read) {
        markerliste* before = nullptr;
        // Walks to the last marker at or before the new position, so a marker at an equal position
        // goes behind the existing ones; a null result puts it at the head.
        for (markerliste* q = p.marker_list.head(); q && q->position <= m.position; q = q->next) before = q;
        p.marker_list.insert_after(before, p.marker_list.make(std::move(m)));
    }
}

}  // namespace

std::string pt5_not_a_session_text(const std::string& why) {
    return "not a Pro Tools 5 session (resource file expected): " + why;
}

bool is_pt5_sample_rate(int64_t rate) {
    // The range check comes before the cast, so a value outside int32 can never wrap into an
    // accepted rate.
    return rate >= 0 && rate <= INT32_MAX && is_project_sample_rate(static_cast<int32_t>(rate));
}

namespace {

// A refused file gets both a status line and a reported error; the resource file is returned for
// the caller to read.
std::optional<Pt5ResourceFile> open_or_refuse(Session& session, std::string_view bytes) {
    std::string why;
    auto file = Pt5ResourceFile::open(bytes, why);
    if (!file) {
        session.status("ERROR !  " + pt5_not_a_session_text(why));
        report_io_error(session, true, pt5_not_a_session_text(why));
    }
    return file;
}

}  // namespace

bool check_protools5_file(Session& session, std::string_view bytes) { return open_or_refuse(session, bytes).has_value(); }

bool load_protools5_session(Session& session, std::string_view bytes) {
    auto file = open_or_refuse(session, bytes);
    if (!file) return false;
    // Aggregate order: session, file, regions, fades, tracks by number, last track, tails, shown
    // percent.
    Pt5Reader rd{session, *file, {}, {}, {}, nullptr, {}, -1};
    // Only bit depth and rate failures stop the load; the later steps log problems and go on.
    if (!read_bit_depth(rd)) return false;
    if (!read_misc(rd)) return false;
    // Files, regions and fades come before the play lists that refer to them. Track infos and
    // automation need the tracks the play lists create.
    read_files(rd);
    read_regions(rd);
    read_fades(rd);
    read_play_lists(rd);
    read_track_infos(rd);
    read_automation(rd, "AUvl", Pt5Parameter::volume);
    read_automation(rd, "AUpl", Pt5Parameter::pan);
    read_automation(rd, "AUmt", Pt5Parameter::mute);
    read_markers(rd);
    // Every track read is marked selected.
    session.project.selected_track_count = session.project.track_count;
    return true;
}

bool load_protools5_list(Session& session, const ListFile& file) { return load_protools5_session(session, file.bytes); }

// Same opening test as the check, but without the status text or error report.
bool looks_like_protools5_session(std::string_view bytes) {
    std::string why;
    return Pt5ResourceFile::open(bytes, why).has_value();
}

}  // namespace rw
