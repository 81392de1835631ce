#pragma once
// The media list as a save writes it. Before writing, every save builds export_media_list from
// the files the selected tracks use, numbered 1, 2, 3 ... in order of first use, and re-points
// the clips at it; after writing it puts the clips back:
//
//   build_export_media_list(session);
//   ... export_checks, audio operations, the format writer ...
//   restore_clip_references(session);
//
// Building twice without a restore in between would append the name suffixes twice.

#include <cstdint>

#include "model/records.hpp"

namespace rw {

struct Session;

// Fills export_media_list (and export_size_bytes), numbers the selected tracks (export_number),
// re-points their clips' source_index at the export entries, names clips that have no name after
// their file, appends the " #tape" and " @file name" suffixes the options ask for, and marks
// clips of offline files not used when only used files are exported. Returns the number of
// records in export_media_list.
int32_t build_export_media_list(Session& session);

// The file_index of the record's entry in export_media_list, adding the entry when it is missing.
// With dummy audio, an offline record on the dummy file gets one shared entry whose file is a
// copy of DUMMY.WAV in the folder of save_file_name; when that copy cannot be made the status
// bar says so, no entry is added and the result is 0.
int64_t export_index_of(Session& session, const audioliste& record);

// Undoes what build_export_media_list did to the clips: source_index and name back to what the
// list file gave.
void restore_clip_references(Session& session);

// The export list of a save as a scope: build() builds it (putting the clips back first when it
// was built before), and whatever way the scope is left, a return or an exception, the clips are
// put back once. restore() puts them back early, where a message must follow it.
class ExportListScope {
public:
    explicit ExportListScope(Session& session) : session_(session) {}
    ~ExportListScope() { restore(); }
    ExportListScope(const ExportListScope&) = delete;
    ExportListScope& operator=(const ExportListScope&) = delete;

    int32_t build();
    void restore();

private:
    Session& session_;
    bool built_ = false;
};

}  // namespace rw
