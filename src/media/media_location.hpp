#pragma once
// Finding media files that are offline: the relocation pass over media_list, the search of a
// folder and its sub-folders, the interactive search through the open-file dialog, the dummy
// file (DUMMY.WAV) for files that stay missing, and the main-window actions that start them.
//
// State between passes lives in Session::media_location (model/media_location_state.hpp);
// the project reset calls its reset_for_new_project().

#include <cstdint>
#include <functional>
#include <string>

namespace rw {

struct Session;

// One relocation pass over media_list: each offline record is pointed back at its original
// file (or, with opt_use_dummy_audio, at the dummy file), looked for below `folder` once the
// folder search has been used, or -- with `interactive` -- located by the user, and read again.
// `interactive` stands for "the 'show offline files' button has the input focus".
// Callers then run clear_edits and refill the views.
void search_offline_media(Session& session, const std::string& folder, bool interactive = false);

// True when a file with the path's file name lies in `folder` or, with opt_LookInSubFolders or
// `forced`, in a folder below it (depth first, folders whose name starts with "." left out);
// `path` then names that file. A find below `folder` also sets last_found_folder. Always false
// while dummy audio is in use. `path` is unchanged when nothing is found.
bool find_in_folder(Session& session, const std::string& folder, std::string& path, bool forced);

// Lets the user point at a missing file: the two questions (each once per project), then the
// last folder a file was found in, then the open-file dialog. `offline` becomes 1 when the user
// cancels (which also requests a break, ending the pass) and 0 when a file was chosen.
void locate_interactively(Session& session, std::string& path, uint8_t& offline);

// What a Load resets besides the project: the two questions asked and the last folder a file
// was found in (folder_search_mode stays), and the media look-up index. Call it right after
// reset_project.
void reset_media_location(Session& session);

// The folder of the loaded list file, with its trailing backslash ("D:\Lists\").
std::string list_file_folder(const Session& session);

// --- Main window, File view page ---

// Captions and hints of the controls.
inline constexpr const char* kFolderSearchCaption = "show folder for offline files ";
inline constexpr const char* kFolderSearchHint = "show the path of all offline files";
inline constexpr const char* kOfflineSearchCaption = "show offline files";
inline constexpr const char* kOfflineSearchHint = "show the path of offline files separatly for each over";
inline constexpr const char* kSubFoldersCaption = "look in sub folders";
inline constexpr const char* kSubFoldersHint = "look for offline files also in subfolders";
inline constexpr const char* kUseDummyAudioCaption = "use Dummy audio for offline files";

// What the window does around a search.
struct OfflineSearchView {
    std::function<void(bool)> set_busy;                 // the window's `busy` flag (pages locked)
    std::function<void()> refill_views;                 // fill the views again (clears `busy`)
    std::function<void(bool)> enable_search_buttons;    // the two search buttons
};

// The two buttons are enabled while a record of media_list is offline and dummy audio is off.
bool offline_search_enabled(const Session& session);

// "show folder for offline files ": asks whether to search the list file's folder, else lets the
// user choose one, then runs a folder-based pass. False when the user cancelled the chooser.
bool show_folder_for_offline_files(Session& session, const OfflineSearchView& view);

// "show offline files": a pass in which each offline file is located interactively.
void show_offline_files(Session& session, const OfflineSearchView& view);

// The preferences check box "use Dummy audio for offline files" was clicked: reads the
// project's media again with or without the dummy file.
void use_dummy_audio_changed(Session& session, bool checked);

}  // namespace rw
