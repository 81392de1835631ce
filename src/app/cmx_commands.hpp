#pragma once
// What the CMX commands add to the common frames: the track limits and option changes of the
// save, and the export of the cycle markers as a CMX list.

namespace rw {

struct App;
struct Options;
struct Session;
enum class CommandResult;

// The CMX save's checks after the rates: more than eight selected tracks ("To many tracks
// selected!\r\nCMX allowed 8 tracks maximal.") or none ("No track selected.") are refused in an
// "ERROR" box. When they pass, the options that a CMX list cannot use are cleared before the
// options step: only used files, remove unreferenced media, automation, loaded and imported
// markers, automatic fades.
bool cmx_save_preconditions(Session& session);

// After a successful CMX save the first five of them are set again; automatic fades stay off.
void cmx_save_succeeded(Options& options);

// "Cycle Marker to CMX" once the export frame has checked the rates and markers and shown its
// options: the save dialog, the list, the status texts. A file that cannot be written ends the
// command without a message.
CommandResult export_cycle_markers_to_cmx(App& app);

}  // namespace rw
