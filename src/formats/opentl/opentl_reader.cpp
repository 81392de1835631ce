// Reading an OpenTL list and its track files (Load and Import).

#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "formats/opentl/opentl.hpp"
#include "formats/reader_support.hpp"
#include "formats/samplitude/samplitude_text.hpp"
#include "media/media_location.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

using samplitude::minus;
using samplitude::plus;

int percent_read(const TextInput& in) {
    return in.size() == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(in.position()) * 100 / in.size());
}

// Serials are kept with at least eight digits ("1A2B3C" -> "001A2B3C").
std::string padded_serial(std::string serial) {
    if (serial.size() < 8) serial.insert(0, 8 - serial.size(), '0');
    return serial;
}

// The path of a FILE block on the volume with that serial: its drive in front of the path ("?:"
// when no mounted volume has the serial). A path that names its drive itself keeps it.
std::string path_on_volume(const Session& s, const std::string& serial, const std::string& path,
                           const char* unmounted_drive) {
    if (model_drive_letter(path) != 0) return path;
    std::string drive, found_serial = serial, file_system, label;
    s.volumes.lookup_volume(drive, found_serial, file_system, label);
    return (drive == "?:" ? std::string(unmounted_drive) : drive) + path;
}

struct FileBlock {
    std::string serial;  // VLNM, padded
    std::string path;    // DSNM
};

// A FILE block after its "{": VLNM and DSNM; nested blocks are skipped.
FileBlock read_file_block(TextInput& in) {
    FileBlock f;
    for (TlEntry e = read_tl_entry(in); !e.ends_block(); e = read_tl_entry(in)) {
        if (e.opens_block()) skip_tl_block(in);
        else if (e.key == "VLNM") f.serial = padded_serial(e.value);
        else if (e.key == "DSNM") f.path = e.value;
    }
    return f;
}

// A block after its "{" that holds a FILE block (TKDS, EVDS); everything else in it is skipped.
FileBlock read_file_holder(TextInput& in) {
    FileBlock f;
    for (TlEntry e = read_tl_entry(in); !e.ends_block(); e = read_tl_entry(in)) {
        if (!e.opens_block()) continue;
        if (e.key == "FILE") f = read_file_block(in);
        else skip_tl_block(in);
    }
    return f;
}

// The rate codes of the list file, checked before anything is read, so that a refused list
// leaves the project as it was. A code outside the tables is refused with the fixed texts.
struct ListRates {
    std::optional<int32_t> sample_rate, frame_rate;
};

std::optional<ListRates> check_rate_codes(Session& s, const ListFile& file) {
    TextInput in = TextInput::over(file.bytes);
    ListRates rates;
    for (TlEntry e = read_tl_entry(in); e.key != "#"; e = read_tl_entry(in)) {
        if (e.opens_block()) {
            skip_tl_block(in);
        } else if (e.key == "SMRT") {
            rates.sample_rate = tl_sample_rate_of(parse_int64_text(e.value));
            if (!rates.sample_rate) {
                s.status("ERROR !!  Force Samplerate.");
                report_io_error(s, true, "force Samplerate.\r\n");
                return std::nullopt;
            }
        } else if (e.key == "FRRT") {
            rates.frame_rate = tl_frame_rate_of(parse_int64_text(e.value));
            if (!rates.frame_rate) {
                s.status("ERROR !! force Framerate.");
                report_io_error(s, true, "force Framerate!\r\n");
                return std::nullopt;
            }
        }
    }
    return rates;
}

// Looks for a track file: below the list's folder, below the folder the user pointed at last,
// at its place on its volume, and at last through the open dialog. When the user does not point
// at a folder that holds it, the path on its volume stays (the reading of the track files then
// reports it missing).
std::string locate_track_file(TlReader& r, const std::string& volume_path) {
    Session& s = r.session;
    const std::string name = model_file_name(volume_path);
    if (name.empty()) return volume_path;
    std::string path = volume_path;
    const std::string list_folder = model_folder(r.list_path);
    if (!list_folder.empty() && find_in_folder(s, list_folder, path, true)) {
        const std::string folder = model_folder(path);
        r.found_folders = r.found_folders.empty() ? folder : folder + ";" + r.found_folders;
        return path;
    }
    if (!r.pointed_folder.empty() && find_in_folder(s, r.pointed_folder, path, true)) return path;
    if (s.files.is_file(volume_path)) return volume_path;

    FileDialog d;
    d.kind = FileDialogKind::locate_missing;
    d.title = "show file: " + name;
    d.file_name = name;
    // Track files carry no extension or ".trk".
    d.filters = {{"All files (*.*)", "*.*"}, {"OpenTL track files (*.trk)", "*.trk"}};
    const std::string first_folder = r.found_folders.substr(0, r.found_folders.find(';'));
    if (auto host = s.volumes.to_host(first_folder.empty() ? list_folder : first_folder)) d.folder = *host;
    const auto chosen = s.host.choose_open_files(d);
    if (chosen.empty()) return volume_path;
    const auto model = s.volumes.to_model(chosen.front());
    if (!model) return volume_path;
    r.pointed_folder = model_folder(*model);
    const std::string candidate = model_join(r.pointed_folder, name);
    return s.files.is_file(candidate) ? candidate : volume_path;
}

