/*
 * Implements the batch subcommand. Inputs are collected, with files kept as given and folders
 * walked and filtered by extension and content sniffing. Each input gets one output name in the
 * output folder, and the conversions run on a pool of threads that take indices from a shared
 * atomic counter. The results vector is sized up front, so each worker writes only its own slot;
 * the progress counters are shared under a mutex. Results are printed as text or JSON, and the
 * exit code is 0 only when every input is done.
 */
#include "cli/batch_command.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "cli/cli_common.hpp"
#include "cli/interrupt.hpp"

namespace fs = std::filesystem;

namespace rw::cli {
namespace {

// The formats whose files a folder walk takes: the one of --from, or every format with a reader.
std::vector<const FormatIo*> walk_formats(const std::string& from) {
    // An empty `from` takes every format that has a reader; otherwise only the format find_format
    // returns for it, and nothing when it finds none.
    std::vector<const FormatIo*> formats;
    const auto only = from.empty() ? std::nullopt : find_format(from);
    for (const auto& f : all_formats())
        if (f.load && (!only || only->format == &f)) formats.push_back(&f);
    return formats;
}

// Whether a file met in a folder is a list one of `formats` reads: its extension is one of the
// format's and, where the format can tell its own files, its first bytes look like one.
// A file of such an extension that cannot be read (a link that leads nowhere, a pipe, a file
// without read permission) is taken, so that its conversion fails with the reason instead of
// the file being passed over without a word.
bool is_list_file(const fs::path& file, const std::vector<const FormatIo*>& formats) {
    // The extension is compared lowercased.
    const std::string ext = lower(file.extension().string());
    std::string head;
    bool head_read = false;
    for (const FormatIo* f : formats) {
        if (std::find(f->extensions.begin(), f->extensions.end(), ext) == f->extensions.end()) continue;
        // A matching format without a sniffer accepts the file on its extension alone.
        if (!f->sniff) return true;
        // The head is read at most once, up to 64 KiB, and is shared by every later format with
        // the same extension.
        if (!head_read) {
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) return true;
            std::ifstream in(file, std::ios::binary);
            if (!in) return true;
            head.resize(64 * 1024);
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            // gcount gives the bytes actually read, so a short file yields a shorter head, and a
            // failed read an empty one.
            head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
            head_read = true;
        }
        if (f->sniff(head)) return true;
    }
    return false;
}

// Why the conversion stopped: its last line in the program's name, with the status text it
// showed last in brackets, which names what the reader or writer met.
std::string failure_reason(const ConvertOutcome& outcome) {
    return outcome.status.empty() ? outcome.reason : outcome.reason + " (" + outcome.status + ")";
}

// OUTDIR/<input name><target extension>; a name already taken by an earlier input of the batch
// gets "_2", "_3" ....
std::vector<std::string> output_names(const std::vector<std::string>& inputs, const std::string& out_dir,
                                      const std::string& extension) {
    std::vector<std::string> outputs;
    std::set<std::string> taken;
    for (const auto& in : inputs) {
        const std::string stem = fs::path(in).stem().string();
        std::string name = stem + extension;
        // Names are compared lowercased, so a/take.edl, b/TAKE.edl and c/take.edl become take.edl,
        // TAKE_2.edl and take_3.edl.
        for (int n = 2; taken.count(lower(name)); ++n) name = stem + "_" + std::to_string(n) + extension;
        taken.insert(lower(name));
        outputs.push_back(absolute((fs::path(out_dir) / name).string()));
    }
    return outputs;
}

// Any error, such as a path that does not exist, counts as not the same file.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// The results as a JSON array, one object per input.
void print_results_json(const std::vector<BatchResult>& results, std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& r : results) {
        nlohmann::ordered_json o;
        o["input"] = r.input;
        // The output is null unless the conversion is done.
        o["output"] = r.status == BatchResult::Status::done ? nlohmann::ordered_json(r.output) : nullptr;
        o["status"] = r.status == BatchResult::Status::done     ? "done"
                      : r.status == BatchResult::Status::failed ? "failed"
                                                                : "not run";
        o["reason"] = r.reason;
        // "written" is null when nothing was saved; "removed" is always present, possibly as an
        // empty object.
        if (r.report.saved) {
            o["written"] = {{"tracks", r.report.tracks},
                            {"clips", r.report.clips},
                            {"markers", r.report.markers},
                            {"media", r.report.media}};
        } else {
            o["written"] = nullptr;
        }
        nlohmann::ordered_json removed = nlohmann::ordered_json::object();
        for (const auto& [why, n] : r.report.removed) removed[why] = n;
        o["removed"] = std::move(removed);
        o["log"] = r.log;
        list.push_back(std::move(o));
    }
    out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";  // a stray byte as U+FFFD
}

