#pragma once
// Media registration: the only ways in which list readers and conforming create media records
// and attach clips to them.
//
//   add_media_file            one new record for a path: header read, counters, appended.
//   register_media_reference  what a list reader calls for every clip: finds the record of the
//                             referenced file (or adds it), counts the reference and widens the
//                             range of source positions that clips use.
//
// Look-ups go through Project::media_index, which gives the first record in list order exactly
// as a walk would. Code that changes orig_file_path, file_index or orig_file_index of records
// already in a list, or that links records other than at the tail, must tell the index (see
// model/media_index.hpp); set_media_file_index below does it for the common case.

#include <cstdint>
#include <string>

#include "model/record_list.hpp"
#include "model/records.hpp"

namespace rw {

struct Session;

// One file for add_media_file.
struct NewMediaFile {
    std::string path;             // as the list gives it (model path)
    int64_t index = 0;            // in: the list's index, 0 = none; out: the index to use (see below)
    int64_t nuendo_id = 0;        // 0 = none
    std::string kind;             // "AUDIO", "VIDEO"; empty: taken from the extension
    std::string aes31_tape;
    int64_t source_origin = 0;
    bool multichannel = false;    // out: the file is online and has other than one channel
    int load_percent = 0;         // share of the list file read so far, for the status text
};

// Creates a record for `file.path`, reads its header, counts it and appends it to `list`.
// The index handed back is media_counter + file_index_base; for export_media_list, when no
// index was given and the list held a record already, the previous record's file_index + 1
// (which the new record takes as well). Returns the new record, or nullptr when a break was
// requested before anything was done.
audioliste* add_media_file(Session& session, RecordList<audioliste>& list, NewMediaFile& file);

// One clip's media reference for register_media_reference.
struct MediaReference {
    std::string name;             // in: the path as the list gives it; out: the record's file_path
                                  // when it came in empty ("?" when a record had to be added)
    int64_t index = 0;            // in: the list's index, 0 = none; out: the record's file_index
    int64_t nuendo_id = 0;        // 0 = none; stored in a record that has none
    std::string kind;             // media_type the record must have; empty: any
    int64_t source_in = 0;        // the clip's source positions (rec_in, rec_out)
    int64_t source_out = 0;
    int64_t source_origin = 0;    // in: origin for a record that is added; out: the record's
    bool multichannel = false;    // out: the record has more than one channel
    int load_percent = 0;         // share of the list file read so far, for the status text
};

// Finds or adds the record of one clip reference. Returns the record, or nullptr when a break
// was requested (the reference is then left as it came in).
audioliste* register_media_reference(Session& session, RecordList<audioliste>& list, MediaReference& ref);

// media_type for a path by its extension: "AUDIO" for .wav .aif .bwf, "VIDEO" for .avi .mpg
// .mov .mxv (any case), empty otherwise.
std::string media_type_for_extension(const std::string& path);

// Re-points a record of `list` at another file_index and tells the media index.
void set_media_file_index(Session& session, const RecordList<audioliste>& list, audioliste& record,
                          int64_t file_index);

}  // namespace rw
