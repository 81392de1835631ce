/*
 * Every host call here first records what it was given, then takes its answer from the front of
 * the matching queue, so a test queues answers in the order the core will ask. The status helpers
 * later filter the recorded status texts by panel.
 */
#include "support/scripted_host.hpp"

#include "model/options.hpp"

namespace rw::test {

void ScriptedHost::status(int panel, const std::string& text) { statuses.push_back({panel, text}); }

void ScriptedHost::progress(int percent) { progress_values.push_back(percent); }

void ScriptedHost::process_events() {
    // Counted before the hook runs, so a hook that reads events_processed sees the current call
    // included.
    ++events_processed;
    if (on_process_events) on_process_events();
}

Button ScriptedHost::message(const MessageBox& box) {
    messages.push_back(box);
    if (answers.empty()) return box.preselected;
    Button b = answers.front();
    answers.pop_front();
    return b;
}

std::vector<std::string> ScriptedHost::choose_open_files(const FileDialog& dialog) {
    file_dialogs.push_back(dialog);
    if (open_files.empty()) {
        unexpected.push_back("open dialog: " + dialog.title);
        return {};
    }
    // A queued empty list is returned like an unscripted call but adds nothing to `unexpected`.
    auto f = open_files.front();
    open_files.pop_front();
    return f;
}

std::optional<std::string> ScriptedHost::choose_save_file(const FileDialog& dialog) {
    file_dialogs.push_back(dialog);
    if (save_files.empty()) {
        unexpected.push_back("save dialog: " + dialog.title);
        return std::nullopt;
    }
    auto f = save_files.front();
    save_files.pop_front();
    return f;
}

std::optional<std::string> ScriptedHost::choose_folder(const std::string& prompt, const std::string& start_folder) {
    folder_requests.push_back({prompt, start_folder});
    if (folders.empty()) {
        unexpected.push_back("folder chooser: " + prompt);
        return std::nullopt;
    }
    auto f = folders.front();
    folders.pop_front();
    return f;
}

bool ScriptedHost::edit_options(Options& options, const OptionsRequest& request) {
    options_requests.push_back(request);
    // With no queued answer the step answers OK, and edit_options_with still runs on the caller's
    // options.
    bool ok = true;
    if (!options_answers.empty()) {
        ok = options_answers.front();
        options_answers.pop_front();
    }
    // The edit applies only to an accepted step, so a queued false leaves `options` as it was.
    if (ok && edit_options_with) edit_options_with(options);
    return ok;
}

std::optional<Rates> ScriptedHost::ask_rates(const RateRequest& request) {
    rate_requests.push_back(request);
    if (rate_answers.empty()) {
        unexpected.push_back("rate chooser: " + request.caption);
        return std::nullopt;
    }
    auto r = rate_answers.front();
    rate_answers.pop_front();
    return r;
}

void ScriptedHost::open_document(const std::string& host_path) { opened_documents.push_back(host_path); }

std::vector<std::string> ScriptedHost::status_texts(int panel) const {
    std::vector<std::string> out;
    for (const auto& s : statuses)
        if (s.panel == panel) out.push_back(s.text);
    return out;
}

std::string ScriptedHost::last_status(int panel) const {
    // Walks from the newest entry back, so texts "a" then "b" on panel 1 give "b".
    for (auto it = statuses.rbegin(); it != statuses.rend(); ++it)
        if (it->panel == panel) return it->text;
    return {};
}

}  // namespace rw::test
