// Reading a VIP (Load and Import).

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "formats/reader_support.hpp"
#include "formats/samplitude/samplitude_text.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

using samplitude::fixed;

// The state that every reading step of one file shares: the session that is filled, the path used
// in messages, the bytes of the whole file, whether the file is imported into an existing project
// or loaded, and the last progress percentage reported.
struct VipReader {
    Session& session;
    const std::string& path;
    std::string_view bytes;
    bool importing = false;
    // Starts at -1, which is never a percentage, so the first progress call always reports.
    int shown = -1;

    // A zero-terminated text of a chunk, read as the text readers read a field.
    std::string text(const RiffItem& item, size_t offset) const {
        // An offset at or past the end of the chunk gives an empty text, so no read starts outside
        // the chunk.
        if (offset >= item.size) return {};
        TextInput in = TextInput::over(bytes.substr(item.data + offset, item.size - offset), session.options.opt_UTF_DECODE);
        return read_field(in, '\0');
    }
    void progress(size_t at) {
        // The percentage is the byte position × 100 / file size, computed in 64 bits so that large
        // offsets do not overflow. For example, byte 5000 of 20000 gives 25. An empty file counts
        // as 100.
        const int pct = bytes.empty() ? 100 : static_cast<int>(static_cast<uint64_t>(at) * 100 / bytes.size());
        // The host is told only when the percentage changes, but events are processed on every
        // call so that a break request is noticed.
        if (pct != shown) session.host.progress(shown = pct);
        session.host.process_events();
    }
};

// A level as the views show it: nine characters with three decimals ("   -6.021").
std::string level_text(double value) {
    char buf[64];
    // Rounds to thousandths. Adding 0.0 turns -0 into +0, so "-0.000" never appears, and a
    // non-finite value shows as 0.000.
    std::snprintf(buf, sizeof buf, "%9.3f", std::isfinite(value) ? std::nearbyint(value * 1000) / 1000 + 0.0 : 0.0);
    return buf;
}

// Volume words: (w + 32768) / 65535 as a factor, in dB; -90 for nothing (or less).
std::string volume_text(int32_t w) {
    // For example, w = 32767 gives a factor of 1.0 and 0 dB, w = 0 gives about 0.5 and -6.021, and
    // w = -32768 gives 0 and so -90.
    const double factor = (static_cast<double>(w) + 32768.0) / 65535.0;
    return level_text(factor <= 0 ? -90.0 : 20.0 * std::log10(factor));
}

// Dividing by 327.68 maps ±32768 to ±100.000.
std::string pan_text(int64_t w) { return level_text(static_cast<double>(w) / 327.68); }

// Only these five codes have names; any other code is shown as "other Marker".
const char* marker_kind(uint16_t kind) {
    switch (kind) {
        case 0: return "Marker";
        case 512: return "CD Track";
        case 1024: return "CD Sub ID";
        case 2048: return "CD Pause";
        case 4096: return "CD End";
        default: return "other Marker";
    }
}

// The first top-level item with that name after `from`; false when there is none.
bool find_top(VipReader& r, std::string_view name, RiffItem& found) {
    // The walk starts at byte 12, where the SVIP chunk begins, just after "RIFF", its size and
    // "SEKD".
    RiffWalker w(r.bytes, 12, r.bytes.size());
    RiffItem item;
    while (w.next(item)) {
        if (item.depth == 0 && item.is(name)) {
            found = item;
            return true;
        }
        // A list is skipped whole, so only depth-0 items are compared, and a nested item with the
        // same name is never returned.
        if (item.is_list()) w.leave(item);
    }
    return false;
}

// The direct children of a list, in order.
template <class Visit>
void each_child(VipReader& r, const RiffItem& list, Visit visit) {
    RiffWalker w(r.bytes, list.data, list.data + list.size);
    RiffItem item;
    while (w.next(item) && !r.session.break_requested) {
        // leave runs before visit, so the visitor sees the list itself but the walk never steps
        // into its children.
        if (item.is_list()) w.leave(item);
        if (!visit(item)) return;
    }
}

