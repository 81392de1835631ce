#include "app/export_operations.hpp"

#include "model/session.hpp"

namespace rw {

// THE PLACE WHERE THE AUDIO EXPORT OPERATIONS GO. Consolidation, splitting into mono files,
// copying, bit-depth conversion and renaming are not built yet: until they are, a save writes its
// list over the media as they are, and these three steps leave the files untouched.

void ExportOperations::consolidate_fades(const std::string&, const std::string&) {}

void ExportOperations::produce_audio(const std::string&, const std::string&) {}

void ExportOperations::rename_files() {}

}  // namespace rw
