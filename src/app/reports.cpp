/*
 * Builds the text of three reports on the loaded project (a marker CSV, an edits CSV and a log
 * file) and runs the commands that write them. Each report is assembled line by line through one
 * Lines collector, which encodes every line into a byte sink and remembers the last one. The
 * *_text functions only produce text; the write_* functions hand it to the file layer in one
 * atomic write. The run_* commands take a path from choose_report_file, check it, write it and
 * report the outcome in the status line. The project offset is added to play positions, marker
 * positions and the project start and end, never to record times, lengths or fades.
 */
#include "app/reports.hpp"

#include <cstdlib>

#include <ctime>
#include <exception>
#include <string_view>

#include "app/write_scope.hpp"
#include "media/unique_file_name.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"
#include "platform/model_path.hpp"
#include "platform/version.hpp"

namespace rw {
namespace {

// The 49-dash rule framing the heading of the edits CSV and the log file; the marker CSV uses its
// own shorter rule.
const std::string rule49(49, '-');

// Collects the lines of a report; each ends with CR LF.
class Lines {
public:
    // The UTF decode option is read once, when the collector is made, and applies to every line of
    // that report.
    explicit Lines(const Session& s) : utf_decode_(s.options.opt_UTF_DECODE) {}
    // Each call appends one encoded line and keeps the unencoded text, so last() returns exactly
    // what was passed, not the bytes written.
    void operator()(std::string_view text) {
        write_list_line(out_, 0, true, text, utf_decode_, lost_);
        last_.assign(text);
    }
    std::string take() { return out_.take(); }
    const std::string& last() const { return last_; }

private:
    ByteSink out_;
    bool utf_decode_;
    // The count of lost characters accumulates across every line of the report.
    int64_t lost_ = 0;  // a report is for reading; what its bytes cannot hold shows as '_'
    std::string last_;
};

std::string n(int64_t v) { return std::to_string(v); }

// Today's date and the time of day in the system's short date and long time formats.
std::string today(const Session& s) { return local_time_text(s.services, "%x"); }
std::string time_of_day(const Session& s) { return local_time_text(s.services, "%X"); }

// Short timecode at the project rates.
std::string tc(const Project& p, int64_t samples) { return format_timecode(p, samples); }
// Short timecode at a media file's own sample rate.
std::string file_tc(const Project& p, const audioliste& m, int64_t samples) {
    return format_timecode(p, false, m.sample_rate, samples);
}

// Shared by the marker CSV and the counters block; it keeps a trailing space, for example "3 WAV
// (1 with timestamp), 2 AIF (0 with timestamp) ".
std::string wav_aif_text(const Project& p) {
    return n(p.wav_count) + " WAV (" + n(p.wav_timestamp_count) + " with timestamp), " + n(p.aif_count) + " AIF (" +
           n(p.aif_timestamp_count) + " with timestamp) ";
}

// The summary lines from "locators" to "Fadeouts" of the edits CSV and the log file.
void counters(Lines& line, const Project& p, const std::string& offset) {
    // The offset arrives already formatted, so the log file can print it in samples while the
    // edits CSV prints timecode. The block always ends with an empty line.
    line("locators: " + n(p.marker_count) + " locators");
    line("points: " + n(p.automation_point_count) + " points");
    line("trackanzahl: " + n(p.track_count));
    line("clipanzahl: " + n(p.clip_count));
    line(n(p.mono_file_count) + " mono, " + n(p.stereo_file_count) + " stereo");
    line(wav_aif_text(p));
    line("offline_files: " + n(p.offline_file_count) + ", " + n(p.open_file_count) + " currently open");
    line("differing_fS_files: " + n(p.diff_rate_file_count));
    line("offset: " + offset);
    line("hardcuts: " + n(p.hard_cut_count));
    line("Fadeins: " + n(p.fade_in_count));
    line("Fadeouts: " + n(p.fade_out_count));
    line("");
}

// Play length minus record length. For example, play 0 to 48000 and record 1000 to 49000 gives 0,
// while play 0 to 48000 and record 0 to 24000 gives 24000; the value is printed under "resample".
int64_t length_difference(const eventliste& c) { return (c.play_out - c.play_in) - (c.rec_out - c.rec_in); }

// Format 1 is WAV and 2 is AIF; any other value prints as "other". The log variants only differ in
// their padding.
const char* csv_format(uint8_t f) { return f == 1 ? "WAV;" : f == 2 ? "AIF;" : "  other;"; }
const char* csv_channels(uint8_t c) { return c == 1 ? "mono;" : c == 2 ? "stereo;" : " other;"; }
const char* log_format(uint8_t f) { return f == 1 ? " WAV ;" : f == 2 ? " AIF ;" : "  other ;"; }
const char* log_channels(uint8_t c) { return c == 1 ? " mono ;" : c == 2 ? " stereo ;" : " other ;"; }

// The marker type is compared to this exact string, so any other spelling or case counts as a
// plain marker.
bool is_cycle_marker(const markerliste& m) { return m.marker_type == "Cycle Marker"; }

// The save dialog of a report; the chosen file as a model path (nullopt on Cancel or a name the
// model cannot hold, which is reported).
std::optional<std::string> choose_report_file(Session& s, const CommandFiles& files, const std::string& title,
                                              std::vector<FileFilter> filters, const std::string& proposed,
                                              const std::string& extension) {
    // The proposed path is split into a file name and a folder. The folder is set only when the
    // volume table can map it to the host, so otherwise the dialog falls back to its own default
    // folder.
    FileDialog d;
    d.title = title;
    d.filters = std::move(filters);
    d.file_name = model_file_name(proposed);
    d.default_extension = extension;
    if (auto folder = s.volumes.to_host(model_folder(proposed))) d.folder = *folder;
    const auto chosen = output_file(s, files, d);
    // No chosen file means the user cancelled; nothing is reported.
    if (!chosen) return std::nullopt;
    auto model = s.volumes.to_model(*chosen);
    // A host path with no model form is reported here, and the empty optional is still returned,
    // so callers only need to check for nullopt.
    if (!model)
        report_io_error(s, true, "The file name cannot be used (no mapped drive holds it, or its name has characters "
                                 "that are not UTF-8): " + host_text_for_display(*chosen));
    return model;
}

const std::vector<FileFilter> csv_filters = {
    {"CSV file (*.csv)", "*.csv"}, {"text file (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};

// The loaded list's path with the extension ".csv", made free.
std::string proposed_csv_name(Session& s) {
    // The loaded list's extension is removed first; unique_file_name then receives the stem and
    // ".csv" and leaves the proposal in path.
    std::string path = model_change_extension(s.project.loaded_file_name, "");
    unique_file_name(s, path, ".csv");
    return path;
}

}  // namespace

// The session is taken as mutable because nameless markers are renamed "Empty Marker" in the
// project itself, and that name stays after the report.
std::string marker_csv_text(Session& session) {
    Project& p = session.project;
    const int64_t off = p.project_offset;
    Lines line(session);
    line("-----------------");
    // The version here is fixed text, while the log file asks version_text().
    line("Reelwrangler Version 6  ;");
    line(today(session) + "  ;");
    line(time_of_day(session) + "  ;");
    line("-----------------");
    line("marker list for file: ;" + p.loaded_file_name);
    line(p.project_name);
    line(p.edl_version);
    line(n(p.project_sample_rate) + " Hz");
    line(n(p.project_frame_rate) + " fps");
    line("projStart: ;" + tc(p, p.project_start + off));
    line("projEnde: ;" + tc(p, p.project_end + off));
    line("locators: ;" + n(p.marker_count) + " locators");
    line("points: ;" + n(p.automation_point_count) + " points");
    line("trackanzahl: ;" + n(p.track_count));
    line("clipanzahl: ;" + n(p.clip_count));
    line("online_files: ;" + n(p.mono_file_count) + " mono, " + n(p.stereo_file_count) + " stereo");
    line("files: ;" + wav_aif_text(p));
    line("offline_files: ;" + n(p.offline_file_count) + ", " + n(p.open_file_count) + " currently open");
    line("differing_fS_files: ;" + n(p.diff_rate_file_count));
    line("offset: ;" + tc(p, off));
    line("hardcuts: ;" + n(p.hard_cut_count));
    line("Fadeins: ;" + n(p.fade_in_count));
    line("Fadeouts: ;" + n(p.fade_out_count));
    line("");

    line("Index; NuendoIndex; Status; TimeIn; TimeOut; Length; Name;");
    for (markerliste* m : each(p.marker_list.head())) {
        // With opt_ExportCycleMarker set, only cycle markers are listed; otherwise every marker
        // is.
        if (session.options.opt_ExportCycleMarker && !is_cycle_marker(*m)) continue;
        if (m->name.empty()) m->name = "Empty Marker";
        const bool cycle = is_cycle_marker(*m);
        // Only cycle markers fill TimeOut and Length. For example, at 48 kHz and 25 fps with no
        // offset, position 48000 and length 96000 give 00:00:01:00, 00:00:03:00 and 00:00:02:00;
        // plain markers leave both fields empty.
        line(n(m->marker_index) + ";" + n(m->nuendo_index) + ";" + m->marker_type + ";" + tc(p, m->position + off) +
             ";" + (cycle ? tc(p, m->position + off + m->length) : "") + ";" + (cycle ? tc(p, m->length) : "") + ";" +
             m->name + ";");
    }
    return line.take();
}

// When last_line is not null, it receives the text of the final line written, which
// write_edits_csv puts in the status.
std::string edits_csv_text(Session& session, std::string* last_line) {
    const Project& p = session.project;
    const int64_t off = p.project_offset;
    Lines line(session);
    line(rule49);
    line("Reelwrangler Version 6");
    line(today(session) + "  " + time_of_day(session) + "  ");
    line(rule49);
    line("edit list for file: " + p.loaded_file_name);
    line(p.project_name);
    line(p.edl_version);
    line(n(p.project_sample_rate) + " Hz");
    line(n(p.project_frame_rate) + " fps");
    line("projStart: " + tc(p, p.project_start + off));
    line("projEnde: " + tc(p, p.project_end + off));
    counters(line, p, tc(p, off));

    line("Sourcefiles:");
    // min and max are printed at the project rates, but the file's TC is printed at its own sample
    // rate.
    for (const audioliste* m : each(p.media_list.head()))
        line(n(m->file_index) + ";" + m->file_path + ";" + " min: " + tc(p, m->min_rec_in) + ";" + " max: " +
             tc(p, m->max_rec_out) + ";" + " TC: " + file_tc(p, *m, m->time_reference) + ";" +
             csv_format(m->file_format) + csv_channels(m->channels) + n(m->sample_rate) + " Hz;" + n(m->bits) +
             " Bits;" + m->origination_date + ";" + m->origination_time + ";");
    line("");
    line("Tracklist:");
    line("");
    for (const trackliste* t : each(p.track_list.head())) {
        line("Track:;" + t->name);
        // Record times are source positions and stay without offset; play times are timeline
        // positions and get the offset.
        for (const eventliste* c : each(t->clips))
            line("editnumber;" + n(c->source_index) + ";" + c->name + ";" + "recin;" + tc(p, c->rec_in) + ";" +
                 "recout;" + tc(p, c->rec_out) + ";" + "playin;" + tc(p, c->play_in + off) + ";" + "playout;" +
                 tc(p, c->play_out + off) + ";" + "initgain;" + c->gain_db + ";" + "editmute;" + c->muted + ";" +
                 "fadein;" + tc(p, c->fade_in) + ";" + "fadeout;" + tc(p, c->fade_out) + ";" + "pfadname;" +
                 c->source_path + ";" + "reconform;" + c->orig_source + ";" + "resample;" +
                 n(length_difference(*c)) + ";");
        line("");
    }
    line("");
    if (last_line) *last_line = line.last();
    return line.take();
}

namespace {

// The log file, section by section. T(x) is timecode or the sample count, FT(x) the same at a
// media file's own rate.
class LogFile {
public:
    // The offset and the timecode choice are fixed for the whole log. Sections appear in the order
    // their methods are called.
    LogFile(Session& session, bool timecode)
        : session_(session), p_(session.project), off_(p_.project_offset), timecode_(timecode), line_(session) {}

    void head() {
        line_(rule49);
        line_("Reelwrangler Version " + version_text());
        line_(today(session_) + "  " + time_of_day(session_) + "  ");
        line_(rule49);
        line_("logfile for file: " + p_.loaded_file_name);
        line_("Project Name: " + p_.project_name);
        line_("EDL Version: " + p_.edl_version);
        line_("");
        line_(n(p_.project_sample_rate) + " Hz");
        line_(n(p_.project_frame_rate) + " fps");
        line_("projStart: " + T(p_.project_start + off_));
        line_("projEnde: " + T(p_.project_end + off_));
        // T(off_) prints the offset in samples when the log is in sample mode.
        counters(line_, p_, T(off_));
    }

    // The drive letters that hold a volume; the count is the number of lines that follow.
    void mounted_volumes() {
        std::vector<const VolumeEntry*> volumes;
        // Entries labelled "?" are left out before counting, so the number printed matches the
        // lines that follow.
        for (const VolumeEntry& v : session_.volumes.entries())
            if (v.label != "?") volumes.push_back(&v);
        line_("Mounted Volumes: " + n(static_cast<int64_t>(volumes.size())));
        for (const VolumeEntry* v : volumes)
            line_(v->letter + " " + v->label + " " + v->serial + " " + v->file_system + " " + v->host_folder);
    }

    // The media list is a parameter rather than p_.media_list, so the caller decides which list of
    // source files is logged.
    void source_files(const RecordList<audioliste>& media) {
        line_("");
        line_("Sourcefiles:");
        for (const audioliste* m : each(media.head()))
            line_("audioindex: ;" + n(m->file_index) + " ;" + "NuendoID: ;" + m->nuendo_id_text + " ;" +
                  "NuendoPathID: ;" + n(m->nuendo_id) + " ;" + m->file_path + " ;" + " min: ;" + T(m->min_rec_in) +
                  " ;" + " max: ;" + T(m->max_rec_out) + " ;" + " TC: ;" + FT(*m, m->time_reference) + " ;" +
                  log_format(m->file_format) + log_channels(m->channels) + n(m->sample_rate) + " Hz ;" + n(m->bits) +
                  " Bits ;" + m->origination_date + " ;" + m->origination_time + " ;" + n(m->reference_count) + " ;");
    }

    void tracks() {
        line_("");
        line_("Tracklist:");
        line_("");
        for (const trackliste* t : each(p_.track_list.head())) {
            line_("Track:" + t->name);
            // In sample mode, clips use ';' separators and their play times carry no offset.
            for (const eventliste* c : each(t->clips)) line_(timecode_ ? clip_in_timecode(*c) : clip_in_samples(*c));
            // Volume points keep timecode in both modes.
            for (const gain_liste* g : each(t->gain_points))
                line_("Automation Volume: " + tc(p_, g->position + off_) + " " + g->value);
            line_("");
        }
    }

    void markers() {
        line_("");
        line_("Markerlist:");
        for (const markerliste* m : each(p_.marker_list.head()))
            line_(n(m->marker_index) + "  " + T(m->position + off_) + "  " + m->name + "  ");
    }

    // The files found for conforming.
    void conform_files() {
        line_("");
        line_("Reconform Filelist:");
        line_("");
        line_("all files in Directory:");
        for (const audioliste* m : each(p_.conform_media_list.head())) line_(candidate_text(*m));
    }

    // The conforming rows and their takes.
    void conform_takes() {
        line_("");
        line_("Reconform takes:");
        // Each conforming row prints its counters, then its takes; min and max follow the log's
        // mode.
        for (const bandliste* row : each(p_.conform.conform_rows.head())) {
            line_(row->locate_in);
            line_("foundfiles: " + n(row->files_in_folder));
            line_("righttakes: " + n(row->take_count));
            line_("maxtracks: " + n(row->row_track_count));
            line_("foundpath: " + row->locate_in);
            line_("timestamp: " + n(row->time_reference));
            line_("missingtakes: " + n(row->good_take_count));
            line_("minin: " + T(row->min_rec_in));
            line_("maxout: " + T(row->max_rec_out));
            line_("name: " + row->edl_name);
            // Takes and their files are plain linked chains walked through next, ending at a null
            // pointer.
            for (const takeliste* t = row->takes; t; t = t->next) {
                line_("TAKE: " + t->take_name + " recin: " + T(t->take_start) + " recout: " + T(t->take_end) +
                      " tracks:  " + n(t->file_count));
                for (const audioliste* f = t->media; f; f = f->next)
                    line_(candidate_text(*f) + " Orig-Track: " + f->conform_track_key + " Orig-Take: " +
                          f->conform_take_key);
                line_("");
            }
            line_("");
        }
    }

    void error_messages() {
        line_("");
        line_("Error Messages:");
        for (const markerliste* m : each(p_.log_messages.head())) line_(m->name);
    }

    std::string take() { return line_.take(); }

private:
    // In sample mode the raw count is printed, so 48000 prints as "48000", not as a timecode.
    std::string T(int64_t x) const { return timecode_ ? tc(p_, x) : n(x); }
    std::string FT(const audioliste& m, int64_t x) const { return timecode_ ? file_tc(p_, m, x) : n(x); }

    std::string clip_in_timecode(const eventliste& c) const {
        return "index: " + n(c.clip_id) + "  " + "editnumber: " + n(c.source_index) + "  " + c.name + "\t" +
               "playin w/ offset: " + tc(p_, c.play_in + off_) + "  " + "playout w/ offset: " +
               tc(p_, c.play_out + off_) + "  " + "recin: " + tc(p_, c.rec_in) + "  " + "recout: " +
               tc(p_, c.rec_out) + "  " + "initgain: " + c.gain_db + "  " + "editmute: " + c.muted + "  " +
               "fadein: " + tc(p_, c.fade_in) + "  " + "fadeout: " + tc(p_, c.fade_out) + "  " + "pfadname: " +
               c.source_path + "  " + "reconform: " + c.orig_source + "  " + "resample: " +
               n(length_difference(c)) + "  ";
    }
    // Unlike clip_in_timecode, play in and play out are printed without the project offset,
    // matching its "w/o offset" labels.
    std::string clip_in_samples(const eventliste& c) const {
        return "index: ;" + n(c.clip_id) + ";  " + "editnumber: ;" + n(c.source_index) + ";  " + c.name + " ;" +
               "playin w/o offset: ;" + n(c.play_in) + ";  " + "playout w/o offset: ;" + n(c.play_out) + ";  " +
               "recin: ;" + n(c.rec_in) + ";  " + "recout: ;" + n(c.rec_out) + ";  " + "initgain: ;" + c.gain_db +
               ";  " + "editmute: ;" + c.muted + ";  " + "fadein: ;" + n(c.fade_in) + ";  " + "fadeout: ;" +
               n(c.fade_out) + ";  " + "pfadname: ;" + c.source_path + ";  " + "reconform: ;" + c.orig_source +
               ";  " + "resample: ;" + n(length_difference(c)) + ";  ";
    }
    // Both TC and length use the file's own sample rate.
    std::string candidate_text(const audioliste& m) const {
        return m.file_path + " TC: " + FT(m, m.time_reference) + " date: " + m.origination_date + " time: " +
               m.origination_time + " lenght: " + FT(m, m.length) + " ubit: " + m.user_bits + " scene: " + m.scene +
               " take: " + m.take + " tape: " + m.tape + " speed: " + m.speed + " tag: " + m.tag +
               " originator: " + m.originator + " reference: " + m.originator_reference;
    }

    Session& session_;
    const Project& p_;
    const int64_t off_;
    const bool timecode_;
    Lines line_;
};

}  // namespace

// The section order is fixed here: head, volumes, source files, tracks, markers, conform files,
// conform takes, error messages.
std::string log_file_text(Session& session, const RecordList<audioliste>& media, bool timecode) {
    LogFile log(session, timecode);
    log.head();
    log.mounted_volumes();
    log.source_files(media);
    log.tracks();
    log.markers();
    log.conform_files();
    log.conform_takes();
    log.error_messages();
    return log.take();
}

// The file name can force sample mode. The stem is lowercased (ASCII only), so "Mix_SAMPLES.log"
// gives "mix_samples", which contains "_sample" and returns false. Otherwise the project's
// show_timecode decides.
bool log_uses_timecode(const Session& session, const std::string& model_path) {
    std::string stem = model_stem(model_path);
    for (char& c : stem)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (stem.find("_sample") != std::string::npos) return false;
    return session.project.show_timecode != 0;
}

FileStatus write_marker_csv(Session& session, const std::string& model_path) {
    const std::string text = marker_csv_text(session);
    // The whole text is built before the file is touched, so a failure while building it writes
    // nothing.
    return session.files.write_file_atomic(model_path, text, session.output_options(model_path));
}

FileStatus write_edits_csv(Session& session, const std::string& model_path) {
    std::string last;
    const std::string text = edits_csv_text(session, &last);
    FileStatus written = session.files.write_file_atomic(model_path, text, session.output_options(model_path));
    // The status is updated even when the write failed; the caller reports the failure.
    session.status("creating edit files ...  ready with " + last);
    return written;
}

// Unlike the CSV writers, this asks its own overwrite question and reports its own write errors.
// The caller only maps the three LogWrite results.
LogWrite write_log_file(Session& session, const std::string& model_path, const RecordList<audioliste>& media) {
    const bool exists = session.files.exists(model_path);
    // Any answer but Yes, including closing the box, returns refused and writes nothing.
    if (exists &&
        session.host.ask("Overwrite", "Do you want overwrite this file?", button_yes | button_no, button_no) !=
            button_yes)
        return LogWrite::refused;
    session.status("creating log files ...");
    const std::string text = log_file_text(session, media, log_uses_timecode(session, model_path));
    // Replaced only after the question above said Yes.
    const FileStatus written = session.files.write_file_atomic(model_path, text, WriteOptions{exists, true});
    // The error is reported here, so callers must not report it again.
    if (!written) {
        report_io_error(session, true, written.message);
        return LogWrite::failed;
    }
    session.status("creating log files ...  ready with " + session.volumes.shown(model_path));
    return LogWrite::written;
}

// The sequence is: status, file choice, target check, confirmation, write, and a closing status
// naming the file as the volume table shows it.
CommandResult run_marker_csv_export(App& app, const CommandFiles& files) {
    Session& s = app.session;
    s.status("save Marker to CSV file...");
    const auto path = choose_report_file(s, files, "Save as CSV file", csv_filters, proposed_csv_name(s), ".csv");
    if (!path) return CommandResult::cancelled;
    if (refuse_input_target(app, *path)) return CommandResult::refused;
    confirm_output(s, files, *path);
    s.status("creating CSV file ...");
    // A failed write is reported and returns refused, not failed, because the user has been told
    // why.
    if (const FileStatus written = write_marker_csv(s, *path); !written) {
        report_io_error(s, true, written.message);
        return CommandResult::refused;
    }
    s.status("... " + s.volumes.shown(*path) + " is created ! ");
    return CommandResult::done;
}

// The same sequence as the marker export; only the writer and the opening status differ.
CommandResult run_edits_csv_export(App& app, const CommandFiles& files) {
    Session& s = app.session;
    s.status("save edits to CSV file...");
    const auto path = choose_report_file(s, files, "Save as CSV file", csv_filters, proposed_csv_name(s), ".csv");
    if (!path) return CommandResult::cancelled;
    if (refuse_input_target(app, *path)) return CommandResult::refused;
    confirm_output(s, files, *path);
    s.status("creating CSV file ...");
    if (const FileStatus written = write_edits_csv(s, *path); !written) {
        report_io_error(s, true, written.message);
        return CommandResult::refused;
    }
    s.status("... " + s.volumes.shown(*path) + " is created ! ");
    return CommandResult::done;
}

// The folder comes from the loaded list when its path has a folder. Otherwise HOME is used, but
// only when it is absolute and maps to a model path. Otherwise the program's path is used.
std::string proposed_report_folder(Session& s) {
    const std::string& loaded = s.project.loaded_file_name;
    if (!loaded.empty() && !model_folder(loaded).empty()) return model_folder(loaded);
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        if (auto model = s.volumes.to_model(home)) return *model;
    return s.program_path;
}

// Any exception thrown inside the command is turned into on_unexpected_error and the failed
// result.
CommandResult run_save_log_command(App& app, const CommandFiles& files) {
    Session& s = app.session;
    try {
        // Without a loaded project, the command is refused without a message.
        if (!s.project.project_loaded) return CommandResult::refused;
        // The write scope is held from here until the command returns, across the dialog and the
        // write.
        const WriteScope writing(app);
        s.status("save Log file ...");
        const std::string& loaded = s.project.loaded_file_name;
        const std::string proposed = model_join(proposed_report_folder(s),
                                                loaded.empty() ? "Reelwrangler.log" : model_file_name(loaded) + ".log");
        const auto path = choose_report_file(
            s, files, "Save as Log file",
            {{"log file (*.log)", "*.log"}, {"text file (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}}, proposed,
            ".log");
        if (!path) return CommandResult::cancelled;
        if (refuse_input_target(app, *path)) return CommandResult::refused;
        s.status("creating Log file ...");
        // No to the overwrite question counts as a cancel, and a reported write error counts as
        // refused.
        switch (write_log_file(s, *path, s.project.media_list)) {
            case LogWrite::refused:
                s.status("canceled creating Log file!");
                return CommandResult::cancelled;
            case LogWrite::failed: return CommandResult::refused;
            case LogWrite::written: break;
        }
        // The written log is opened for viewing, but only when its path maps back to the host;
        // otherwise the command still ends done.
        if (auto host = s.volumes.to_host(*path)) s.host.open_document(*host);
        return CommandResult::done;
    } catch (const std::exception& e) {
        on_unexpected_error(s, e.what());
        return CommandResult::failed;
    }
}

}  // namespace rw