void read_media(VipReader& r, const RiffItem& list) {
    Session& s = r.session;
    // Counts "file" chunks from 1. This matches the +1 that read_object adds to each stored source
    // index.
    int64_t counter = 0;
    each_child(r, list, [&](const RiffItem& item) {
        if (!item.is("file")) return true;
        ++counter;
        if (item.truncated) {  // a path cut short by the end of the file names no file
            note_list_damage(s, kListCutOffInEvent);
            return false;
        }
        r.progress(item.offset);
        // With dummy audio on, a reference to the dummy file is registered at the same index
        // before the real file is added.
        if (s.options.opt_use_dummy_audio) {
            MediaReference dummy;
            dummy.name = s.dummy_wav_path;
            dummy.index = counter;
            dummy.kind = "AUDIO";
            register_media_reference(s, s.project.media_list, dummy);
        }
        NewMediaFile file;
        // The file's path text starts 260 bytes into the chunk.
        file.path = r.text(item, 260);
        file.index = counter;
        add_media_file(s, s.project.media_list, file);
        return !s.break_requested;
    });
}

// Turns one "objc" chunk into a clip on `track`. Fixed offsets give the source index, the record
// and play ranges, the flags, the fades, the gain and the name. The project's range and fade
// counters are updated, then the clip is inserted in order.
void read_object(VipReader& r, const RiffItem& objc, trackliste& track) {
    Session& s = r.session;
    Project& p = s.project;
    const std::string_view b = r.bytes;
    ++p.clip_count;
    r.progress(objc.offset);
    eventliste c;
    // The stored index counts from 0. Widening to 64 bits before adding 1 keeps 0xFFFFFFFF from
    // wrapping to 0.
    c.source_index = int64_t{riff_u32(b, objc, 0)} + 1;
    c.rec_in = riff_u32(b, objc, 8);
    c.rec_out = riff_u32(b, objc, 12);
    c.play_in = riff_u32(b, objc, 16);
    c.play_out = riff_u32(b, objc, 24);
    samplitude::correct_rounding(c);

    const uint32_t flags = riff_u32(b, objc, 48);
    // True only when both bits are set. For example, muted needs both bit 7 and bit 21.
    auto bits = [&](int a, int z) { return (flags >> a & 1u) && (flags >> z & 1u); };
    c.muted = bits(7, 21) ? "1" : "0";
    c.locked = bits(2, 3) ? "1" : "0";
    c.fade_in_curve = flags >> 25 & 1u ? "\"*default2\"" : "\"*default\"";
    c.fade_out_curve = flags >> 26 & 1u ? "\"*default2\"" : "\"*default\"";
    // The first clip sets the start outright; later clips can only move it earlier.
    if (p.clip_count == 1) p.project_start = c.play_in;
    if (c.play_in < p.project_start) p.project_start = c.play_in;
    if (c.play_out > p.project_end) p.project_end = c.play_out;
    c.in_use = 1;

    MediaReference ref;
    ref.index = c.source_index;
    ref.source_in = c.rec_in;
    ref.source_out = c.rec_out;
    ref.source_origin = p.current_media_origin;
    if (!register_media_reference(s, p.media_list, ref)) return;  // a break
    // Registration may change the index and supplies the media name and the multichannel flag, so
    // these are taken from the reference after the call.
    c.source_index = ref.index;
    c.source_path = ref.name;
    c.multichannel = ref.multichannel ? 1 : 0;
    if (c.multichannel) track.has_multichannel = 1;
    log_resampling(s, c);
    c.orig_source_index = c.source_index;

    c.fade_in = riff_u32(b, objc, 72);
    c.fade_out = riff_u32(b, objc, 80);
    c.fade_in_shape = static_cast<int32_t>(riff_u32(b, objc, 112));
    c.fade_out_shape = static_cast<int32_t>(riff_u32(b, objc, 116));
    const uint32_t g = riff_u32(b, objc, 88);
    // 65535 is unity. For example, g = 32768 gives about -6.02 dB. A zero word is taken as 0 dB
    // rather than the log of zero.
    c.gain_db = fixed(g != 0 ? 20.0 * std::log10(g / 65535.0) : 0.0, 3);
    note_clip_gain(s, c.gain_db);
    c.name = r.text(objc, 204);
    clean_name(c.name, '"', s.options.opt_FillEmptyClipNames);
    c.orig_name = c.name;
    // Each clip counts twice, once for its start and once for its end, so a clip with no fades
    // adds 2 hard cuts.
    ++(c.fade_in ? p.fade_in_count : p.hard_cut_count);
    ++(c.fade_out ? p.fade_out_count : p.hard_cut_count);
    insert_clip_sorted(p, track, new_clip(p, std::move(c)));
}

