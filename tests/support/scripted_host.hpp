#pragma once
// A Host for tests: answers come from queues, and every message, question, status text and
// progress value is recorded so that a test can check exactly what the user would have seen.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.hpp"

namespace rw::test {

class ScriptedHost : public Host {
public:
    struct StatusText { int panel; std::string text; };

    // Queued answers. An unanswered message takes its preselected button; an unanswered file
    // dialog, options step or rate chooser is a test failure (recorded in `unexpected`).
    std::deque<Button> answers;
    std::deque<std::vector<std::string>> open_files;
    std::deque<std::optional<std::string>> save_files;
    std::deque<std::optional<std::string>> folders;
    std::deque<bool> options_answers;
    std::deque<std::optional<Rates>> rate_answers;
    // Optional edit that the options step applies before answering OK.
    std::function<void(Options&)> edit_options_with;

    // What the core showed or asked.
    std::vector<MessageBox> messages;
    std::vector<StatusText> statuses;
    std::vector<int> progress_values;
    std::vector<FileDialog> file_dialogs;
    // The folder chooser's prompt and start folder (host path), per call.
    struct FolderRequest { std::string prompt, start_folder; };
    std::vector<FolderRequest> folder_requests;
    std::vector<OptionsRequest> options_requests;
    std::vector<RateRequest> rate_requests;
    std::vector<std::string> opened_documents;
    std::vector<std::string> unexpected;
    int events_processed = 0;
    // Called from process_events (a test can press the break key here).
    std::function<void()> on_process_events;

    void status(int panel, const std::string& text) override;
    void progress(int percent) override;
    void process_events() override;
    Button message(const MessageBox& box) override;
    std::vector<std::string> choose_open_files(const FileDialog& dialog) override;
    std::optional<std::string> choose_save_file(const FileDialog& dialog) override;
    // Stands for the desktop dialog, which asks before it returns a file that exists.
    bool confirms_replace() const override { return true; }
    std::optional<std::string> choose_folder(const std::string& prompt, const std::string& start_folder) override;
    bool edit_options(Options& options, const OptionsRequest& request) override;
    std::optional<Rates> ask_rates(const RateRequest& request) override;
    void open_document(const std::string& host_path) override;

    // The texts shown in one status panel, in order.
    std::vector<std::string> status_texts(int panel) const;
    // The last text shown in a panel ("" when none).
    std::string last_status(int panel) const;
};

}  // namespace rw::test