// One TRAK block after its "{".
void read_tl_track(TlReader& r, TextInput& in) {
    Session& s = r.session;
    Project& p = s.project;
    ++p.track_count;
    trackliste t;
    t.track_index = p.track_count;
    t.track_number = p.track_count;
    t.selected = 1;
    for (TlEntry e = read_tl_entry(in); !e.ends_block(); e = read_tl_entry(in)) {
        if (e.opens_block()) {
            if (e.key == "TKDS") {
                const FileBlock f = read_file_holder(in);
                t.text3 = f.serial;
                t.text4 = f.path;
            } else {
                skip_tl_block(in);
            }
        } else if (e.key == "TKNM") {
            t.name = e.value;
        }
    }
    s.host.progress(percent_read(in));
    // text4 holds the track file's path from here on.
    if (!t.text4.empty()) t.text4 = locate_track_file(r, path_on_volume(s, t.text3, t.text4, ""));
    p.track_list.append(std::move(t));
}

struct EventFields {
    std::string name, muted, shape_in, shape_out, gain, media_type;
    int64_t position = 0, length = 0, fade_in = 0, fade_in_offset = 0, fade_out = 0, fade_out_offset = 0,
            disk_offset = 0;
    bool has_gain = false;
    FileBlock file;
    bool cut_off = false;  // the file ended inside the block
};

// A block's entries ended by the end of the file rather than by its "}".
bool ended_by_the_file(const TlEntry& e, const TextInput& in) { return e.key == "#" && in.eof(); }

// The entries of an EVNT block after its "{".
EventFields read_event_fields(TextInput& in) {
    EventFields f;
    TlEntry e = read_tl_entry(in);
    for (; !e.ends_block(); e = read_tl_entry(in)) {
        if (e.opens_block()) {
            if (e.key == "EVDS") f.file = read_file_holder(in);
            else skip_tl_block(in);
            continue;
        }
        const std::string& k = e.key;
        if (k == "EDNM") f.name = e.value;
        else if (k == "EDPT") f.position = parse_int64_text(e.value);
        else if (k == "EDLN") f.length = parse_int64_text(e.value);
        else if (k == "RULN") f.fade_in = parse_int64_text(e.value);
        else if (k == "RUOF") f.fade_in_offset = parse_int64_text(e.value);
        else if (k == "RUSH") f.shape_in = e.value;
        else if (k == "RDLN") f.fade_out = parse_int64_text(e.value);
        else if (k == "RDOF") f.fade_out_offset = parse_int64_text(e.value);
        else if (k == "RDSH") f.shape_out = e.value;
        else if (k == "INGN") f.gain = e.value, f.has_gain = true;
        else if (k == "EVMU") f.muted = e.value;
        else if (k == "DSOF") f.disk_offset = parse_int64_text(e.value);
        else if (k == "SNTY") f.media_type = e.value;
    }
    f.cut_off = ended_by_the_file(e, in);
    return f;
}

