// Writing an OpenTL list file and its track files.

#include <string>
#include <string_view>

#include "formats/opentl/opentl.hpp"
#include "formats/samplitude/samplitude_text.hpp"
#include "media/unique_file_name.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/exit_cleanup.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

using samplitude::minus;
using samplitude::plus;

// One entry per line; a block's "{" and "}" at the level of its key, its entries one deeper.
class TlOut {
public:
    TlOut(Session& s, ByteSink& out, uint8_t level = 0) : s_(s), out_(out), level_(level) {}
    void entry(std::string_view key, std::string_view value) {
        std::string line;
        line.reserve(key.size() + value.size() + 2);
        line += key;
        line += '(';
        line += value;
        line += ')';
        put(line);
    }
    void number(std::string_view key, int64_t value) { entry(key, std::to_string(value)); }
    // A text in double quotes. A quote inside would end the value early: it becomes "_", as the
    // readers make it of names.
    void quoted(std::string_view key, std::string_view value) {
        std::string q = "\"";
        for (char c : value) q += c == '"' ? '_' : c;
        q += '"';
        entry(key, q);
    }
    // A text as it is, unless it holds what would end the value or the entry: then in quotes.
    void plain(std::string_view key, std::string_view value) {
        if (value.find_first_of(" \t\r\n()\"{}#\\") == std::string_view::npos) entry(key, value);
        else quoted(key, value);
    }
    void open(std::string_view key) {
        put(key);
        put("{");
        ++level_;
    }
    void close() {
        if (level_ > 0) --level_;
        put("}");
    }
    void end() { put("#"); }

private:
    void put(std::string_view text) {
        s_.out_indent = level_;
        write_list_line(out_, level_, true, text, s_.options.opt_UTF_DECODE, s_.save_report.unencodable_characters);
    }
    Session& s_;
    ByteSink& out_;
    uint8_t level_ = 0;
};

// The path without its drive ("D:\a\b" -> "\a\b"), backslashes doubled.
std::string path_without_drive(std::string_view path) {
    if (model_drive_letter(path) != 0 || (path.size() >= 2 && path[1] == ':')) path.remove_prefix(2);
    return tl_double_backslashes(path);
}

void write_file_block(TlOut& out, const std::string& file_system, const std::string& serial, const std::string& path) {
    out.open("FILE");
    out.quoted("VLTY", file_system);
    out.quoted("VLNM", serial);
    out.quoted("DSNM", path_without_drive(path));
    out.close();
}

std::string last_three(const std::string& text) { return text.size() <= 3 ? text : text.substr(text.size() - 3); }

void write_event(Session& s, TlOut& out, const eventliste& c) {
    const Project& p = s.project;
    const audioliste* m = p.media_index.find_by_file_index(p.export_media_list, c.source_index);
    const std::string path = m ? m->file_path : c.source_path;
    const std::string factor = tl_gain_factor_text(parse_decimal(c.gain_db) - p.clip_gain_reduce_db);
    out.open("EVNT");
    out.quoted("EDNM", c.name);
    out.number("EDPT", plus(c.play_in, p.project_offset));
    out.number("EDLN", minus(c.play_out, c.play_in));
    out.number("RULN", c.fade_in);
    out.number("RUOF", c.fade_in);
    out.entry("RUSH", tl_shape_code(c.fade_in_shape));
    out.number("RDLN", c.fade_out);
    out.number("RDOF", c.fade_out);
    out.entry("RDSH", tl_shape_code(c.fade_out_shape));
    out.entry("INGN", factor);
    out.entry("FNGN", factor);
    out.plain("EVMU", c.muted.empty() ? "0" : c.muted);
    out.number("DSOF", c.rec_in);
    out.quoted("SNTY", last_three(path));
    out.open("EVDS");
    write_file_block(out, m ? m->volume_file_system : "", m ? m->volume_serial : "", path);
    out.close();
    out.close();
}

// One track file; false when it could not be written.
FileStatus write_track_file(Session& s, trackliste& t, const std::string& path) {
    Project& p = s.project;
    const Options& o = s.options;
    ByteSink bytes;
    TlOut out(s, bytes);
    out.quoted("TKNM", t.name);
    out.number("STTM", plus(p.project_start, p.project_offset));
    out.open("EDLS");
    for (eventliste* c = t.clips; c; c = c->next) {
        if (clip_left_out(o, *c)) {
            s.save_report.remove_clip(kRemovedOffline);
            continue;
        }
        const eventliste* next = c->next;
        // A doubled clip is written once, as the second of the pair.
        if (o.opt_edit_clear && next && next->source_index == c->source_index && next->play_in == c->play_in &&
            next->play_out == c->play_out && next->rec_in == c->rec_in) {
            s.save_report.remove_clip("doubled clip");
            continue;
        }
        auto_fade(s, *c);
        write_event(s, out, *c);
        ++s.save_report.clips;
    }
    // auto_fade may have moved starts; the next sorted insert looks at the track afresh.
    clips_changed(p, t);
    out.close();
    if (o.opt_save_automation) write_tl_gain_list(s, bytes, t);
    out.end();
    s.status("creating " + s.volumes.shown(path));
    return s.files.write_file_atomic(path, bytes.bytes(), WriteOptions{false, true});
}

// The next free track file name: base + ".trk", base#1.trk ... or base1, base2 ... A name with
// a dot of its own is numbered as a whole ("My.Song_Track1"), not cut at the dot.
std::string free_track_file_name(Session& s, const std::string& base, const std::string& ext) {
    std::string path = base + (ext.empty() ? "." : ext);
    unique_file_name(s, path, ext);
    return path;
}

}  // namespace

