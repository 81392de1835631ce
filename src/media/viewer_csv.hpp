#pragma once
// Reading a BWF Viewer CSV list back: as the Viewer's own list (viewer mode) or as the candidate
// media of conforming (reconform mode). The CSV writer lives beside it.

#include <cstdint>
#include <functional>
#include <string>

#include "model/record_list.hpp"
#include "model/records.hpp"

namespace rw {

struct Session;

enum class ViewerCsvMode { viewer, reconform };

// Called in reconform mode for each record that survives the mono-only rule: computes the
// record's conform keys (track and take key) from its path, tag or tape, exactly as the folder
// scan of conforming does. Conforming passes it in; the media layer does not know the rules.
using ConformKeyMaker = std::function<void(Session&, audioliste&)>;

// Reads `file` (a model path) into `target`. `folder` receives the list's "all files in
// Directory:" line; `count` is the running number, advanced for each record read. Returns false
// when the file could not be opened (nothing is read then); a file without the two header lines
// reads as an empty list and returns true.
bool read_viewer_csv(Session& session, RecordList<audioliste>& target, ViewerCsvMode mode,
                     const std::string& file, std::string& folder, int32_t& count,
                     const ConformKeyMaker& make_keys = {});

}  // namespace rw
