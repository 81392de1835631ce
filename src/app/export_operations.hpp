#pragma once
// The audio files a save produces before its writer runs: consolidated fades, mono files split from
// multichannel files, copies in the project folder, files converted to the project bit depth, and
// renamed files. The save frame calls these at their steps.

#include <string>

namespace rw {

struct Session;

class ExportOperations {
public:
    explicit ExportOperations(Session& session) : session_(session) {}

    // Clips with fades longer than themselves get one consolidated file.
    void consolidate_fades(const std::string& save_base, const std::string& chosen_file);
    // Split (with split_multichannel_tracks), copy and convert as the options ask.
    void produce_audio(const std::string& save_base, const std::string& chosen_file);
    // Renaming after the user agreed to it.
    void rename_files();
    // Files split, copied, shortened or converted by this save.
    int files_produced() const { return files_produced_; }

private:
    Session& session_;
    int files_produced_ = 0;
};

}  // namespace rw