// The first child of the track list must be "trci". Without it the track is reported and nothing
// of it is read.
void read_track(VipReader& r, const RiffItem& list) {
    Session& s = r.session;
    Project& p = s.project;
    const std::string_view b = r.bytes;
    RiffWalker w(b, list.data, list.data + list.size);
    RiffItem trci;
    if (!w.next(trci) || !trci.is("trci")) {
        report_io_error(s, true, "force Samplitude track!");
        return;
    }
    // Bit values 2 and 4 of the first byte give mute and solo. An empty trci reads as 0.
    const uint8_t flags = trci.size > 0 ? static_cast<uint8_t>(b[trci.data]) : 0;
    // Two points are counted for the starting gain and pan points appended below at position 0.
    p.automation_point_count += 2;
    ++p.track_count;
    trackliste t;
    t.track_index = t.track_number = p.track_count;
    t.name = r.text(trci, 136);
    clean_name(t.name, '"', s.options.opt_FillEmptyClipNames);
    t.mute = flags & 2 ? 1 : 0;
    t.solo = flags & 4 ? 1 : 0;
    t.selected = 1;
    trackliste* track = p.track_list.append(std::move(t));
    // The tail pointers let append_point add to the end of each list without walking it. Both
    // start null for the new track.
    gain_liste* gain_tail = nullptr;
    pan_liste* pan_tail = nullptr;
    append_point(p.gain_pool, track->gain_points, gain_tail, 0,
                 volume_text(static_cast<int32_t>(riff_u32(b, trci, 36))));
    // The starting pan is converted as stored, while the "rubb" pan points below are negated
    // first.
    append_point(p.pan_pool, track->pan_points, pan_tail, 0, pan_text(static_cast<int32_t>(riff_u32(b, trci, 76))));

    // The items of the track in order: curves ("cntr" and its "rubb" points up to the next list
    // or "cntr") and the objects of every "LISTobjs".
    int curve = -1;  // 0 volume, 1 pan, -1 none
    RiffItem item;
    while (w.next(item) && !s.break_requested) {
        if (item.is("cntr")) {
            // The first word of "cntr" selects the curve for the "rubb" items that follow. Any
            // value other than 0 or 1 makes those items ignored.
            curve = static_cast<int>(riff_u32(b, item, 0));
        } else if (item.is_list()) {
            curve = -1;
            if (!item.is("LISTobjs")) continue;  // entered: what it holds is read on
            bool first = true;
            bool bad = false;
            each_child(r, item, [&](const RiffItem& child) {
                // If the first child is not "objc", the track is marked bad and the walk stops,
                // because !(bad = true) returns false.
                if (first && !child.is("objc")) return !(bad = true);
                first = false;
                // An object cut short by the end of its list or file has not got its fields.
                if (child.is("objc") && child.truncated) note_list_damage(s, kListCutOffInEvent);
                else if (child.is("objc")) read_object(r, child, *track);
                return true;
            });
            // each_child used its own walker, so this walker still has to pass over the objects
            // list.
            w.leave(item);
            if (bad) {
                report_io_error(s, true, "force Samplitude track");
                // A bad objects list ends this track, and its remaining items are not read.
                break;
            }
        } else if (item.is("rubb") && (curve == 0 || curve == 1) && item.truncated) {
            note_list_damage(s, kListCutOffInEvent);  // a point cut short has no value
        } else if (item.is("rubb") && (curve == 0 || curve == 1)) {
            ++p.automation_point_count;
            // A point's position is at offset 0 and its value at offset 8.
            const int64_t position = riff_u32(b, item, 0);
            const int32_t value = static_cast<int32_t>(riff_u32(b, item, 8));
            if (curve == 0) {
                gain_liste* point = append_point(p.gain_pool, track->gain_points, gain_tail, position, volume_text(value));
                note_automation_gain(s, point->value);
            } else {
                append_point(p.pan_pool, track->pan_points, pan_tail, position, pan_text(-static_cast<int64_t>(value)));
            }
        }
    }
    if (track->has_multichannel) ++p.multichannel_track_count;
}

