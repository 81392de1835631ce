#pragma once
// The Info page's offset entries: the project offset (with its sign key) and the session start,
// each checked against the 24 hours of a day before it is taken.

#include <string>
#include <string_view>

namespace rw {

struct Session;

// What the Info page's offset controls show after an offset or session-start entry.
struct OffsetDisplay {
    std::string project_start;   // label "Project start:"
    std::string project_end;     // label "Project end:"
    std::string offset_edit;     // edit ProjectOffset: |project_offset|
    std::string session_start;   // edit SessionStart
    std::string sign;            // label VorzeichenOffset: "+" or "-"
    std::string refusal;         // why the entry was refused (shown in an "ERROR" box); empty when taken
};

// The display of the current offset without changing it.
OffsetDisplay offset_display(Session& session);
// The ProjectOffset edit changed or was left. A refused offset is reported with a message box
// titled "ERROR" and the previous offset stays.
OffsetDisplay enter_project_offset(Session& session, std::string_view edit_text);
// A minus or plus key in the ProjectOffset edit ('-' or '+'): flips the sign, then enters the text.
OffsetDisplay project_offset_sign_key(Session& session, char key, std::string_view edit_text);
// The SessionStart edit was left or Enter pressed: the offset that makes the project start there.
OffsetDisplay enter_session_start(Session& session, std::string_view edit_text);

}  // namespace rw
