#pragma once
// Every preference of the program with its default. The names are the settings value names
// behind "opt_"; the settings file stores them under those value names (app/settings.*).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/conform_options.hpp"

namespace rw {

struct Options {
    // Stored in the settings file, in the order of the settings table.
    std::string opt_source_path;            // "source_path": folder of the last list file opened
    std::string program_path;               // "program_path": the folder current at start-up
    bool opt_cmx_set_marker = true;         // "cmx_set_marker"
    bool opt_cmx_set_audioclip = true;      // "cmx_set_audioclip"
    bool opt_cmx_set_origin_audio = true;   // "cmx_set_origin_audio"
    bool opt_cmx_set_useSourcetable = true; // "cmx_set_useSourcetable"
    bool opt_cmx_useClipnamesAsFilenames = true;  // "cmx_useClipnamesAsFilenames"
    bool opt_OPENTL_useTrackExtension = true;     // "OPENTL_useTrackExtension"
    bool opt_markertoclip = false;          // "markertoclip"
    bool opt_read_nuendo_marker = true;     // "read_nuendo_marker"
    bool opt_set_nuendo_marker = true;      // "set_nuendo_marker"
    bool opt_WriteSadieAutomation = true;   // "WriteSadieAutomation"
    bool opt_AES_PFAD_STEINBERG_CONFORM = true;  // "AES_PFAD_STEINBERG_CONFORM"
    bool opt_AES_UseTapeName = true;        // "AES_UseTapeName"
    bool opt_AES_USE_AUDIOTIMESTAMP = true; // "AES_USE_AUDIOTIMESTAMP"
    bool opt_VIP_ReadRangeAsCycleMarker = true;  // "VIP_ReadRangeAsCycleMarker"
    bool opt_autofade = true;               // "autofade"
    bool opt_be_tolerant = true;            // "be_tolerant"
    bool opt_edit_clear = true;             // "edit_clear"
    bool opt_prefix_import = false;         // "prefix_import"
    bool opt_FillEmptyClipNames = false;    // "FillEmptyClipNames"
    bool opt_AddFileNameToClipName = false; // "AddFileNameToClipName"
    bool opt_RemoveNotUsedFiles = true;     // "RemoveNotUsedFiles"
    bool opt_export_Only_Used_Files = true; // "export_Only_Used_Files"
    bool opt_export_import_marker = true;   // "export_import_marker"
    bool opt_export_load_marker = true;     // "export_load_marker"
    bool opt_ExportCycleMarker = false;     // "ExportCycleMarker"
    bool opt_setlockclip = false;           // "setlockclip"
    bool opt_LookInSubFolders = true;       // "LookInSubFolders"
    int32_t opt_autofadetime = 10;          // "autofadetime", ms
    int32_t opt_autofadekurve = 100;        // "autofadekurve": 100, 0 or -100
    bool opt_UTF_DECODE = true;             // "UTF_DECODE"
    bool opt_MacOSX_Output_Generate = true; // "MacOSX_Output_Generate"
    bool opt_CMX_SAVE_WITH_BWFTC = true;    // "CMX_SAVE_WITH_BWFTC"
    bool opt_CMX_SAVE_Use_Filenames = true; // "CMX_SAVE_Use_Filenames"
    bool opt_CMX_SAVE_Remove_Overlaps = true;  // "CMX_SAVE_Remove_Overlaps"
    bool opt_ShowErrorMessages = false;     // "ShowErrorMessages"
    std::string opt_CSV_sign = ";";         // "CSV_sign": only the first character is used
    // Host folders of the drive letters ("D:=/mnt/projects;E:=/media/rec|Rec"); Z:=/ is implied.
    std::string opt_volume_map;             // "volume_map"

    // Save options kept per project: the project reset restores them.
    bool opt_copy_audio_to_subfolder = false;
    bool opt_split_stereo = false;
    bool opt_rename_active = false;
    int32_t rename_mode = 1;                // 1 clip name, 2 clip+file, 3 file+clip, 4 new name
    std::string new_audio_file_name;        // the new-file-name edit of the preferences dialog
    bool opt_convert_bit_rate = false;
    bool opt_use_dummy_audio = false;
    bool opt_save_automation = true;
    bool opt_clip_gain_as_automation = false;
    bool opt_cycle_marker_to_clips = true;

    // The Media Conforming dialog's controls; `opt_conform_mono_only` follows RECON_USE_MONOFILES
    // on every click and is what the folder scan and the Viewer CSV reader look at.
    ConformOptions conform;
    bool opt_conform_mono_only = false;

    // Not stored.
    bool save_as_version15 = false;         // SaveAsVersion15: Samplitude EDL written as version 1.5
    int32_t opt_change_extension = 0;       // 0 no change, 1 WAV to BWF, 2 BWF to WAV
    bool opt_short_file_names = false;      // the target is Pro Tools (set around its save)
    int32_t clip_gain_reduce_position = 0;  // trackbar ClipGainReduce, dB
    int32_t automation_gain_reduce_position = 0;  // trackbar AutomationGainReduce, dB

    char csv_separator() const { return opt_CSV_sign.empty() ? ';' : opt_CSV_sign[0]; }
    // ".trk" when track files get the extension, else empty.
    std::string opentl_track_ext() const { return opt_OPENTL_useTrackExtension ? ".trk" : ""; }

    // What the project reset restores of the save options.
    void reset_project_save_options();

    // An option a command switches for its own run (the CMX save clears what a CMX list cannot
    // use); the command puts back every one when it ends, however it ends.
    void set_for_run(bool Options::*option, bool value);
    void restore_run_options();

private:
    std::vector<std::pair<bool Options::*, bool>> run_options_;  // the options set for the run, with their values before
};

}  // namespace rw
