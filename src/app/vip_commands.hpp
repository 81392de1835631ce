#pragma once
// "Marker to Sequoia/Samplitude VIP" once the export frame has checked the rates and markers
// and shown its options: the VIP to merge the markers into, the file to write, the status texts.

#include <functional>

#include "model/records.hpp"

namespace rw {

struct App;
struct CommandFiles;
enum class CommandResult;

// `link_marker_clip` connects the clips of the marker track (opt_markertoclip) to the dummy
// audio, as the save frame does. The VIP read is the first of `files.inputs` and the file written
// `files.output` when the caller gives them; the user chooses them otherwise.
CommandResult export_markers_to_vip(App& app, const std::function<void(trackliste&, eventliste&)>& link_marker_clip,
                                    const CommandFiles& files);

}  // namespace rw
