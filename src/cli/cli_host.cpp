/*
 * Implements Host for the command line. On a terminal, status and progress share one stderr line
 * that is rewritten in place. Otherwise, with verbose, deduplicated "status:" and "log:" lines are
 * printed. Message boxes are printed, recorded, and answered from CliAnswers or their preselected
 * button. File and folder dialogs stay unanswered. Any other output must follow finish_line, which
 * ends the open line; the destructor calls it too. A Ctrl+C reaches the session's break flag only
 * at process_events.
 */
#include "cli/cli_host.hpp"

#include <ostream>

#include "cli/interrupt.hpp"
#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw::cli {

const char* button_name(Button b) {
    switch (b) {
        case button_ok: return "OK";
        case button_cancel: return "Cancel";
        case button_yes: return "Yes";
        case button_no: return "No";
        case button_abort: return "Abort";
        case button_retry: return "Retry";
        case button_ignore: return "Ignore";
        case button_all: return "All";
        case button_yes_to_all: return "Yes to all";
        case button_no_to_all: return "No to all";
        default: return "none";
    }
}

namespace {

// Model text to UTF-8 with the CR LF of message texts as plain line ends.
std::string printable(const std::string& text) {
    std::string out;
    // Every CR is dropped after conversion, so CR LF becomes a plain line end.
    for (char c : model_to_utf8(text))
        if (c != '\r') out += c;
    return out;
}

}  // namespace

CliHost::CliHost(std::ostream& err, CliAnswers answers, bool terminal, bool verbose)
    : err_(err), answers_(std::move(answers)), terminal_(terminal), verbose_(verbose) {}

CliHost::~CliHost() { finish_line(); }

void CliHost::finish_line() {
    if (line_open_) {
        err_ << "\n";
        line_open_ = false;
    }
}

void CliHost::draw() {
    // A terminal gets one line, rewritten at most ten times a second.
    const auto now = std::chrono::steady_clock::now();
    // Skips a redraw within 100 ms of the last one while the line is open; a skipped text shows
    // only when a later call draws again. The first draw after finish_line always happens.
    if (line_open_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
    last_draw_ = now;
    std::string text = line_;
    if (percent_ >= 0) text = "[" + std::to_string(percent_) + "%] " + text;
    // 75 bytes plus "..." keep the line within 78 columns, counted in bytes.
    if (text.size() > 78) text = text.substr(0, 75) + "...";
    // CR returns to the line's start, and ESC [K clears the rest of the old, possibly longer text.
    err_ << "\r\x1b[K" << text << std::flush;
    line_open_ = true;
}

void CliHost::status(int panel, const std::string& text) {
    // On a terminal only panel 0 is drawn. Otherwise, with verbose, panel 2 prints as "log:" and
    // every other panel as "status:". Each kind skips a text equal to its last one printed.
    if (terminal_) {
        if (panel == 0) {
            line_ = printable(text);
            draw();
        }
    } else if (verbose_ && !text.empty() && text != last_printed_[panel == 2 ? 1 : 0]) {
        last_printed_[panel == 2 ? 1 : 0] = text;
        const std::string line = printable(text);
        err_ << (panel == 2 ? "log: " : "status: ") << line << "\n";
        if (panel != 2) {
            // Keeps only the first line, without trailing blanks: "Reading 3 files  \nmore" leaves
            // "Reading 3 files".
            last_status_line_ = line.substr(0, line.find('\n'));
            while (!last_status_line_.empty() && last_status_line_.back() == ' ') last_status_line_.pop_back();
        }
    }
}

void CliHost::process_events() {
    // Does nothing until watch_break has given a flag; the interrupt is only read here.
    if (break_requested_ && interrupt_requested()) *break_requested_ = true;
}

void CliHost::progress(int percent) {
    percent_ = percent;
    if (terminal_) draw();
}

Button CliHost::message(const MessageBox& box) {
    finish_line();
    messages_.push_back(box);
    // --yes picks Yes, else OK; --no picks No, else Cancel; otherwise, or when the box offers
    // neither, the preselected button stands.
    Button answer = box.preselected;
    if (answers_.yes) {
        if (box.buttons & button_yes) answer = button_yes;
        else if (box.buttons & button_ok) answer = button_ok;
    } else if (answers_.no) {
        if (box.buttons & button_no) answer = button_no;
        else if (box.buttons & button_cancel) answer = button_cancel;
    }
    err_ << printable(box.title) << ": " << printable(box.text) << "\n";
    // A box is a question when it has any button besides OK; an OK-only box prints no answer line.
    const bool question = (box.buttons & ~static_cast<unsigned>(button_ok)) != 0;
    if (question)
        err_ << "  -> " << button_name(answer)
             << (answers_.yes ? " (--yes)" : answers_.no ? " (--no)" : " (preselected)") << "\n";
    return answer;
}

// The files of the command line go to the commands themselves. What is left is a question the
// command line cannot answer, such as where a file is that a list points at
// (FileDialogKind::locate_missing): unanswered, the reader reports the file missing.
std::vector<std::string> CliHost::choose_open_files(const FileDialog&) { return {}; }

std::optional<std::string> CliHost::choose_save_file(const FileDialog&) { return std::nullopt; }

std::optional<std::string> CliHost::choose_folder(const std::string&, const std::string&) { return std::nullopt; }

bool CliHost::edit_options(Options& options, const OptionsRequest& request) {
    // The options come from the settings file and the command line; the step is confirmed.
    if (answers_.options_step) answers_.options_step(options, request);
    // Always true: the options step counts as confirmed even without an options_step callback.
    return true;
}

std::optional<Rates> CliHost::ask_rates(const RateRequest& request) {
    finish_line();
    // Each rate comes from its answer when given, else from the preselected one; the hint is
    // printed only when neither --rate nor --fps was given.
    Rates r{answers_.sample_rate.value_or(request.preselected_sample_rate),
            answers_.frame_rate.value_or(request.preselected_frame_rate)};
    err_ << printable(request.caption) << " ";
    if (request.show_sample_rate) err_ << r.sample_rate << " Hz, ";
    err_ << r.frame_rate << " fps";
    if (!answers_.sample_rate && !answers_.frame_rate) err_ << " (preselected; give --rate and --fps to choose)";
    err_ << "\n";
    return r;
}

void CliHost::open_document(const std::string& host_path) { err_ << "open: " << host_path << "\n"; }

}  // namespace rw::cli