void read_tl_event(TlReader& r, TextInput& in, trackliste& track) {
    Session& s = r.session;
    Project& p = s.project;
    const EventFields f = read_event_fields(in);
    if (f.cut_off) {
        // An event cut short by the end of the file is left out, not read with its fields half there.
        --p.clip_count;
        note_list_damage(s, kListCutOffInEvent);
        return;
    }
    eventliste c;
    c.locked = "1";
    c.name = f.name;
    c.muted = f.muted;
    c.source_volume_serial = f.media_type;
    c.source_volume_id = f.file.serial;
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.fade_in_shape = tl_shape_of(f.shape_in);
    c.fade_out_shape = tl_shape_of(f.shape_out);
    c.fade_in = static_cast<uint32_t>(f.fade_in);
    c.fade_out = static_cast<uint32_t>(f.fade_out);
    ++(c.fade_in ? p.fade_in_count : p.hard_cut_count);
    ++(c.fade_out ? p.fade_out_count : p.hard_cut_count);

    // The edit lies between the fades' offsets; the fades reach out over it by their lengths.
    const int64_t in_shift = minus(f.fade_in_offset, f.fade_in);
    const int64_t out_shift = minus(f.fade_out, f.fade_out_offset);
    c.play_in = plus(f.position, in_shift);
    c.play_out = plus(plus(f.position, f.length), out_shift);
    c.rec_in = plus(f.disk_offset, in_shift);
    c.rec_out = plus(plus(f.disk_offset, f.length), out_shift);
    if (p.clip_count == 1) p.project_start = c.play_in;
    if (c.play_in < p.project_start) p.project_start = c.play_in;
    if (c.play_out > p.project_end) p.project_end = c.play_out;

    // A list without INGN leaves the clip at unity gain.
    c.gain_db = f.has_gain ? tl_gain_db_text(f.gain) : "0.00";
    note_clip_gain(s, c.gain_db);

    c.source_path = path_on_volume(s, c.source_volume_id, f.file.path, "?:");
    clean_name(c.name, '"', s.options.opt_FillEmptyClipNames);
    c.orig_name = c.name;
    c.in_use = 1;

    MediaReference ref;
    ref.name = c.source_path;
    ref.kind = "AUDIO";
    ref.source_in = c.rec_in;
    ref.source_out = c.rec_out;
    ref.load_percent = percent_read(in);
    if (!register_media_reference(s, p.media_list, ref)) return;  // a break
    c.source_index = ref.index;
    log_resampling(s, c);
    c.orig_source_index = c.source_index;
    c.multichannel = ref.multichannel ? 1 : 0;
    if (c.multichannel && !track.has_multichannel) track.has_multichannel = 1;
    insert_clip_sorted(p, track, new_clip(p, std::move(c)));
}

// One track file into its track.
void read_tl_track_file(TlReader& r, trackliste& track) {
    Session& s = r.session;
    const std::string& path = track.text4;
    auto bytes = s.files.read_file(path);
    if (!bytes.ok()) {
        // Windows' numbers: 2 the file is missing, 3 its folder is, 5 access denied.
        const bool missing = bytes.status.code == FileError::not_found;
        const int code = missing ? (s.files.is_folder(model_folder(path)) ? 2 : 3)
                                 : bytes.status.code == FileError::access_denied ? 5 : 1;
        const std::string text = missing ? "FEHLER " + std::to_string(code) + " !! find no file ! " + path
                                         : "ERROR " + std::to_string(code) + " ! no legal track file! ";
        s.status(text);
        // The log names the file in both cases, since several tracks may miss theirs.
        log_message(s, missing ? text : text + path);
        return;
    }
    TextInput in(std::move(bytes.value), s.options.opt_UTF_DECODE);
    for (TlEntry e = read_tl_entry(in); e.key != "#" && !s.break_requested; e = read_tl_entry(in)) {
        if (e.opens_block()) {
            if (e.key == "EDLS") read_tl_events(r, in, track);
            else if (e.key == "GNLS") read_tl_gain_events(r, in, track);
            // The entries of a MULS block are read on here and mean nothing at this level.
            else if (e.key != "MULS") skip_tl_block(in);
        } else if (e.key == "TKNM") {
            track.name = e.value;
        }
    }
}

bool read_list(TlReader& r, const ListFile& file) {
    Session& s = r.session;
    Project& p = s.project;
    const auto rates = check_rate_codes(s, file);
    if (!rates) return false;
    if (r.importing) {
        if (rates->sample_rate && *rates->sample_rate != p.project_sample_rate &&
            !continue_with_different_sample_rate(s))
            return false;
        p.import_mode = 1;
        p.import_track_base = p.track_count;
        p.import_file_index_base = p.media_counter;
    } else {
        p.edl_version = "OpenTL version 2.0";
        if (rates->sample_rate) p.project_sample_rate = *rates->sample_rate;
        if (rates->frame_rate) p.project_frame_rate = *rates->frame_rate;
    }

    TextInput in = TextInput::over(file.bytes, s.options.opt_UTF_DECODE);
    for (TlEntry e = read_tl_entry(in); e.key != "#" && !s.break_requested; e = read_tl_entry(in)) {
        if (e.opens_block()) {
            if (e.key == "TKLS") read_tl_track_list(r, in);
            else if (e.key == "MKLS") read_tl_markers(r, in);
            else skip_tl_block(in);
        } else if (!r.importing && e.key == "PJNM") {
            p.project_name = e.value;
        } else if (!r.importing && e.key == "TPMD") {
            p.edl_version = "OpenTL version 3.0";
        }
    }

    trackliste* first = p.track_list.head();
    while (first && r.importing && first->track_number != p.import_track_base + 1) first = first->next;
    read_tl_track_files(r, first);
    p.selected_track_count = p.track_count;
    return true;
}

}  // namespace

void read_tl_track_list(TlReader& r, TextInput& in) {
    for (TlEntry e = read_tl_entry(in); !e.ends_block() && !r.session.break_requested; e = read_tl_entry(in)) {
        if (!e.opens_block()) continue;
        if (e.key == "TRAK") read_tl_track(r, in);
        else skip_tl_block(in);
    }
}