// Every "LISTtrck" after "LISTtrks": inside it or following it. A "LISTcntr" between tracks is
// passed over; any other item ends the tracks.
void read_tracks(VipReader& r) {
    RiffItem trks;
    if (!find_top(r, "LISTtrks", trks)) return;
    // The walk runs from inside LISTtrks to the end of the file, so it finds tracks nested in it
    // and tracks that follow it at top level.
    RiffWalker w(r.bytes, trks.data, r.bytes.size());
    RiffItem item;
    while (w.next(item) && !r.session.break_requested) {
        if (item.is("LISTtrck")) read_track(r, item);
        else if (!item.is("LISTcntr")) break;
        // Leaving each track or curve list keeps the walker from descending into its items.
        w.leave(item);
    }
}

void read_markers(VipReader& r, const RiffItem& list, bool ranges) {
    Session& s = r.session;
    Project& p = s.project;
    // Whether the mixing question has been settled. It is asked at most once, and only when
    // importing into a project that already has markers.
    bool asked = false;
    each_child(r, list, [&](const RiffItem& item) {
        if (!item.is(ranges ? "rnge" : "crsr")) return true;
        if (item.truncated) {  // a marker cut short by the end of the file
            note_list_damage(s, kListCutOffInEvent);
            return false;
        }
        if (r.importing && !asked && !p.marker_list.empty()) {
            asked = true;
            // When mix_imported_markers returns false, no more markers are read.
            if (!mix_imported_markers(s)) return false;
        }
        asked = true;
        ++p.marker_count;
        markerliste m;
        m.marker_index = p.marker_count;
        m.position = riff_u32(r.bytes, item, 0);
        if (ranges) {
            m.marker_type = "Cycle Marker";
            // The length is the end word at offset 8 minus the position.
            m.length = samplitude::minus(riff_u32(r.bytes, item, 8), m.position);
            m.name = r.text(item, 40);
        } else {
            m.marker_type = marker_kind(riff_u16(r.bytes, item, 8));
            // The ISRC is at most 12 bytes, starting at offset 42.
            m.isrc = riff_text(r.bytes, item, 42, 12);
            m.name = r.text(item, 76);
        }
        clean_name(m.name, '"', s.options.opt_FillEmptyClipNames);
        if (r.importing) {
            m.imported = 1;
            if (s.options.opt_prefix_import) m.name = "IMPORT " + m.name;
        }
        p.marker_list.append(std::move(m));
        return true;
    });
}

// Import: the file's rate is compared with the project's, and its frame rate code must be
// known, though it does not change the project.
bool check_import_rates(VipReader& r, int32_t rate, const RiffItem* proi) {
    Session& s = r.session;
    Project& p = s.project;
    // A different sample rate goes on only when continue_with_different_sample_rate returns true.
    if (rate != p.project_sample_rate && !continue_with_different_sample_rate(s)) return false;
    // The frame rate code is read at offset 724. Without a PROI chunk the code is 0, and the
    // import fails.
    switch (proi ? riff_u16(r.bytes, *proi, 724) : 0) {
        case 2: case 3: case 4: case 5: case 6: break;  // 30, 29, 25, 24 and 29 fps
        default:
            s.status("ERROR ! force Framerate.");
            report_io_error(s, true, "force framerate.\r\n");
            return false;
    }
    // The current media counter and track count are kept as the bases for what the import adds.
    p.import_file_index_base = p.media_counter;
    p.import_track_base = p.track_count;
    p.import_mode = 1;
    return true;
}