// One line per input, then the counts and what the converted lists hold together.
void print_results_text(const std::vector<BatchResult>& results, std::ostream& out) {
    size_t done = 0, failed = 0, not_run = 0;
    SaveReport total;
    for (const auto& r : results) {
        if (r.status == BatchResult::Status::done) {
            ++done;
            out << "done     " << r.input << " -> " << r.output << " (" << r.report.summary() << ")\n";
            total.tracks += r.report.tracks;
            total.clips += r.report.clips;
            total.markers += r.report.markers;
            total.media += r.report.media;
            total.unencodable_characters += r.report.unencodable_characters;
            // Removed clips are summed per reason through remove_clip.
            for (const auto& [why, n] : r.report.removed) total.remove_clip(why, n);
        } else {
            const bool stopped = r.status == BatchResult::Status::not_run;
            // Stopped inputs are counted apart from failed ones.
            ++(stopped ? not_run : failed);
            out << (stopped ? "not run  " : "failed   ") << r.input << ": " << r.reason << "\n";
        }
    }
    out << done << " of " << results.size() << " converted";
    if (failed) out << ", " << failed << " failed";
    if (not_run) out << ", " << not_run << " not run (stopped)";
    if (done) out << "; " << total.summary();
    out << "\n";
}

}  // namespace

std::vector<std::string> collect_batch_inputs(const std::vector<std::string>& paths, const std::string& from) {
    std::vector<std::string> inputs;
    const auto formats = walk_formats(from);
    for (const auto& p : paths) {
        std::error_code ec;
        // Anything that is not a directory, including a path that does not exist, is kept as
        // given.
        if (!fs::is_directory(p, ec)) {
            inputs.push_back(absolute(p));
            continue;
        }
        // Directory links are not followed, so a link loop is walked once.
        std::vector<std::string> found;
        // An iteration error ends the walk of that folder, keeping what was found so far.
        for (fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code type_ec;
            // An entry whose type cannot be read counts as not a directory and goes on to
            // is_list_file.
            if (!it->is_directory(type_ec) && is_list_file(it->path(), formats)) found.push_back(absolute(it->path().string()));
        }
        // Files are sorted within each folder; folders and files keep the order of the arguments.
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    return inputs;
}

std::vector<BatchResult> run_batch_jobs(const BatchArgs& args, const std::vector<std::string>& inputs,
                                        std::ostream& err) {
    const auto target = find_format(args.convert.to);
    // The ".edl" fallback applies only when the format is unknown, which run_batch has already
    // refused.
    const std::string extension = target ? target->format->extensions.front() : ".edl";
    const auto outputs = output_names(inputs, args.out_dir, extension);

    std::vector<BatchResult> results(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        results[i].input = inputs[i];
        results[i].output = outputs[i];
    }

    // Progress overwrites a single line only when err is the real stderr and that is a terminal.
    const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO) != 0;
    std::mutex lock;
    std::atomic<size_t> next{0};
    size_t finished = 0, failed = 0;
    auto report = [&](const BatchResult& r) {
        std::lock_guard<std::mutex> guard(lock);
        ++finished;
        if (r.status != BatchResult::Status::done) ++failed;
        std::string line = "batch: " + std::to_string(finished) + "/" + std::to_string(results.size()) +
                           (failed ? " (" + std::to_string(failed) + " failed)" : "") + " " +
                           fs::path(r.input).filename().string();
        if (terminal) {
            // Lines are cut to 78 columns so the line does not wrap: 75 characters plus "...".
            if (line.size() > 78) line = line.substr(0, 75) + "...";
            // The carriage return and the escape sequence return to the start of the line and
            // clear it.
            err << "\r\x1b[K" << line << std::flush;
        } else {
            err << line << "\n";
        }
    };

    auto work = [&] {
        // Each worker takes the next index atomically, so every input is handled exactly once
        // across the threads.
        for (size_t i = next++; i < results.size(); i = next++) {
            BatchResult& r = results[i];
            // After Ctrl+C the remaining inputs keep status not_run with this reason, and the
            // continue skips the progress report.
            if (interrupt_requested()) {
                r.reason = "stopped by Ctrl+C before it began";
                continue;
            }
            std::error_code ec;
            if (!fs::is_regular_file(r.input, ec)) {
                r.status = BatchResult::Status::failed;
                const std::string why = not_a_file_reason(r.input);
                r.reason = why.empty() ? "no such file" : why;
            } else if (std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) { return same_file(in, r.output); })) {
                r.status = BatchResult::Status::failed;
                r.reason = "the output " + r.output + " would replace an input";
            } else {
                // Each job gets its own copy of the options; clearing more_inputs and imports
                // makes it read only its own input.
                ConvertArgs job = args.convert;
                job.load.input = r.input;
                job.load.more_inputs.clear();
                job.load.imports.clear();
                job.output = r.output;
                // Whether the output existed is noted before converting, so that a failure removes
                // only a file this job created.
                const bool existed = fs::exists(r.output, ec);
                // Each job's streams are captured apart; stderr is kept as the log and stdout is
                // dropped.
                std::ostringstream job_out, job_err;
                const ConvertOutcome outcome = convert(job, job_out, job_err);
                r.log = job_err.str();
                r.report = outcome.report;
                if (outcome.exit_code == 0) {
                    r.status = BatchResult::Status::done;
                } else {
                    r.status = BatchResult::Status::failed;
                    r.reason = failure_reason(outcome);
                    // A stopped conversion leaves nothing behind that was not there before.
                    if (!existed && fs::exists(r.output, ec)) fs::remove(r.output, ec);
                }
            }
            report(r);
        }
    };

    // hardware_concurrency may return 0, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Jobs are capped by the number of inputs; for example, 8 cores and 3 inputs give 3 workers: 2
    // threads plus the calling one.
    const size_t jobs = std::min<size_t>(args.jobs > 0 ? static_cast<size_t>(args.jobs) : cores,
                                         std::max<size_t>(1, results.size()));
    std::vector<std::thread> workers;
    for (size_t j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    for (auto& w : workers) w.join();
    // Ends the progress line on a terminal.
    if (terminal && finished) err << "\n";
    return results;
}

