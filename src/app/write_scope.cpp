/*
 * Guards the files a write command reads. The constructor clears any earlier confirmed target and
 * adds to the ProtectScope member the app's list files and each media file, plus its original path
 * when that differs. The destructor clears the confirmation again, so it lasts only while the
 * scope is alive. A write command calls output_file, then refuse_input_target, then
 * confirm_output.
 */
#include "app/write_scope.hpp"

#include "app/app_state.hpp"
#include "model/session.hpp"

namespace rw {

WriteScope::WriteScope(App& app) : session_(app.session), protect_(app.session.files) {
    session_.confirmed_target.clear();
    for (const std::string& f : app.input_files) protect_.add(f);
    for (const audioliste* m : each(session_.project.media_list.head())) {
        protect_.add(m->file_path);
        if (m->orig_file_path != m->file_path) protect_.add(m->orig_file_path);
    }
}

WriteScope::~WriteScope() { session_.confirmed_target.clear(); }

bool refuse_input_target(App& app, const std::string& target) {
    Session& s = app.session;
    bool list_file = false;
    for (const std::string& f : app.input_files)
        if (f == target || s.files.same_file(f, target)) list_file = true;
    if (list_file) {
        s.last_refusal = "The list cannot be saved over one of its own input files:\r\n" + target;
    } else if (s.files.is_protected(target)) {
        s.last_refusal = "This file cannot be written: the project reads it as audio, and its media are never "
                         "replaced:\r\n" + target;
    } else {
        return false;
    }
    s.host.notify("ERROR", s.last_refusal, Icon::error);
    return true;
}

std::optional<std::string> output_file(Session& s, const CommandFiles& files, const FileDialog& dialog) {
    if (files.output) return files.output;
    return s.host.choose_save_file(dialog);
}

void confirm_output(Session& s, const CommandFiles& files, const std::string& target) {
    // An output the caller gave clears any confirmation instead of confirming it.
    if (files.output) s.confirmed_target.clear();
    else s.confirm_target(target);
}

}  // namespace rw
