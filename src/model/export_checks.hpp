#pragma once
// What a save is about to export, counted before the list is written: the properties a target
// workstation may not accept, turned into one warning text. The wording is that of the strictest
// target, Pro Tools 5; three of the checks apply only when the target is Pro Tools
// (opt_short_file_names).

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {

struct Session;

struct ExportCheckCounts {
    int32_t files = 0;                   // records of export_media_list
    int32_t long_names = 0;              // file name (without folder) of 32 or more characters
    int32_t multichannel = 0;            // `multichannel` set
    int32_t more_than_two_channels = 0;
    int32_t other_bit_depth = 0;         // bits differ from project_bit_depth
    int32_t video = 0;                   // media_type "VIDEO"
    int32_t doubled_names = 0;           // file name shared (case-sensitively) with another file
    int32_t gain_over_6 = 0;             // clips of selected tracks above 6 dB, at most 12 dB
    int32_t gain_over_12 = 0;            // clips of selected tracks above 12 dB
};

struct ExportCheckResult {
    std::string text;  // the warning; empty when there is nothing to warn about
    ExportCheckCounts counts;
};

// Counts over export_media_list and the clips of the selected tracks and builds the warning.
// `select_bit_rate` is the text of the main window's bit-depth box (SelectBitRate), quoted in the
// bit-depth line. Changes nothing in the session.
ExportCheckResult export_checks(const Session& session, std::string_view select_bit_rate);

}  // namespace rw
