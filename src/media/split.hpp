#pragma once
// Interleaved multichannel WAV/BWF files into mono BWF files, one per channel: for a save that
// asks for mono files (split_export) and for the Audio File Splitter (split_to_mono).
//
// Every output is a mono BWF: a 36-byte RIFF/fmt header, then the source's chunks in their order
// with the samples of its channel, a bext chunk whose description lines and OriginatorReference
// name the channel, and a new iXML chunk right after the bext. Samples are copied as they are, or
// converted between 16 and 24 bits when the save converts to the project bit depth.

#include <string>
#include <vector>

#include "media/export_support.hpp"
#include "model/records.hpp"

namespace rw {

struct Session;

// Splits the record's file into mono files named destination_base + the source's extension,
// then base#1, base#2 ... (free names), whose paths go to `produced_files` in channel order.
// Returns the channel count, or 0 when nothing was written: the file is not a usable RIFF/WAVE
// file, the volume has too little room, a write failed or a break was requested. Nothing of a
// failed split stays on the disk, and the source is only read.
//
// On success the record describes the first output: channels 1, multichannel 0, file_size and
// length of the first output, bits the project bit depth when the samples were converted.
// The record's file_path is left to the caller.
int split_to_mono(Session& session, audioliste& record, const std::string& destination_base,
                  std::vector<std::string>& produced_files, const ExportHooks& hooks = {});

// Replaces every multichannel audio record of export_media_list by mono files in the save's
// "Audio Files" folder: the record takes the first channel's file, and each further channel gets
// a record appended to the list, chained through next_channel_file_index. Creates the project
// folders and moves save_file_name into the first. Returns the number of files split.
int split_export(Session& session, const std::string& save_base, const std::string& chosen_file,
                 const ExportHooks& hooks = {});

// The bext Description of channel `channel` (1-based) of a split file: the record's metadata as
// "dKEY=value" lines ended by CR LF, cut to 256 bytes and padded with zero bytes.
std::string split_bext_description(const audioliste& record, int channel);

// The iXML text written for channel `channel` (1-based), before its pad byte.
std::string split_ixml_text(const audioliste& record, int channel);

// The n-th (1-based) of the names in channel_names ("Boom~Lav1~Lav2~"); empty past the last.
std::string channel_name(const audioliste& record, int channel);

}  // namespace rw
