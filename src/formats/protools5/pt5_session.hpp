#pragma once
// The Pro Tools 5 session (".pt5"): a Macintosh resource file (pt5_resource_file.hpp) whose
// resources hold the rates, the audio files, the regions, the fades, one play list per track,
// the track settings, the automation and the markers (pt5_resources.hpp).
//
// The reader loads a session into a reset project; the writer writes the selected tracks of the
// project as a session into a folder of its own, with, for Mac OS users, the AppleDouble
// companion file "._" + name and a ZIP archive that holds both.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "model/text_output.hpp"

namespace rw {

struct Session;
struct ListFile;

// ---- Reader -----------------------------------------------------------------------------------

// Loads the session into the project the frame has just reset. False when the file was refused:
// not a resource file at all ("not a Pro Tools 5 session (resource file expected)", checked
// before anything is read), or a bit depth, sample rate or frame rate the format does not know
// (the load then ends with what was read so far). Missing resource types are named in the
// status bar and the rest is read.
bool load_protools5_session(Session& session, std::string_view bytes);

// Refuses a file that is not a resource file at all, with the message above (the Load frame
// asks before it resets the project, so that the old project stays). True when it is one.
bool check_protools5_file(Session& session, std::string_view bytes);

// The message of a file that is not a resource file; `why` names what is wrong.
std::string pt5_not_a_session_text(const std::string& why);

// ---- Writer -----------------------------------------------------------------------------------

// The sample rates a session may have, and the frame-rate code of a frame rate (nullopt for a
// rate the format cannot code).
bool is_pt5_sample_rate(int64_t rate);
std::optional<uint16_t> pt5_frame_code(int32_t frame_rate);

// Checks the rates before anything is written: a sample rate outside the list is refused
// ("force Samplerate.\r\n"); a frame rate other than 24, 25 or 30 fps asks "no supported
// Framerate!..." and, on Yes, sets the project to 25 fps. Returns the frame code, or nullopt
// when the save ends.
std::optional<uint16_t> check_pt5_rates(Session& session);

// Writes the session of the selected tracks into `out`, changing the model as the format needs
// (names cleaned, crossfades normalised, fades clamped, automatic fades). Reads
// export_media_list (built by the frame) and the gain reductions. Refuses (false, `out`
// untouched) when the rates fail check_pt5_rates or when the project outgrows the format's
// fields (more than 65 535 regions or fades, or so many tracks that the map overflows).
bool write_protools5_session(Session& session, ByteSink& out);

// The last step of the save command after the frame's checks and audio operations: the rates,
// the session folder (the chosen path without its extension), the session file in it, and with
// opt_MacOSX_Output_Generate the companion file and the ZIP archive. save_file_name becomes the
// session file's path. False when the save was refused or ended (the reason was given).
bool save_protools5_list(Session& session, const std::string& model_path);

// The frame's steps that only the Pro Tools save has: the "Project too long!" question before
// anything else (false: the command ends), and the presets of the options step.
bool confirm_pt5_project_length(Session& session);
void preset_pt5_save_options(Session& session, int32_t multichannel_files, int32_t other_bit_depth_files);

// ---- Registry adapters -------------------------------------------------------------------------

bool load_protools5_list(Session& session, const ListFile& file);
// Does the file begin like a resource file (data area at 256, map inside the file)?
bool looks_like_protools5_session(std::string_view bytes);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo protools5_format();

}  // namespace rw
