/*
 * Implements the bwf subcommand. add_bwf_command binds the options into a shared BwfRequest, and
 * its callback runs run_bwf only when exactly one mode is given. run_bwf starts a MediaToolRun and
 * sets the CSV separator. It then fills a BwfViewer in one of three ways: it writes channel names
 * (a separate path that returns early), reads a CSV list, or lists a folder. After that it may
 * write the CSV, and it prints the viewer's rows as a table or as JSON. A Ctrl+C during listing
 * still prints what was read, then exits with 130.
 */
#include "cli/bwf_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/media_tool_run.hpp"
#include "media/viewer.hpp"
#include "model/numbers.hpp"
#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw::cli {
namespace {

// The widest cell of the terminal table, in characters; cell cuts longer texts to exactly this
// many.
constexpr size_t cell_limit = 32;
// Columns printed as numbers in JSON: ID, Channels, Samplerate, Bits, Bytes.
constexpr int numeric_columns[] = {0, 5, 6, 7, 24};
// Column indexes in a ViewerRow: print_table joins the folder from Path onto File and never shows
// Path itself.
constexpr int path_column = 2;
constexpr int file_column = 1;

// Counts characters rather than bytes: only bytes that are not UTF-8 continuation bytes (top bits
// 10) start a character, so a two-byte letter counts once.
size_t display_width(const std::string& utf8_text) {
    return static_cast<size_t>(std::count_if(utf8_text.begin(), utf8_text.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A cell cut to the limit (on a character boundary) with "..." when it was longer.
std::string cell(const std::string& utf8_text) {
    if (display_width(utf8_text) <= cell_limit) return utf8_text;
    // The loop stops on the first byte of character 30 (chars passes cell_limit - 3 = 29), so
    // substr keeps 29 characters and "..." brings the cell to 32; a 40-character name becomes its
    // first 29 characters and "...".
    size_t chars = 0, i = 0;
    for (; i < utf8_text.size(); ++i) {
        if ((static_cast<unsigned char>(utf8_text[i]) & 0xC0) != 0x80 && ++chars > cell_limit - 3) break;
    }
    return utf8_text.substr(0, i) + "...";
}

// The table a terminal shows: the Viewer's columns that hold anything, the file named relative
// to the listed folder (Path then only repeats it and is left out).
void print_table(std::ostream& out, const BwfViewer& viewer, const std::vector<ViewerRow>& rows) {
    // With no rows, only this line is printed, with no header.
    if (rows.empty()) {
        out << "no audio files (WAV, BWF, AIF)\n";
        return;
    }
    const ViewerRow& captions = viewer_column_captions();
    std::vector<std::vector<std::string>> cells(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < viewer_column_count; ++c) {
            std::string text = rows[r][static_cast<size_t>(c)];
            // Starts-with test via rfind at 0: a Path of /music/take/ under viewer_folder /music/
            // makes the File cell "take/" plus the name, so files from sub folders stay distinct.
            if (c == file_column) {
                std::string folder = rows[r][path_column];
                if (folder.rfind(viewer.viewer_folder, 0) == 0) folder = folder.substr(viewer.viewer_folder.size());
                text = folder + text;
            }
            // Converted to UTF-8 before cutting, so cell and display_width count UTF-8 characters.
            cells[r].push_back(cell(utf8(text)));
        }
    }
    std::vector<int> shown;
    std::vector<size_t> widths;
    // Builds the shown columns and their widths as parallel vectors: Path is skipped, and so is
    // any column whose cells are all empty, even though it has a caption. A width is the widest of
    // the caption and the cells.
    for (int c = 0; c < viewer_column_count; ++c) {
        if (c == path_column) continue;
        size_t width = display_width(captions[static_cast<size_t>(c)]);
        bool any = false;
        for (const auto& row : cells) {
            any = any || !row[static_cast<size_t>(c)].empty();
            width = std::max(width, display_width(row[static_cast<size_t>(c)]));
        }
        if (!any) continue;
        shown.push_back(c);
        widths.push_back(width);
    }
    // Pads every shown column but the last to its width plus two blanks. The padding never goes
    // negative, because each width is the maximum of exactly these texts. The last column gets no
    // trailing blanks.
    const auto line = [&](const auto& text_of) {
        std::string l;
        for (size_t k = 0; k < shown.size(); ++k) {
            const std::string text = text_of(shown[k]);
            l += text;
            if (k + 1 < shown.size()) l += std::string(widths[k] - display_width(text) + 2, ' ');
        }
        out << l << "\n";
    };
    line([&](int c) { return captions[static_cast<size_t>(c)]; });
    for (const auto& row : cells) line([&](int c) { return row[static_cast<size_t>(c)]; });
}

// A JSON string: quotes, backslashes and control characters escaped; the text is UTF-8.
void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// The rows as a JSON array of objects keyed by the Viewer's captions, laid out as an indented
// document. Each row is written as it is made, so a folder of many thousand files is never
// held as a document tree.
void write_json_rows(std::ostream& out, MediaToolRun& run, const BwfViewer& viewer, const std::vector<ViewerRow>& rows) {
    if (rows.empty()) {
        out << "[]\n";
        return;
    }
    const ViewerRow& captions = viewer_column_captions();
    // record steps once per row, so row r gets the host path of the r-th entry of the Viewer's
    // media list; once the list runs out, host_path is an empty string.
    const audioliste* record = viewer.viewer_media_list().head();
    std::string text = "[\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        const ViewerRow& row = rows[r];
        text += "  {\n";
        for (int c = 0; c < viewer_column_count; ++c) {
            const std::string& cell_text = row[static_cast<size_t>(c)];
            text += "    ";
            append_json_string(text, utf8(captions[static_cast<size_t>(c)]));
            text += ": ";
            // ID, Channels, Samplerate, Bits and Bytes are written as bare numbers through
            // parse_int64_text; every other column is written as a string.
            if (std::find(std::begin(numeric_columns), std::end(numeric_columns), c) != std::end(numeric_columns))
                text += std::to_string(parse_int64_text(cell_text));
            else
                append_json_string(text, utf8(cell_text));
            // Each caption key can end with a comma because host_path is always the last key of an
            // object.
            text += ",\n";
        }
        text += "    \"host_path\": ";
        append_json_string(text, record ? run.host_path(record->file_path) : std::string());
        if (record) record = record->next;
        // Only the last object closes without a comma, which keeps the array valid JSON.
        text += r + 1 < rows.size() ? "\n  },\n" : "\n  }\n";
        // The object is sent to the stream and the buffer cleared, so memory holds one row's text
        // at a time.
        out << text;
        text.clear();
    }
    out << "]\n";
}

// "tab" or a literal tab gives a tab; ";", "," and "#" stand for themselves; anything else gives
// nullopt, which run_bwf reports as a usage error (exit 2).
std::optional<std::string> separator_sign(const std::string& given) {
    if (given == "tab" || given == "\t") return std::string("\t");
    if (given == ";" || given == "," || given == "#") return given;
    return std::nullopt;
}

// Lists the folder first, then writes through the Viewer. It returns 130 on a Ctrl+C during
// listing, before anything is written. It returns 1 when the edit was not confirmed, when the
// listing fails, or when any file fails. counts.failed and counts.reasons are parallel: entry k of
// one explains entry k of the other.
int write_names(MediaToolRun& run, BwfViewer& viewer, const BwfRequest& request, std::ostream& out) {
    const auto folder = run.model_path(request.write_channel_names, true);
    if (!folder) return 1;
    if (!viewer.list_folder(*folder, request.recursive)) return 1;
    if (run.interrupted()) return 130;
    const auto counts = viewer.write_channel_names(request.recursive);
    // Ends the rewritten progress line, so the summary starts on a line of its own.
    run.host().finish_line();
    if (!counts.asked_yes) {
        run.complain("nothing was written; give --yes to write the channel names");
        return 1;
    }
    out << "channel names written: " << counts.written << ", mono files without a channel name: " << counts.skipped
        << ", failed: " << counts.failed.size() << "\n";
    for (size_t k = 0; k < counts.failed.size(); ++k)
        out << "Error in " << run.host_path(counts.failed[k]) << ": " << model_to_utf8(counts.reasons[k]) << "\n";
    return counts.failed.empty() ? 0 : 1;
}

}  // namespace

// Exit 2 for a session that does not start or a bad --separator. Exit 1 for a missing folder, an
// unreadable list, or a refused or failed CSV write. Exit 130 when a Ctrl+C stopped the listing,
// after the partial output has been printed.
int run_bwf(const BwfRequest& request, std::ostream& out, std::ostream& err) {
    CliAnswers answers;
    // --yes becomes the host's answer to every question that offers Yes or OK.
    answers.yes = request.yes;
    MediaToolRun run("bwf", err, answers);
    if (!run.start(request.volumes)) return 2;
    Session& s = run.session();
    if (!request.separator.empty()) {
        const auto sign = separator_sign(request.separator);
        if (!sign) {
            run.complain("--separator takes \";\", \",\", \"#\" or tab");
            return 2;
        }
        // Stored in the session options before the viewer exists, so every CSV read or written in
        // this run uses it.
        s.options.opt_CSV_sign = *sign;
    }
    BwfViewer viewer(s);
    viewer.view.caption = [&s](const std::string& text) { s.status(text); };

    // The channel-name mode does its own listing and returns here; no CSV, table or JSON follows
    // it.
    if (!request.write_channel_names.empty()) return write_names(run, viewer, request, out);

    if (!request.read_csv.empty()) {
        const auto file = run.model_path(request.read_csv, false);
        if (!file || !viewer.read_csv(*file)) {
            run.print_new_log();
            return 1;
        }
    } else {
        std::error_code ec;
        // The error_code overload does not throw; any error counts as not a folder and gets this
        // message.
        if (!std::filesystem::is_directory(request.path, ec)) {
            run.complain(request.path + ": no such folder");
            return 1;
        }
        const auto folder = run.model_path(request.path, true);
        if (!folder || !viewer.list_folder(*folder, request.recursive)) return 1;
    }
    run.host().finish_line();
    run.print_new_log();
    // Read once after listing; the output below is still produced, and only the exit code reports
    // the stop.
    const bool stopped = run.interrupted();

    if (!request.csv.empty()) {
        std::error_code ec;
        // With an error, exists returns false, so the file counts as absent.
        if (std::filesystem::exists(request.csv, ec) && !request.force) {
            run.complain(request.csv + " exists; give another name, or --force to replace it");
            return 1;
        }
        // Reached with an existing CSV only under --force, so this keeps --force from replacing
        // the list being read; when equivalent reports an error, ec is set and the write goes on.
        if (!request.read_csv.empty() && std::filesystem::equivalent(request.read_csv, request.csv, ec) && !ec) {
            run.complain(request.csv + " is the list read; it is never replaced");
            return 1;
        }
        const auto csv = run.model_path(request.csv, false);
        if (!csv) return 1;
        // Set just before write_csv, so the write itself may replace the file only under --force.
        s.replace_existing = request.force;
        if (const FileStatus written = viewer.write_csv(*csv); !written) {
            run.complain(utf8(written.message));
            return 1;
        }
    }
    // JSON takes precedence; the table and size label are printed only when neither --json nor
    // --csv is given, so --csv alone prints nothing on out.
    const std::vector<ViewerRow> rows = viewer.rows();
    if (request.json) write_json_rows(out, run, viewer, rows);
    else if (request.csv.empty()) {
        print_table(out, viewer, rows);
        out << utf8(viewer.size_label()) << "\n";
    }
    if (stopped) {
        run.complain("stopped (Ctrl+C); the list holds the files read so far");
        return 130;
    }
    return 0;
}

void add_bwf_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    // The request and the flag live in shared_ptrs because CLI11 writes the parsed values into
    // them after this function has returned; the callback holds copies of the pointers.
    auto request = std::make_shared<BwfRequest>();
    auto no_recursive = std::make_shared<bool>(false);
    CLI::App* cmd = app.add_subcommand(
        "bwf", "List the broadcast-wave metadata of every audio file in a folder, as the BWF Viewer does: a table, "
               "JSON or the Viewer's CSV list; read such a list back; write channel names into OriginatorReference.");
    cmd->add_option("PATH", request->path, "Folder to list");
    cmd->add_flag("--no-recursive", *no_recursive, "do not look in sub folders");
    cmd->add_option("--csv", request->csv, "write the Viewer CSV list into FILE");
    cmd->add_flag("--force", request->force, "let --csv replace an existing file");
    cmd->add_option("--separator", request->separator, "CSV separator: \";\", \",\", \"#\" or tab (default: the "
                                                       "settings' CSV_sign)");
    cmd->add_flag("--json", request->json, "print JSON objects keyed by the Viewer's column names");
    cmd->add_option("--read-csv", request->read_csv, "read a Viewer CSV list back and print it");
    cmd->add_option("--write-channel-names", request->write_channel_names,
                    "write each mono file's channel name into its bext OriginatorReference (F8)");
    cmd->add_flag("--yes", request->yes, "confirm --write-channel-names");
    cmd->add_option("--volume", request->volumes, "map a drive letter: D:=/host/folder[|Label] (repeatable)");
    cmd->callback([request, no_recursive, cmd, &out, &err, &exit_code] {
        // Copied so that recursive can be derived from --no-recursive without touching the bound
        // storage.
        BwfRequest r = *request;
        r.recursive = !*no_recursive;
        // Each given mode adds one; PATH together with --read-csv sums to 2 and is a usage error
        // with exit 2, and so is giving none.
        const int modes = !r.path.empty() + !r.read_csv.empty() + !r.write_channel_names.empty();
        if (modes != 1) {
            err << "reelwrangler-cli bwf: give exactly one of PATH, --read-csv FILE or --write-channel-names PATH\n";
            exit_code = 2;
            return;
        }
        exit_code = run_bwf(r, out, err);
    });
}

}  // namespace rw::cli
