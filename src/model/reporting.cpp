/*
 * Reports refused files and unexpected errors through the session's host, and logs lists that were
 * damaged but partly read.
 */
#include "model/reporting.hpp"

#include "model/project_ops.hpp"
#include "model/session.hpp"

namespace rw {

bool report_io_error(Session& session, bool force, const std::string& message, int code) {
    session.io_result = code;
    // Stays silent unless force is set or, for a non-zero code, rescan_mode is on. Code 5 without
    // either returns true unseen, and code 0 returns false; force with code 0 still shows the box.
    if ((code == 0 && !force) || (code != 0 && !force && !session.project.rescan_mode)) return code != 0;
    session.last_refusal = message;
    session.host.message(MessageBox{"Reelwrangler", message + "\r\nIO-Error Nr " + std::to_string(code), Icon::error,
                                    button_ok, button_ok});
    return true;
}

void note_list_damage(Session& session, const std::string& what) {
    log_message(session, "Loading: " + what);
    if (session.list_damage.empty()) session.list_damage = what;
}

void on_unexpected_error(Session& session, const std::string& error_message) {
    if (!session.options.opt_ShowErrorMessages) return;
    session.host.message(MessageBox{"Reelwrangler",
                                    "Reelwrangler ERROR:\n\n\r" + error_message +
                                        "\n\n\r(You can deactivate this messages in the options.)",
                                    Icon::warning, button_ok, button_ok});
}

}  // namespace rw
