#pragma once
// Consolidation of oversized fades: a fade at least as long as its clip runs over into the clips
// that touch it, which a target without such fades cannot play. The clip and its neighbours are
// written into one WAV file, and the clip takes over their whole run.

#include <cstdint>
#include <string>
#include <vector>

#include "media/export_support.hpp"

namespace rw {

struct Session;

// One clip's part of a consolidated file.
struct ConsolidationSegment {
    std::string path;     // the clip's media file (model path)
    int64_t rec_in = 0;   // the clip's source range, in frames of the file
    int64_t rec_out = 0;
};

// Writes the segments, in time order, as one WAV file into `folder` (named after the first
// segment's file, made free): the first file from the start of its data to its rec_out, the
// middle ones from rec_in to rec_out, the last from rec_in to the end of its data. The first
// file's bext chunk comes along. Every segment must be a RIFF/WAVE file in the first one's
// sample format. Returns the written path, or empty (logged, nothing left on the disk).
std::string write_consolidated_file(Session& session, const std::vector<ConsolidationSegment>& segments,
                                    const std::string& folder, const ExportHooks& hooks = {});

// Consolidates every oversized fade-in and fade-out of the selected tracks' clips into files in
// the save's "Audio Files" folder; the clips that were merged leave their track. Creates the
// project folders and moves save_file_name into the first. Returns the files written.
int consolidate_fades(Session& session, const std::string& save_base, const std::string& chosen_file,
                      const ExportHooks& hooks = {});

}  // namespace rw