std::string write_tl_track_files(Session& s, ByteSink& list, const std::string& track_folder,
                                 const std::string& list_stem, std::vector<std::string>* written,
                                 PendingFiles* pending) {
    Project& p = s.project;
    TlOut out(s, list, 1);  // inside TKLS
    std::string failed;
    const std::string base = model_join(track_folder, list_stem + "_Track");
    const std::string ext = s.options.opentl_track_ext();
    for (trackliste* t : each(p.track_list.head())) {
        if (!t->selected) continue;
        ++s.save_report.tracks;
        const std::string path = free_track_file_name(s, base, ext);
        std::string drive(1, model_drive_letter(path)), serial, file_system, label;
        if (drive[0] == 0) drive = "?";
        s.volumes.lookup_volume(drive, serial, file_system, label);
        out.open("TRAK");
        out.quoted("TKNM", t->name);
        out.number("TKIN", t->track_number - 1);
        out.number("TKOI", t->track_number - 1);
        out.open("TKDS");
        write_file_block(out, file_system, serial, path);
        out.close();
        out.close();
        // Entered before it is written, so that no moment is left between its rename and its entry.
        if (pending) {
            if (const auto host = s.volumes.to_host(path)) pending->add(*host);
        }
        if (const FileStatus status = write_track_file(s, *t, path); !status.ok())
            failed += (failed.empty() ? "" : "\r\n") + path + " (" + status.message + ")";
        else if (written)
            written->push_back(path);
    }
    return failed;
}

void write_tl_gain_list(Session& s, ByteSink& bytes, const trackliste& t) {
    const Project& p = s.project;
    TlOut out(s, bytes);
    out.open("GNLS");
    for (const gain_liste* g : each(t.gain_points)) {
        out.open("GNEV");
        out.number("GNPT", plus(g->position, p.project_offset));
        out.entry("GNLV", tl_level_text(parse_decimal(g->value) - p.automation_gain_reduce_db));
        out.close();
    }
    out.close();
}

void write_tl_markers(Session& s, ByteSink& bytes) {
    Project& p = s.project;
    const Options& o = s.options;
    TlOut out(s, bytes);
    out.open("MKLS");
    for (markerliste* m : each(p.marker_list.head())) {
        if (m->name.empty()) m->name = "Empty Marker";
        if (!(m->imported ? o.opt_export_import_marker : o.opt_export_load_marker)) continue;
        ++s.save_report.markers;
        out.open("MARK");
        out.number("MKNB", m->marker_index);
        out.number("MKPT", plus(m->position, p.project_offset));
        out.quoted("MKNM", m->name);
        out.close();
    }
    out.close();
}

bool save_opentl_list(Session& s, const std::string& model_path) {
    Project& p = s.project;
    // Both rates are checked before any file is made.
    const auto rate_code = tl_sample_rate_code(p.project_sample_rate);
    if (!rate_code) {
        report_io_error(s, true, "force Samplerate.\r\n");
        return false;
    }
    auto frame_code = tl_frame_rate_code(p.project_frame_rate);
    if (!frame_code) {
        if (s.host.ask("convert?", "no supported Framerate!\r\r\nconvert to 25 fps frame rate?", button_yes | button_no,
                       button_yes) != button_yes)
            return false;
        p.project_frame_rate = 25;
        p.samples_per_frame = p.project_sample_rate / 25;
        frame_code = 2;
    }

    ByteSink list;
    TlOut out(s, list);
    out.quoted("PJNM", p.project_name);
    out.number("SMRT", *rate_code);
    out.number("FRRT", *frame_code);
    out.entry("SASI", "2");
    out.quoted("SNTY", "WAV");
    out.entry("PUSQ", "0");
    out.entry("TKSQ", "0");
    out.open("TKLS");

    // The list and its track files are one save: when a part fails, the track files written and a
    // "Track Files" folder made for them are removed again, and no list is written.
    const std::string list_folder = model_folder(model_path);
    const std::string track_folder = model_join(list_folder, "Track Files");
    const bool folder_made = !s.files.is_folder(track_folder);
    if (folder_made) {
        if (const FileStatus made = s.files.create_folders(track_folder); !made.ok()) {
            report_io_error(s, true,
                            "FEHLER !! Kann keinen Ordner \\Track Files\\ auf " + list_folder + " anlegen.\r\n" +
                                made.message);
            return false;
        }
    }
    std::vector<std::string> track_files;
    PendingFiles pending;  // a signal before the list is written takes the track files with it
    auto undo_track_files = [&] {
        for (const std::string& f : track_files) s.files.remove_file(f);
        if (folder_made) s.files.remove_empty_folder(track_folder);
    };
    const std::string failed =
        write_tl_track_files(s, list, track_folder, model_stem(model_path), &track_files, &pending);
    out.close();
    write_tl_markers(s, list);
    out.end();
    s.out_indent = 0;

    if (!failed.empty()) {
        undo_track_files();
        report_io_error(s, true, "These track files could not be written:\r\n" + failed);
        return false;
    }
    if (s.break_requested) {
        undo_track_files();
        return false;
    }
    const FileStatus status = s.files.write_file_atomic(model_path, list.bytes(), s.output_options(model_path));
    if (!status.ok()) {
        undo_track_files();
        report_io_error(s, true, status.message);
        return false;
    }
    return true;
}

}  // namespace rw
