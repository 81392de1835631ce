#pragma once
// The export of the cycle markers as a CMX list.

namespace rw {

struct App;
struct CommandFiles;
struct Session;
enum class CommandResult;

// "Cycle Marker to CMX" once the export frame has checked the rates and markers and shown its
// options: the save dialog (unless the caller gives the output), the list, the status texts. A file that cannot be written ends the
// command without a message.
CommandResult export_cycle_markers_to_cmx(App& app, const CommandFiles& files);

}  // namespace rw
