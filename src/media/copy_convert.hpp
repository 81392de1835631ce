#pragma once
// Copies of the exported media in the save's "Audio Files" folder, and copies converted to the
// project bit depth. The export records are re-pointed at the new files; the sources stay as
// they are.

#include <string>
#include <vector>

#include "media/export_support.hpp"
#include "model/records.hpp"

namespace rw {

struct Session;

// Can convert_export convert this record? Online 16- and 24-bit RIFF/WAVE audio files whose
// depth differs from project_bit_depth; other files are used as they are.
bool convertible(const Session& session, const audioliste& record);
// Will the save convert it (convertible, and opt_convert_bit_rate on)?
bool will_be_converted(const Session& session, const audioliste& record);

// Copies the export records' files into the audio folder: all of them with
// opt_copy_audio_to_subfolder, and always those that share a file name with an earlier record
// or, for a Pro Tools target (opt_short_file_names), have a name of 32 or more characters (their
// copies get short names). Offline files, files that will be converted and files already in the
// audio folder are not copied unless their name must change. A video record is not copied but
// points into the audio folder. A copy that fails shows "Cannot copy this file" and ends the
// copying. Returns the files copied or renamed; `outcome`, when given, receives the copies made
// and whether a copy failed.
struct CopyOutcome {
    std::vector<std::string> copies;  // model paths of the files this run made
    bool failed = false;
};
int copy_to_subfolder(Session& session, const std::string& save_base, const ExportHooks& hooks = {},
                      CopyOutcome* outcome = nullptr);

// Converts every online export record whose bit depth differs from project_bit_depth into a
// ".wav" file in the audio folder and re-points it there. A failed conversion is logged and ends
// the conversions. Returns the files converted.
int convert_export(Session& session, const std::string& save_base, const ExportHooks& hooks = {});

// Writes the record's file with `target_bits` samples (16 <-> 24 bits) to `destination`, which
// is first given the extension ".wav" and made free (and then holds the path written). Every
// chunk but fmt and data is copied as it is. On success the record's file_size, bits and
// data_offset describe the new file (its file_path is left to the caller). False when nothing
// was written (logged); nothing of a failed conversion stays on the disk.
bool convert_bit_depth(Session& session, audioliste& record, std::string& destination, int target_bits,
                       const ExportHooks& hooks = {});

}  // namespace rw
