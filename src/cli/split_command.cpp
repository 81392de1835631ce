/*
 * Runs the split subcommand. Each given file or folder is loaded into an AudioSplitter bound to a
 * MediaToolRun's session, the splitter's highlighted files are split, and one row per listed file
 * is printed as text or collected into a single JSON array. The run's session carries the --bits
 * choice to every splitter. Ctrl+C is checked after listing and during splitting, and it stops the
 * remaining paths. The parser stores options in shared objects that the callback copies into a
 * SplitRequest.
 */
#include "cli/split_command.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/media_tool_run.hpp"
#include "media/splitter.hpp"

namespace rw::cli {
namespace {

// The status column is padded so that the paths line up.
std::string padded(const std::string& status) {
    // Statuses shorter than 14 characters are padded with spaces; longer ones are kept whole, so
    // their paths start further right.
    std::string s = status;
    if (s.size() < 14) s.resize(14, ' ');
    return s;
}

}  // namespace

int run_split(const SplitRequest& request, std::ostream& out, std::ostream& err) {
    // start maps the --volume drives; if it fails, the result is a usage error with exit code 2.
    MediaToolRun run("split", err);
    if (!run.start(request.volumes)) return 2;
    Session& s = run.session();
    // --bits turns on bit-depth conversion and sets the project's depth (16 or 24, as the parser
    // checks) before any splitter is made.
    if (request.bits) {
        s.options.opt_convert_bit_rate = true;
        s.project.project_bit_depth = static_cast<uint8_t>(*request.bits);
    }

    // ordered_json keeps each object's keys in insertion order: file, channels, status, outputs.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    bool failed = false;
    bool stopped = false;
    bool interrupted_after_split = false;
    // A missing path, or one without a model path, is marked failed and skipped; the remaining
    // paths still run.
    for (const std::string& given : request.paths) {
        if (stopped) break;
        std::error_code ec;
        // The error_code overloads avoid exceptions; on an error the path reads as not a folder
        // and then as not existing.
        const bool is_folder = std::filesystem::is_directory(given, ec);
        if (!is_folder && !std::filesystem::exists(given, ec)) {
            run.complain(given + ": no such file or folder");
            failed = true;
            continue;
        }
        // An empty model path skips this path and marks the run failed.
        const auto model = run.model_path(given, is_folder);
        if (!model) {
            failed = true;
            continue;
        }
        AudioSplitter splitter(s);
        // The splitter's caption texts go to the session's status line.
        splitter.view.caption = [&s](const std::string& text) { s.status(text); };
        if (is_folder) {
            if (!splitter.list_folder(*model, request.recursive)) failed = true;
        } else {
            splitter.add_file(*model);
        }
        // Ctrl+C during listing skips the split with empty counts, but the rows of the listing are
        // still printed below.
        if (run.interrupted()) stopped = true;
        const auto counts = stopped ? AudioSplitter::SplitCounts{} : splitter.split_highlighted();
        if (counts.failed > 0) failed = true;
        if (counts.stopped) stopped = true;
        // Ctrl+C after the last file of this path was split: its files are whole and stay.
        else if (run.interrupted()) stopped = interrupted_after_split = true;
        // The progress line is ended and the new log lines are printed before the rows, so the two
        // do not interleave.
        run.host().finish_line();
        run.print_new_log();

        // Every listed row is printed, including files that were not split; model paths are turned
        // back into host paths.
        for (const SplitterRow& row : splitter.rows()) {
            const std::string path = run.host_path(row.record->file_path);
            if (request.json) {
                nlohmann::ordered_json o;
                o["file"] = path;
                o["channels"] = row.record->channels;
                o["status"] = row.status;
                nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
                for (const auto& p : row.produced) outputs.push_back(run.host_path(p));
                o["outputs"] = outputs;
                array.push_back(o);
            } else {
                out << padded(row.status) << " " << path;
                if (!row.produced.empty()) {
                    out << " ->";
                    // Text mode shows only the output file names; the JSON gives the full host
                    // paths.
                    for (const auto& p : row.produced) out << " " << std::filesystem::path(run.host_path(p)).filename().string();
                }
                out << "\n";
            }
        }
    }
    // Printed once after all paths, with indent 2 and without forcing ASCII. After Ctrl+C it still
    // holds every row collected so far.
    if (request.json) out << array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";  // a stray byte as U+FFFD
    // 130 is 128 plus SIGINT's number 2. It takes precedence over a failure.
    if (stopped) {
        run.complain(interrupted_after_split ? "stopped (Ctrl+C); the files split before it stay"
                                             : "stopped (Ctrl+C); the file being split was removed again");
        return 130;
    }
    return failed ? 1 : 0;
}

void add_split_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    auto request = std::make_shared<SplitRequest>();
    // The flag is negative on the command line, so it is stored apart and inverted in the
    // callback; recursive is the default.
    auto no_recursive = std::make_shared<bool>(false);
    // --bits is read into a plain int and moved into the optional only when cmd->count shows the
    // option was given.
    auto bits = std::make_shared<int>(0);
    CLI::App* cmd = app.add_subcommand(
        "split", "Split interleaved multichannel WAV/BWF files into mono BWF files beside them (take5.wav gives "
                 "take5#1.wav, take5#2.wav ...), as the Audio Splitter does. Folders are listed like the Splitter's "
                 "list; every file with two or more channels is split.");
    cmd->add_option("PATH", request->paths, "Folders to list, or single audio files")->required();
    cmd->add_flag("--no-recursive", *no_recursive, "do not look in sub folders");
    cmd->add_option("--bits", *bits, "write the mono files with this bit depth (16 or 24)")->check(CLI::IsMember({16, 24}));
    cmd->add_flag("--json", request->json, "print a JSON array, one object per file");
    cmd->add_option("--volume", request->volumes, "map a drive letter: D:=/host/folder[|Label] (repeatable)");
    cmd->callback([request, no_recursive, bits, cmd, &out, &err, &exit_code] {
        // A copy, so the shared request keeps the parsed values as they are.
        SplitRequest r = *request;
        r.recursive = !*no_recursive;
        if (cmd->count("--bits")) r.bits = *bits;
        exit_code = run_split(r, out, err);
    });
}

}  // namespace rw::cli
