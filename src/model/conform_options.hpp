#pragma once
// The options of the Media Conforming dialog, named after its controls. The dialog (and the
// command line) edits them; the matching reads them when it runs. They live as long as the
// session, so a second opening of the dialog shows what the first one left.

#include <cstdint>
#include <string>

namespace rw {

// " Current EDL audio reference: "
enum class ConformEdlRef { file_name, bwf_tape, timecode };          // EDL_RCN_FILENAME, EDL_RCN_BWF_TAPE, EDL_RCN_TC
// " Matching Media Reference: "
enum class ConformMediaRef { file_name, bwf_tape, bwf_tag, timecode };  // MEDIA_RCN_FILENAME, _BWF_TAPE, _BWF_TAG, _TC
// How a file name is cut into take and track: the four order radios of each side.
enum class NameOrder { first_take, first_track, last_take, last_track };  // *_FIRST_TAKE, *_FIRST_TRACK, *_LAST_TAKE, *_LAST_TRACK

struct ConformOptions {
    bool RECON_TC = true;                    // "EDL use BWF Timestamp"; off: RECON_ABS "EDL use ABSolute time of Media"
    std::string expandtracks = "0";          // "expand to Tracks:"
    bool RECON_ALL_FOUND_TRACKS = true;      // "use all located tracks"
    bool RECON_USE_MONOFILES = false;        // "use only mono files"
    bool IgnoreFileNamesInEDL = false;       // "use unknow files too"
    bool RCN_IGNORE_TC = false;              // "ignore Media Timecode"
    bool SetDummyToOfflineFiles = false;     // "set dummy to offline files"
    bool BRoll_Rename = true;                // "rename B-Rolls signed:"
    std::string BRollSign = "B";             // one character
    ConformEdlRef edl_ref = ConformEdlRef::file_name;
    NameOrder edl_order = NameOrder::first_take;
    std::string SPLITSIGN_EDL = "_-";        // at most 3 characters
    ConformMediaRef media_ref = ConformMediaRef::file_name;
    NameOrder media_order = NameOrder::first_take;
    std::string SPLITSIGN_MEDIA = "_-";      // at most 3 characters
    bool ConformAlsoInSubFolders = true;     // "look in sub folders"
    bool RECON_IGNORE_EDL_TRACKNAME = false; // "ignore Track Names etc."
    bool USE_SECOND_SPLITSIGN = false;       // "use second split signs"
    bool RECON_ReplaceFiles = false;         // "Replace Files"
    bool RECON_UseBWFChannelName = false;    // "use BWF Channel Name"
    bool PossibleTakes = false;              // "check all possible Takes"
};

}  // namespace rw
