#pragma once
// The Media Conforming dialog without its window: the state of every control (the options in
// Session::options.conform, enabled flags, the example labels) and what each click does. The
// desktop dialog shows this state and forwards its clicks here; the command line and the tests
// drive it directly, so both follow the same rules.

#include <array>
#include <cstdint>
#include <string>

#include "model/conform_options.hpp"

namespace rw {

struct Session;

// The dialog's texts.
inline constexpr const char* kConformCaption = "Media Conforming";
inline constexpr const char* kConformSteps = "1. set the options, 2. show the audio files, 3. apply!";
inline constexpr const char* kConformHelpIdle = "move mouse over controls for help text...";

// The items of "Presets:" in list order.
inline constexpr std::array<const char*, 10> kConformPresets = {
    "CMX, TC, Tape, Mono Files",
    "CMX, TC, Location",
    "EDL, AbsT, FileName, DAW",
    "EDL, AbsT, FileName,  HDR",
    "EDL, AbsT, online MediaTC, DAW",
    "EDL, AbsT, online MediaTC, HDR",
    "CMX or EDL, force FileNames, replace with MultiTrackFiles",
    "EDL, force FileNames, replace with Mono Mob Files by AVID",
    "CMX, TC, BWF Tape, replace with Mono Files splitted by Reelwrangler",
    "CMX, TC, BWF Tape, replace with Mono Files created by AATONs Cantar incl MS-Files",
};

class ConformControls {
public:
    explicit ConformControls(Session& session);

    ConformOptions& options() { return opts_; }
    const ConformOptions& options() const { return opts_; }

    // Enabled states that the clicks change.
    bool edl_order_enabled = true;       // the four EDL order radios
    bool splitsign_edl_enabled = true;   // SPLITSIGN_EDL
    bool media_order_enabled = true;     // the four media order radios
    bool splitsign_media_enabled = true; // SPLITSIGN_MEDIA
    bool expandtracks_enabled = false;   // "expand to Tracks:"
    bool all_found_tracks_enabled = true;// "use all located tracks"
    // The two example labels after ":Example:".
    std::string example_edl_name, example_media_name;

    // Clicks.
    void set_edl_ref(ConformEdlRef ref);
    void set_media_ref(ConformMediaRef ref);
    void set_edl_order(NameOrder order);
    void set_media_order(NameOrder order);
    void set_splitsign_edl(const std::string& text);    // at most 3 characters are kept
    void set_splitsign_media(const std::string& text);
    void set_second_splitsign(bool checked);
    void set_ignore_edl_trackname(bool checked);
    void set_use_bwf_channel_name(bool checked);
    void set_possible_takes(bool checked);
    void set_all_found_tracks(bool checked);
    void set_replace_files(bool checked);
    void set_use_monofiles(bool checked);
    void set_time_mode(bool recon_tc);                  // RECON_TC, else RECON_ABS
    // "expand to Tracks:" typed into; entering and leaving the edit take it as conform_max_tracks.
    void set_expandtracks(const std::string& text);
    void expandtracks_entered_or_left();
    // Choosing item `n` of "Presets:"; false for a number that is no item.
    bool apply_preset(int n);
    void update_name_examples();

    // Brings the enabled states and the mirrors in line with the stored options (after the
    // options were read or set by name).
    void sync_from_options();

private:
    void all_found_or_replace_overwrite(const std::string& text);
    Session& session_;
    ConformOptions& opts_;
};

// Reads "expand to Tracks:" as a whole number (0 when it is none).
int32_t expandtracks_number(const std::string& text);

// Sets one conform option by its control name (RECON_TC, SPLITSIGN_EDL, EDL_RCN_TC, MEDIA_LAST_TRACK
// ...) through the controls, as a click would. Empty on success, else what is wrong.
std::string set_conform_option(ConformControls& controls, const std::string& name, const std::string& value);
// True when `name` is the control name of a conforming option (without regard to case).
bool is_conform_option_name(const std::string& name);
// Every option as NAME=VALUE pairs separated by ';' (the form set_conform_options reads).
std::string conform_options_text(const ConformOptions& options);
// Reads such a text through the controls, as clicks. Empty on success, else the first problem.
std::string set_conform_options(ConformControls& controls, const std::string& text);
// Reads such a text straight into the options (the settings file at start-up); what it does not
// know is skipped. The dialog brings its enabled states in line when it is next shown.
void load_conform_options(ConformOptions& options, const std::string& text);

}  // namespace rw
