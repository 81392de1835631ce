#pragma once
// What the offline-media search remembers between passes (media/media_location.hpp).

#include <string>

namespace rw {

struct MediaLocationState {
    // Set the first time the user runs the folder search; from then on every relocation pass
    // also looks in the given folder. Stays on for the rest of the run.
    bool folder_search_mode = false;
    // Model path of the folder in which the last file was found; the interactive search
    // looks there first.
    std::string last_found_folder;
    // Each of the two questions of the interactive search is asked once per project.
    bool offline_question_asked = false;
    bool dummy_question_asked = false;

    // What the project reset clears (folder_search_mode stays; rescan_mode and
    // opt_use_dummy_audio are cleared by the reset itself).
    void reset_for_new_project() {
        last_found_folder.clear();
        offline_question_asked = false;
        dummy_question_asked = false;
    }
};

}  // namespace rw