int run_batch(const BatchArgs& args, std::ostream& out, std::ostream& err) {
    const auto target = find_format(args.convert.to);
    // Bad arguments return 2; no inputs, an output folder that cannot be made, or any input not
    // done return 1.
    if (!target) {
        err << "reelwrangler-cli: unknown format \"" << args.convert.to << "\"\n";
        return 2;
    }
    if (!target->format->save) {
        err << "reelwrangler-cli: " << target->format->name << " lists cannot be written\n";
        return 2;
    }
    if (!args.convert.load.from.empty() && !find_format(args.convert.load.from)) {
        err << "reelwrangler-cli: unknown format \"" << args.convert.load.from << "\"\n";
        return 2;
    }
    const auto inputs = collect_batch_inputs(args.inputs, args.convert.load.from);
    if (inputs.empty()) {
        err << "reelwrangler-cli: no list files found\n";
        return 1;
    }
    std::error_code ec;
    // The error from create_directories is not acted on by itself; the is_directory check decides,
    // and ec only adds its message.
    fs::create_directories(args.out_dir, ec);
    if (!fs::is_directory(args.out_dir)) {
        err << "reelwrangler-cli: the output folder " << args.out_dir << " cannot be made"
            << (ec ? ": " + ec.message() : "") << "\n";
        return 1;
    }

    // The Ctrl+C handler is installed before any job starts.
    catch_interrupt();
    const auto results = run_batch_jobs(args, inputs, err);

    if (args.json) print_results_json(results, out);
    else print_results_text(results, out);
    const size_t done = static_cast<size_t>(std::count_if(results.begin(), results.end(), [](const BatchResult& r) {
        return r.status == BatchResult::Status::done;
    }));
    return done == results.size() ? 0 : 1;
}

void add_batch_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    // Held by a shared_ptr so the callback keeps the arguments alive after this function returns;
    // parsing fills them before the callback runs.
    auto args = std::make_shared<BatchArgs>();
    CLI::App* b = app.add_subcommand("batch", "convert many lists, each on its own, several at a time");
    b->add_option("INPUT", args->inputs, "list files, or folders searched (with sub-folders) for list files")
        ->required();
    b->add_option("--to", args->convert.to, "the output format")->required()->check(CLI::IsMember(format_cli_names()));
    b->add_option("-o,--output", args->out_dir, "the folder the outputs are written to (made if missing)")
        ->required();
    b->add_option("-j,--jobs", args->jobs, "conversions at a time (default: the number of cores)")
        ->check(CLI::Range(1, 256));
    b->add_flag("--json", args->json, "print the results as a JSON array");
    add_load_options(b, args->convert.load, false);
    add_save_options(b, args->convert);
    b->callback([args, &out, &err, &exit_code] { exit_code = run_batch(*args, out, err); });
}

}  // namespace rw::cli
