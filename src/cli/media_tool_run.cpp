/*
 * Sets up a Session on a CliHost, links the host to the session's break flag and installs the
 * Ctrl+C handler. The host draws a progress line only when err is std::cerr on a terminal. start()
 * loads the settings with the --volume folders added to the volume map; model_path and host_path
 * then convert paths through that map. complain() and print_new_log() both end the host's progress
 * line before writing. last_log_ remembers the last message shown, so each log message is printed
 * once.
 */
#include "cli/media_tool_run.hpp"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/startup.hpp"
#include "cli/cli_common.hpp"
#include "cli/interrupt.hpp"
#include "platform/codepage.hpp"
#include "platform/model_text.hpp"
#include "platform/settings_store.hpp"

namespace rw::cli {

std::string utf8(const std::string& model_text) { return model_to_utf8(model_text); }

MediaToolRun::MediaToolRun(const char* command, std::ostream& err, CliAnswers answers)
    : command_(command),
      err_(err),
      // Progress goes to a terminal as one rewritten line; elsewhere it would only fill logs.
      host_(err, std::move(answers), &err == &std::cerr && isatty(STDERR_FILENO) != 0, false),
      session_(host_) {
    host_.watch_break(&session_.break_requested);
    catch_interrupt();
}

bool MediaToolRun::start(const std::vector<std::string>& volumes) {
    const StartUpReport report = start_up_session(session_, settings_file_path(), [&](Options& o) {
        // Each folder is appended with ";" between entries, so an existing map keeps its entries
        // and the --volume folders follow it.
        for (const auto& v : volumes) o.opt_volume_map += (o.opt_volume_map.empty() ? "" : ";") + with_absolute_folder(v);
    });
    if (!report.settings_error.empty())
        complain("the settings file could not be read, defaults are used: " + utf8(report.settings_error));
    if (!report.volume_problems.empty()) complain("volume map: " + utf8(report.volume_problems));
    // Messages logged during start-up count as already seen, so print_new_log begins after them.
    last_log_ = session_.project.log_messages.tail();
    return true;
}

std::optional<std::string> MediaToolRun::model_path(const std::string& given, bool folder) {
    const std::string host = absolute(given);
    auto model = session_.volumes.to_model(host);
    if (!model) {
        // When mapping fails, a name that is not valid UTF-8 gets its own message; otherwise the
        // volume map is named as the cause.
        if (!utf8_to_model(host))
            complain(given + ": this name is not valid UTF-8");
        else
            complain(given + ": no drive letter of the volume map holds this path (see --volume)");
        return std::nullopt;
    }
    // For example, "D:\Takes" becomes "D:\Takes\"; an empty result is left unchanged.
    if (folder && !model->empty() && model->back() != '\\') *model += '\\';
    return model;
}

std::string MediaToolRun::host_path(const std::string& model) const {
    // A model path that the volume map cannot turn back is shown as its own text converted to
    // UTF-8.
    return session_.volumes.to_host(model).value_or(utf8(model));
}

void MediaToolRun::print_new_log() {
    // When nothing has been printed yet and start-up logged nothing, printing starts at the head
    // of the log.
    markerliste* m = last_log_ ? last_log_->next : session_.project.log_messages.head();
    for (; m; m = m->next) {
        host_.finish_line();
        err_ << utf8(m->name) << "\n";
        last_log_ = m;
    }
}

void MediaToolRun::complain(const std::string& text) {
    host_.finish_line();
    err_ << command_ << ": " << text << "\n";
}

bool MediaToolRun::interrupted() const { return interrupt_requested(); }

}  // namespace rw::cli
