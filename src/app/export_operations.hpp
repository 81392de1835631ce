#pragma once
// The audio files a save produces before its writer runs: consolidated fades, mono files split from
// multichannel files, copies in the project folder, files converted to the project bit depth, and
// renamed files. The save frame calls these at their steps; the work itself is in media/.

#include <string>
#include <vector>

#include "media/export_support.hpp"

namespace rw {

struct Session;

class ExportOperations {
public:
    explicit ExportOperations(Session& session, ExportHooks hooks = {}) : session_(session), hooks_(std::move(hooks)) {}

    // Clips with fades at least as long as themselves get one consolidated file.
    void consolidate_fades(const std::string& save_base, const std::string& chosen_file);
    // Split (then one mono track per channel), copy and convert as the options ask. False when a
    // copy failed (it has said why): the save cannot go on with the files it promised.
    bool produce_audio(const std::string& save_base, const std::string& chosen_file);
    // Takes back what produce_audio made for a save that does not complete: the copies, and the
    // project and "Audio Files" folders it made when they are left empty.
    void undo_produced_audio();
    // Renaming after the user agreed to it.
    void rename_files();
    // Files split, copied, shortened or converted by this save.
    int files_produced() const { return files_produced_; }

private:
    void split_channel_tracks();

    Session& session_;
    ExportHooks hooks_;
    int files_produced_ = 0;
    std::vector<std::string> copies_;
    std::vector<std::string> folders_made_;  // innermost first
};

}  // namespace rw
