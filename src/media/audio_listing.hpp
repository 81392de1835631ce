#pragma once
// What the Audio File Splitter and the BWF Viewer share: the walk over a folder's audio files,
// the texts of their Size and ID columns, and the rates at which a media record's times are held.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace rw {

struct Session;

// ".WAV", ".BWF", or an extension that begins with ".AIF" (letters of any case).
bool is_listed_audio_name(std::string_view file_name);

// The audio files of a folder (model path) in listing order: sorted by name within a folder, a
// sub folder's files where the sub folder is met when `sub_folders` is set. A folder reached
// again through a link is entered once only.
struct AudioFolder {
    std::vector<std::string> files;  // model paths
    // Names below the folder that are not valid UTF-8 (host paths): not listed.
    std::vector<std::string> unrepresentable;
    // Audio names that are pipes, devices or sockets (model paths): not listed, never opened.
    std::vector<std::string> not_files;
    std::string error;               // why the folder could not be listed; empty when it was
};
AudioFolder list_audio_folder(Session& session, const std::string& folder, bool sub_folders);

// list_audio_folder for a window or command: an error is shown in a message box ("Attention")
// and each name that cannot be held is logged. The files found; nullopt after an error.
std::optional<std::vector<std::string>> audio_files_to_list(Session& session, const std::string& folder,
                                                            bool sub_folders);

// The folder chooser with its prompt, starting at `folder` (a model path; the chooser starts with
// nothing preselected when it is empty or has no host path). On OK `folder` becomes the chosen
// folder, always ending in "\\"; false on Cancel, when `folder` only gains the trailing "\\". A
// folder outside every mapped volume, or with a name that is not valid UTF-8, is refused with a
// message and counts as a Cancel.
bool choose_model_folder(Session& session, const std::string& prompt, std::string& folder);

// "512 kB" below 1 MiB (whole units of 1024 bytes), else "3 MB" (whole units of 1024 × 1024).
std::string size_column_text(int64_t bytes);

// Bytes in whole MB (1024 × 1024), for "complete Media size: ".
int64_t whole_megabytes(int64_t bytes);

// The running number padded with zeros to `width` digits: 7 at width 3 is "007".
std::string zero_padded(int64_t number, int width);
// The digits of a count (1 for 0 to 9, 3 for 120).
int digit_count(int64_t number);

// The sample rate at which the header reader left a record's time_reference: the project's rate
// when a project rate is set (the reader converts to it), else the file's own rate.
int32_t time_reference_rate(const Session& session, const audioliste& record);

// The Lenght and Time stamp columns: timecode of `length` at the file's own rate and of
// `time_reference` at the rate it is held at.
std::string length_timecode(const Session& session, const audioliste& record);
std::string time_stamp_timecode(const Session& session, const audioliste& record);

}  // namespace rw