// Load: the project's sample rate, frame rate and UPC/EAN come from the file.
bool take_load_rates(VipReader& r, int32_t rate, const RiffItem* proi) {
    Session& s = r.session;
    Project& p = s.project;
    p.edl_version.clear();
    // A rate that is not a project sample rate fails the load and leaves the project rate at 0.
    if (!is_project_sample_rate(rate)) {
        s.status("ERROR !  force samplerate.");
        report_io_error(s, true, "force Samplerate.\r\n");
        p.project_sample_rate = 0;
        return false;
    }
    p.project_sample_rate = rate;
    // A load reads its frame code at offset 56, not at the 724 that import checks.
    const uint16_t code = proi ? riff_u16(r.bytes, *proi, 56) : 0;
    int32_t fps = 0;
    switch (code) {
        case 7: fps = 75; break;
        case 9: case 13: fps = 25; break;
        case 12: fps = 24; break;
        case 14: case 16: fps = 30; break;
        case 15: fps = 29; break;
        case 20: fps = 24; break;
        default: break;
    }
    // These codes are reported as interpolated: 14 becomes 30 fps, 15 becomes 29 and 20 becomes
    // 24.
    if (code == 14 || code == 15 || code == 20) report_io_error(s, true, "Framerate intepolated.\r\n");
    if (fps == 0) {
        s.status("ERROR ! force Framerate.");
        report_io_error(s, true, "force framerate. Set to 25 fps.\r\n");
        fps = 25;
    }
    p.project_frame_rate = fps;
    // Integer division: 48000 / 25 = 1920, and 44100 / 29 = 1520 with the remainder dropped.
    p.samples_per_frame = rate / fps;
    if (proi) p.upc_ean = riff_text(r.bytes, *proi, 540, 13);
    return true;
}

bool read_vip(VipReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    const std::string_view b = r.bytes;
    if (!check_vip_header(s, b)) return false;
    // The workstation writes the whole SVIP chunk; a file that ends before its fields was cut short.
    const std::optional<int32_t> rate = vip_sample_rate(b);
    const std::optional<uint16_t> version = vip_version(b);
    if (!rate || !version) {
        report_io_error(s, true,
                        !rate ? vip_cut_short_text(r.path, b.size(), "sample rate", 36)
                              : vip_cut_short_text(r.path, b.size(), "version number", 404));
        return false;
    }
    RiffItem proi;
    const bool has_proi = find_top(r, "PROI", proi);
    // The start in milliseconds is at PROI offset 700 and its sample rate at offset 20. Both are 0
    // without PROI.
    const uint32_t start_ms = has_proi ? riff_u32(b, proi, 700) : 0;
    const int64_t start_rate = has_proi ? riff_u32(b, proi, 20) : 0;
    if (r.importing ? !check_import_rates(r, *rate, has_proi ? &proi : nullptr)
                    : !take_load_rates(r, *rate, has_proi ? &proi : nullptr))
        return false;
    // Only whole seconds count. For example, 2500 ms at 48000 gives 2 × 48000 = 96000 samples.
    p.project_offset = static_cast<int64_t>(start_ms / 1000) * start_rate;

    // The version is checked after the rates. A rejected load also clears the frame rate it has
    // just set.
    if (*version == 12000) {
        s.status("ERROR ! force VIP Version.");
        report_io_error(s, true, "force VIP version.\r\n");
        if (!r.importing) p.project_frame_rate = 0;
        return false;
    }
    if (!r.importing) {
        p.edl_version = std::to_string(*version);
        // A dot goes after the first two digits, so version 1100 becomes "11.00".
        if (p.edl_version.size() > 2) p.edl_version.insert(2, ".");
    }

    RiffItem list;
    // Media is read first so that clip source indexes refer to registered files. Then come tracks
    // and cursor markers; range markers are read only on a load.
    if (find_top(r, "LISTphys", list)) read_media(r, list);
    read_tracks(r);
    if (find_top(r, "LISTcrss", list)) read_markers(r, list, false);
    if (!r.importing && find_top(r, "LISTrngs", list)) read_markers(r, list, true);
    // Every track read is counted as selected.
    p.selected_track_count = p.track_count;
    if (!r.importing) s.options.opt_copy_audio_to_subfolder = false;
    return true;
}

}  // namespace

bool check_vip_header(Session& session, std::string_view bytes) {
    if (looks_like_vip(bytes)) return true;
    report_io_error(session, true, "force Samplitude EDL Header!");
    return false;
}

bool looks_like_vip(std::string_view bytes) {
    // Requires at least 16 bytes, "RIFF" at 0, "SEKD" at 8 and "SVIP" at 12. The size field at 4
    // is not checked.
    return bytes.size() >= 16 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "SEKD" &&
           bytes.substr(12, 4) == "SVIP";
}

bool load_vip(Session& session, const ListFile& file) {
    // The importing flag is the only difference between a load and an import.
    VipReader r{session, file.model_path, file.bytes, false};
    return read_vip(r);
}

bool import_vip(Session& session, const ListFile& file) {
    VipReader r{session, file.model_path, file.bytes, true};
    return read_vip(r);
}

}  // namespace rw
