#include "media/viewer_csv.hpp"

#include <algorithm>
#include <climits>
#include <string_view>

#include "media/audio_listing.hpp"
#include "media/export_support.hpp"
#include "media/unique_file_name.hpp"
#include "model/numbers.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"
#include "platform/model_text.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

constexpr std::string_view folder_line_start = "all files in Directory:";
// The separators a list may have been saved with (the options offer these).
constexpr std::string_view list_separators = ";,#-_\t";
const std::string hyphens(49, '-');

// The CSV is read one line at a time, so a line with fewer fields than the header never takes
// its missing fields from the next line.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool at_end() const { return pos_ >= text_.size(); }
    std::string_view next() {
        const size_t lf = text_.find('\n', pos_);
        const size_t end = lf == std::string_view::npos ? text_.size() : lf;
        std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
        return line;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string decoded(const Session& s, std::string text) { return list_text_to_model(std::move(text), s.options.opt_UTF_DECODE); }

// A line as the field reader reads it up to its LF: blanks, TABs and CRs in front skipped, ended
// by a TAB, trailing blanks removed.
std::string line_text(const Session& s, std::string_view line) {
    TextInput in = TextInput::over(line);
    in.set_raw_fields(true);  // decoded below, without the entities of the list readers
    return decoded(s, read_field(in, '\n'));
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The fields of one data line, each up to the next ';' or TAB. The "&" of the list readers has
// no meaning here: a file called "Rock & Roll.wav" stays one field.
class Fields {
public:
    Fields(const Session& s, std::string_view line, char separator)
        : s_(s), in_(TextInput::over(line)), separator_(separator) {
        in_.set_raw_fields(true);  // decoded by text(), without the entities of the list readers
    }
    std::string text() { return decoded(s_, read_field(in_, separator_)); }
    int64_t number() { return parse_int64_text(text()); }
    int32_t bounded(int64_t low, int64_t high) { return static_cast<int32_t>(std::clamp(number(), low, high)); }

private:
    const Session& s_;
    TextInput in_;
    char separator_;
};

// The separator of a header line "ID;File;Path;Size;..." (with whichever separator the list was
// saved), or 0 when the line is no header.
char header_separator(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\r')) line.remove_prefix(1);
    if (line.size() < 3 || line.substr(0, 2) != "ID") return 0;
    const char separator = line[2];
    if (list_separators.find(separator) == std::string_view::npos) return 0;
    const std::string sep(1, separator);
    return starts_with(line, "ID" + sep + "File" + sep + "Path" + sep + "Size" + sep) ? separator : 0;
}

// A record from one data line, in the order of the header.
audioliste record_from_line(Session& s, std::string_view line, char separator) {
    Fields f(s, line, separator);
    audioliste r;
    f.text();  // ID: the running number is given anew
    const std::string name = f.text();
    const std::string folder = f.text();
    r.file_path = folder + name;
    r.orig_file_path = r.file_path;
    r.file_size = f.number();  // the leading number of "12 MB"; Bytes below gives the exact size
    const std::string type = f.text();
    r.file_format = type == "WAV" ? 1 : type == "AIF" ? 2 : 0;
    r.offline = type == "Access denieded!" ? 1 : 0;
    r.channels = static_cast<uint8_t>(f.bounded(0, 255));
    r.multichannel = r.channels > 1;
    r.sample_rate = f.bounded(0, INT32_MAX);
    r.bits = f.bounded(0, INT32_MAX);
    const int32_t fps = s.project.project_frame_rate;
    // Both times were written at the rates they are held at (the file's own, and the rate of its
    // time stamp); read back at the same rates they come out as they went in.
    r.length = read_timecode(s, f.text(), TimeBase{r.sample_rate, fps});
    r.time_reference = read_timecode(s, f.text(), TimeBase{time_reference_rate(s, r), fps});
    r.origination_date = f.text();
    r.origination_time = f.text();
    r.user_bits = f.text();
    r.scene = f.text();
    r.take = f.text();
    r.tape = f.text();
    r.tag = f.text();
    r.speed = f.text();
    r.originator = f.text();
    r.originator_reference = f.text();
    r.channel_names = f.text();
    r.notes = f.text();
    r.coding_history = f.text();
    r.sequoia_take_id = f.text();
    const std::string bytes = f.text();
    if (!bytes.empty()) r.file_size = parse_int64_text(bytes);
    r.min_rec_in = r.length;
    r.max_rec_out = 0;
    return r;
}

// A value as a CSV field: the separator and line breaks inside it would move the columns.
std::string csv_value(std::string text, char separator) {
    for (char& c : text)
        if (c == separator || c == '\t' || c == '\r' || c == '\n') c = '_';
    return text;
}

}  // namespace

bool read_viewer_csv(Session& session, RecordList<audioliste>& target, ViewerCsvMode mode, const std::string& file,
                     std::string& folder, int32_t& count, const ConformKeyMaker& make_keys) {
    auto bytes = session.files.read_file(file);
    if (!bytes) return false;
    read_viewer_csv_bytes(session, target, mode, *bytes, folder, count, make_keys);
    return true;
}

void read_viewer_csv_bytes(Session& session, RecordList<audioliste>& target, ViewerCsvMode mode,
                           std::string_view bytes, std::string& folder, int32_t& count,
                           const ConformKeyMaker& make_keys) {
    Lines lines(bytes);

    while (!lines.at_end()) {
        const std::string line = line_text(session, lines.next());
        if (starts_with(line, folder_line_start)) {
            folder = line.size() > 24 ? line.substr(24) : std::string();
            break;
        }
    }
    char separator = 0;
    while (!lines.at_end() && !separator) separator = header_separator(lines.next());
    if (!separator) return;

    while (!lines.at_end()) {
        const std::string_view line = lines.next();
        {
            Fields first(session, line, separator);
            if (first.text().empty()) break;
        }
        audioliste record = record_from_line(session, line, separator);
        bool keep = true;
        if (mode == ViewerCsvMode::reconform) {
            if (session.options.opt_conform_mono_only && record.channels > 1) keep = false;
            if (keep && make_keys) make_keys(session, record);
        }
        if (keep) {
            refresh_volume_fields(session, record);
            ++count;
            record.file_index = mode == ViewerCsvMode::viewer ? count : 0;
            const std::string path = record.file_path;
            target.append(std::move(record));
            session.status(path);
        }
        session.host.process_events();
        if (session.break_requested) break;
    }
}

const ViewerRow& viewer_column_captions() {
    static const ViewerRow captions{"ID",           "File",           "Path",          "Size",
                                    "Typ",          "Channels",       "Samplerate",    "Bits",
                                    "Lenght",       "Time stamp BWF", "Date BWF",      "Time BWF",
                                    "UserBits BWF", "Scene BWF",      "Take BWF",      "Tape BWF",
                                    "Tag BWF",      "Speed BWF",      "Originator BWF", "Reference BWF",
                                    "Tracks",       "Note",           "Descriptor",    "Sequioa Take ID",
                                    "Bytes"};
    return captions;
}

const ViewerRow& viewer_csv_captions() {
    static const ViewerRow captions{"ID",       "File",       "Path",      "Size",      "Typ",
                                    "Channels", "Samplerate", "Bits",      "Length",    "Time stamp",
                                    "Date",     "Time",       "Userbits",  "Scene",     "Take",
                                    "Tape",     "Tag",        "Speed",     "Originator", "Reference",
                                    "Tracks",   "Note",       "Description", "Sequoia Take", "Bytes"};
    return captions;
}

std::string viewer_type_text(const audioliste& r) {
    if (r.offline) return "Access denieded!";
    if (r.file_format == 1) return "WAV";
    if (r.file_format == 2) return "AIF";
    return {};
}

ViewerRow viewer_row(const Session& session, const audioliste& r, int id_width) {
    std::string folder = model_folder(r.file_path);
    if (!folder.empty() && !is_model_separator(folder.back())) folder += '\\';
    return ViewerRow{zero_padded(r.file_index, id_width),
                     model_file_name(r.file_path),
                     folder,
                     size_column_text(r.file_size),
                     viewer_type_text(r),
                     std::to_string(r.channels),
                     std::to_string(r.sample_rate),
                     std::to_string(r.bits),
                     length_timecode(session, r),
                     time_stamp_timecode(session, r),
                     r.origination_date,
                     r.origination_time,
                     r.user_bits,
                     r.scene,
                     r.take,
                     r.tape,
                     r.tag,
                     r.speed,
                     r.originator,
                     r.originator_reference,
                     r.channel_names,
                     r.notes,
                     r.coding_history,
                     r.sequoia_take_id,
                     std::to_string(r.file_size)};
}

std::string viewer_csv_text(Session& session, const RecordList<audioliste>& records, const std::string& folder,
                            int64_t size_bytes) {
    const bool utf = session.options.opt_UTF_DECODE;
    const char separator = session.options.csv_separator();
    ByteSink out;
    int64_t lost = 0;  // the list is for reading; what its bytes cannot hold shows as '_'
    const auto line = [&](std::string_view text) { write_list_line(out, 0, true, text, utf, lost); };
    line(hyphens);
    line("Reelwrangler Version 6");
    line(local_time_text(session.services, "%x") + ";" + local_time_text(session.services, "%X"));
    line(hyphens);
    line("");
    line("BWF Viewer File List:");
    line("");
    line("all files in Directory: " + folder);
    line("complete Media size: " + std::to_string(whole_megabytes(size_bytes)) + " MB");
    line("");
    std::string header;
    for (const std::string& caption : viewer_csv_captions()) header += caption + separator;
    line(header);
    for (const audioliste* r : each(records.head())) {
        // The ID is the plain running number here; the window pads it.
        const ViewerRow row = viewer_row(session, *r, 0);
        std::string text;
        for (const std::string& value : row) text += csv_value(value, separator) + separator;
        line(text);
    }
    line("");
    return out.take();
}

std::string proposed_viewer_csv_name(Session& session, const std::string& folder) {
    std::string base = folder;
    while (!base.empty() && is_model_separator(base.back())) base.pop_back();
    // The root of a drive ("T:\\") has no name of its own: its letter stands for it.
    std::string own = model_file_name(base);
    own.erase(std::remove(own.begin(), own.end(), ':'), own.end());
    if (own.empty() && model_drive_letter(folder)) own = std::string(1, model_drive_letter(folder));
    std::string path = model_join(folder, own + "_FileList") + ".csv";
    unique_file_name(session, path, ".csv");
    return path;
}

}  // namespace rw
