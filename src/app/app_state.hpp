#pragma once
// What the command frames leave for the main window besides the project: the captions, the page
// shown, the input files of the project. The desktop program displays it; the command line prints
// what it needs.

#include <optional>
#include <string>
#include <vector>

#include "app/views.hpp"

namespace rw {

class StoredSettingsKept;

struct Session;

struct WindowState {
    std::string caption = "Reelwrangler Version 6";  // the main window's caption
    std::string application_title = "Reelwrangler";
};

// What the command line decides for a save that the desktop program asks about.
struct SaveChoices {
    // Clips of offline media stay in the list (as if "Export only used files" were off), unasked.
    bool keep_offline = false;
    // A save that would leave every clip of the selected tracks out is refused before any file is written.
    bool refuse_empty = false;
};

// The files a caller gives a command (host paths). The command line, batch and the tests have
// them; a file that is not given is asked for through the Host's file dialog, as the desktop
// program does.
struct CommandFiles {
    // What the command reads: the list(s) of a Load or Import (a Load of several CMX lists takes
    // the first and imports the others), the VIP the markers are written into.
    std::vector<std::string> inputs;
    // What the command writes.
    std::optional<std::string> output;
};

struct App {
    explicit App(Session& session) : session(session) {}
    Session& session;
    WindowState window;
    ProjectViews views;
    // Every list file read into the project since the last Load: no save may write over them.
    std::vector<std::string> input_files;
    SaveChoices save_choices;
    // The stored settings of the command that runs (set while one does).
    StoredSettingsKept* settings_kept = nullptr;
};

}  // namespace rw