void read_tl_markers(TlReader& r, TextInput& in) {
    Session& s = r.session;
    Project& p = s.project;
    if (r.importing && !p.marker_list.empty() && !mix_imported_markers(s)) {
        skip_tl_block(in);
        return;
    }
    for (TlEntry e = read_tl_entry(in); !e.ends_block(); e = read_tl_entry(in)) {
        if (!e.opens_block()) continue;
        if (e.key != "MARK") {
            skip_tl_block(in);
            continue;
        }
        ++p.marker_count;
        markerliste m;
        m.marker_type = "Marker";
        TlEntry f = read_tl_entry(in);
        for (; !f.ends_block(); f = read_tl_entry(in)) {
            if (f.opens_block()) skip_tl_block(in);
            else if (f.key == "MKNB") m.marker_index = p.marker_count;
            else if (f.key == "MKPT") m.position = parse_int64_text(f.value);
            else if (f.key == "MKNM") m.name = f.value;
        }
        if (ended_by_the_file(f, in)) {
            --p.marker_count;
            note_list_damage(s, kListCutOffInEvent);
            return;
        }
        clean_name(m.name, '"', s.options.opt_FillEmptyClipNames);
        if (r.importing) {
            m.imported = 1;
            if (s.options.opt_prefix_import) m.name = "IMPORT " + m.name;
        }
        p.marker_list.append(std::move(m));
    }
}

void read_tl_track_files(TlReader& r, trackliste* first) {
    Session& s = r.session;
    Project& p = s.project;
    for (trackliste* t = first; t && !s.break_requested; t = t->next) {
        // A track whose file cannot be read stays without clips; the tracks after it are still
        // read. A track without a track file has nothing to read.
        if (!t->text4.empty()) read_tl_track_file(r, *t);
        clean_name(t->name, '"', s.options.opt_FillEmptyClipNames);
        if (t->has_multichannel) ++p.multichannel_track_count;
    }
}

void read_tl_events(TlReader& r, TextInput& in, trackliste& track) {
    Session& s = r.session;
    int shown = -1;
    for (TlEntry e = read_tl_entry(in); !e.ends_block() && !s.break_requested; e = read_tl_entry(in)) {
        if (!e.opens_block()) continue;
        if (e.key != "EVNT") {
            skip_tl_block(in);
            continue;
        }
        ++s.project.clip_count;
        if (const int pct = percent_read(in); pct != shown) s.host.progress(shown = pct);
        s.host.process_events();
        read_tl_event(r, in, track);
    }
}

void read_tl_gain_events(TlReader& r, TextInput& in, trackliste& track) {
    Session& s = r.session;
    Project& p = s.project;
    gain_liste* tail = track.gain_points;
    while (tail && tail->next) tail = tail->next;
    for (TlEntry e = read_tl_entry(in); !e.ends_block(); e = read_tl_entry(in)) {
        if (!e.opens_block()) continue;
        if (e.key != "GNEV") {
            skip_tl_block(in);
            continue;
        }
        gain_liste point_read;
        point_read.value = tl_level_db_text("0");
        TlEntry f = read_tl_entry(in);
        for (; !f.ends_block(); f = read_tl_entry(in)) {
            if (f.opens_block()) skip_tl_block(in);
            else if (f.key == "GNPT") point_read.position = parse_int64_text(f.value);
            else if (f.key == "GNLV") point_read.value = tl_level_db_text(f.value);
        }
        if (ended_by_the_file(f, in)) {
            note_list_damage(s, kListCutOffInEvent);
            return;
        }
        gain_liste* point = &p.gain_pool.emplace_back(std::move(point_read));
        ++p.automation_point_count;
        note_automation_gain(s, point->value);
        if (tail) tail->next = point;
        else track.gain_points = point;
        tail = point;
    }
}

bool load_opentl_list(Session& session, const ListFile& file) {
    // The rate codes are checked before anything is read: a refused Load leaves the empty project.
    TlReader r{session, false, file.model_path, {}, {}};
    return read_list(r, file);
}

bool import_opentl_list(Session& session, const ListFile& file) {
    TlReader r{session, true, file.model_path, {}, {}};
    return read_list(r, file);
}

bool looks_like_opentl(std::string_view bytes) {
    TextInput in = TextInput::over(bytes.substr(0, 4096));
    const TlEntry e = read_tl_entry(in);
    for (const char* key : {"PJNM", "TPMD", "SMRT", "FRRT", "SASI", "SNTY", "PUSQ", "TKSQ", "TKLS", "MKLS"})
        if (e.key == key) return true;
    return false;
}

}  // namespace rw
