/*
 * Restores the per-project save options to their declared defaults, and keeps a stack of options
 * switched for one command that is undone in reverse.
 */
#include "model/options.hpp"

namespace rw {

void Options::reset_project_save_options() {
    opt_copy_audio_to_subfolder = false;
    opt_split_stereo = false;
    opt_rename_active = false;
    rename_mode = 1;
    new_audio_file_name.clear();
    opt_convert_bit_rate = false;
    opt_use_dummy_audio = false;
    opt_save_automation = true;
    opt_clip_gain_as_automation = false;
    opt_cycle_marker_to_clips = true;
    opt_change_extension = 0;
}

// Each call pushes the old value, even for an option already set in this run.
void Options::set_for_run(bool Options::*option, bool value) {
    run_options_.emplace_back(option, this->*option);
    this->*option = value;
}

void Options::restore_run_options() {
    // Last first, so that an option set twice gets its first value back.
    for (auto it = run_options_.rbegin(); it != run_options_.rend(); ++it) this->*(it->first) = it->second;
    run_options_.clear();
}

}  // namespace rw
