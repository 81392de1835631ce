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
    // Unexpected errors stay quiet until the preferences are next confirmed.
    opt_ShowErrorMessages = false;
}

}  // namespace rw
