#pragma once
// The error reporter for refused files and the handler of unexpected errors.

#include <string>

namespace rw {

struct Session;

// Takes `code` into io_result. Nothing is shown when the code is 0 and `force` is not set, or when
// the code is not 0 but neither `force` nor rescan_mode is set; the result then tells whether the
// code was not 0. Otherwise a message shows `message`, a line break, "IO-Error Nr " and the code,
// and the result is true. Readers refuse a file with report_io_error(session, true, "...").
bool report_io_error(Session& session, bool force, const std::string& message, int code = 0);

// The words of a list file cut off inside its last record, which the reader then left out.
inline constexpr const char* kListCutOffInEvent = "the file ends in the middle of an event: the last event was not read";

// A reader found its file damaged but read what is sound (a last record cut off by the end of
// the file, left out): logged, and kept in list_damage (the first one) for the frame's warning.
void note_list_damage(Session& session, const std::string& what);

// An error that reached the command loop: shown only with opt_ShowErrorMessages; the operation
// that raised it is abandoned and the program goes on.
void on_unexpected_error(Session& session, const std::string& error_message);

}  // namespace rw
