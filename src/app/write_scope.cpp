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
        s.host.notify("ERROR", "The list cannot be saved over one of its own input files:\r\n" + target, Icon::error);
        return true;
    }
    if (s.files.is_protected(target)) {
        s.host.notify("ERROR", "This file cannot be written: the project reads it as audio, and its media are never "
                               "replaced:\r\n" + target,
                      Icon::error);
        return true;
    }
    return false;
}

}  // namespace rw
