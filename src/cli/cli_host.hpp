#pragma once
// The Host of the command line: questions are answered from the arguments (--yes, --rate, --fps);
// a question without an answer takes its preselected button. Status texts go to
// stderr: one line that is rewritten on a terminal, plain lines with --verbose otherwise.
// Message boxes print their title and text.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.hpp"

namespace rw::cli {

struct CliAnswers {
    bool yes = false;                       // answer Yes/OK to every question that offers it
    bool no = false;                        // answer No/Cancel to every question that offers it
    std::optional<int32_t> sample_rate;     // answer of the rate chooser
    std::optional<int32_t> frame_rate;
    // Changes the options step makes (what the dialog's controls would); it is confirmed. The
    // files of the command line are given to the commands, not to dialogs: a file or folder
    // dialog stays unanswered (as if cancelled).
    std::function<void(Options&, const OptionsRequest&)> options_step;
};

class CliHost : public Host {
public:
    CliHost(std::ostream& err, CliAnswers answers, bool terminal, bool verbose);
    ~CliHost() override;

    void status(int panel, const std::string& text) override;
    void progress(int percent) override;
    // Turns a Ctrl+C into the break request of the session given to watch_break.
    void process_events() override;
    Button message(const MessageBox& box) override;
    std::vector<std::string> choose_open_files(const FileDialog& dialog) override;
    std::optional<std::string> choose_save_file(const FileDialog& dialog) override;
    std::optional<std::string> choose_folder(const std::string& prompt, const std::string& start_folder) override;
    bool edit_options(Options& options, const OptionsRequest& request) override;
    std::optional<Rates> ask_rates(const RateRequest& request) override;
    void open_document(const std::string& host_path) override;

    // Every message box shown so far (for --json output).
    const std::vector<MessageBox>& messages() const { return messages_; }
    // The session's break request, set at the next process_events after a Ctrl+C.
    void watch_break(bool* break_requested) { break_requested_ = break_requested; }
    // Ends the rewritten status line, so that following output starts on a line of its own.
    void finish_line();
    // The last "status:" line printed (its text, trailing blanks removed); empty when none was.
    const std::string& last_status_line() const { return last_status_line_; }

private:
    void draw();

    std::ostream& err_;
    CliAnswers answers_;
    bool terminal_;
    bool verbose_;
    std::string line_;
    int percent_ = -1;
    bool line_open_ = false;
    std::chrono::steady_clock::time_point last_draw_{};
    std::vector<MessageBox> messages_;
    bool* break_requested_ = nullptr;
    std::string last_printed_[2];  // the last status and log lines, printed once each
    std::string last_status_line_;
};

// The name of a button as the command line prints it ("Yes", "No" ...).
const char* button_name(Button b);

}  // namespace rw::cli
