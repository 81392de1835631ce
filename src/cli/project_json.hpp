#pragma once
// The whole project model as JSON: every field of every record and of the project state, keyed by
// the model's field names; texts in UTF-8. It is written as it is made, so that the JSON of a list
// of any length takes no more memory than the project itself.
//
//   { "state": { project fields },
//     "media": [ media_list ], "tracks": [ { track fields, "clips": [...], "gain_points": [...],
//       "pan_points": [...], "mute_points": [...] } ], "markers": [ marker_list ],
//     "log_messages": [ texts ], "removed_clips": [ clips edit clearing took out ],
//     "export_media_list": [ ... ], "conform_media_list": [ ... ] }

#include <iosfwd>

namespace rw {
struct Session;
}

namespace rw::cli {

void write_project_json(const Session& session, std::ostream& out);

}  // namespace rw::cli
