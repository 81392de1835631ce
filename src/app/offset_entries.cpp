#include "app/offset_entries.hpp"

#include <cstdlib>

#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

// A timecode typed into an entry, at the project's rates. The project's samples per frame follow
// the rates it was read at, as after a list was read.
int64_t entered_timecode(Session& session, std::string_view text) {
    if (const auto base = project_time_base(session.project, session.options.opt_be_tolerant))
        session.project.samples_per_frame = static_cast<int32_t>(base->samples_per_frame());
    return read_project_timecode(session, text);
}

// The display after an entry; a refused one is shown in an "ERROR" box and named in the result.
OffsetDisplay shown_after(Session& session, const std::string& refusal) {
    if (!refusal.empty()) session.host.message(MessageBox{"ERROR", refusal, Icon::error, button_ok, button_ok});
    OffsetDisplay d = offset_display(session);
    d.refusal = refusal;
    return d;
}

}  // namespace

OffsetDisplay offset_display(Session& session) {
    const Project& p = session.project;
    OffsetDisplay d;
    d.project_start = format_timecode(p, p.project_start + p.project_offset);
    d.project_end = format_timecode(p, p.project_end + p.project_offset);
    d.offset_edit = format_timecode(p, std::llabs(p.project_offset));
    d.session_start = d.project_start;
    d.sign = p.offset_sign < 0 ? "-" : "+";
    return d;
}

OffsetDisplay enter_project_offset(Session& session, std::string_view edit_text) {
    Project& p = session.project;
    const int64_t a = entered_timecode(session, edit_text);
    const int64_t day = entered_timecode(session, "23:59:59:00");
    std::string refusal;
    if (p.project_end + p.offset_sign * a > day)
        refusal = "offset value to high! (project end over 24 hours)";
    else if (p.project_start + p.offset_sign * a < 0)
        refusal = "offset value to low!";
    else
        p.project_offset = p.offset_sign * a;
    return shown_after(session, refusal);
}

OffsetDisplay project_offset_sign_key(Session& session, char key, std::string_view edit_text) {
    Project& p = session.project;
    if (key == '-') {
        if (p.project_offset > 0) p.project_offset = -p.project_offset;
        p.offset_sign = -1;
    } else if (key == '+') {
        if (p.project_offset < 0) p.project_offset = -p.project_offset;
        p.offset_sign = 1;
    }
    return enter_project_offset(session, edit_text);
}

OffsetDisplay enter_session_start(Session& session, std::string_view edit_text) {
    Project& p = session.project;
    const int64_t e = entered_timecode(session, edit_text);
    const int64_t offset = e - p.project_start;
    std::string refusal;
    if (p.project_end + offset > entered_timecode(session, "23:59:59:00")) {
        refusal = "offset value to high! (project end over 24 hours)";
    } else {
        // The entry is whole frames: a start between two frames is moved onto the one typed, and
        // the user is told by how much more than the frames shown.
        const int64_t old_start = p.project_start + p.project_offset;
        const TimeBase base = project_time_base(p, true).value_or(TimeBase{});
        const int64_t past_frame = old_start % base.samples_per_frame();
        if (past_frame != 0 && offset != p.project_offset)
            session.status("Project start set to the whole frame " + std::string(edit_text) + ": it was " +
                           std::to_string(past_frame) + " samples past " + format_timecode(p, old_start));
        p.project_offset = offset;
        if (offset < 0) p.offset_sign = -1;
        else if (offset > 0) p.offset_sign = 1;
    }
    return shown_after(session, refusal);
}

}  // namespace rw
