#pragma once
// What the command frames leave for the main window besides the project: the captions, the page
// shown, the input files of the project. The desktop program displays it; the command line prints
// what it needs.

#include <string>
#include <vector>

#include "app/views.hpp"

namespace rw {

struct Session;

struct WindowState {
    std::string caption = "Reelwrangler Version 6";  // the main window's caption
    std::string application_title = "Reelwrangler";
};

struct App {
    explicit App(Session& session) : session(session) {}
    Session& session;
    WindowState window;
    ProjectViews views;
    // Every list file read into the project since the last Load: no save may write over them.
    std::vector<std::string> input_files;
};

}  // namespace rw
