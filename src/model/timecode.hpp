#pragma once
// Sample counts and timecode text. Every time in the project is a signed 64-bit count of samples
// at the project sample rate; timecode text is "hh:mm:ss:ff", optionally followed by a separator
// and a sample remainder.

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {

struct Project;
struct Session;

// The project sample rates the readers accept (pulled rates included, used unchanged).
bool is_project_sample_rate(int32_t rate);
// The rates the rate chooser offers.
bool is_offered_sample_rate(int32_t rate);

// "hh:mm:ss:ff[?rrrr]" -> samples at the project rates. Fields past their range are clamped with a
// status text; unknown rates give 0 unless the session is tolerant (then 25 fps and 44100 Hz).
// Sets samples_per_frame.
int64_t parse_timecode(Session& session, std::string_view text);
// The same at the given rates (a rate of 0 means 44100, a frame rate of 0 means 25), for a time
// held at a media file's own rate; samples_per_frame is left as it is.
int64_t parse_timecode_at(Session& session, std::string_view text, int32_t rate, int32_t fps);

// Samples -> "hh:mm:ss:ff" (short) or "hh<f>mm<f>ss<f>ff<s>rrrr" (long, with the project's
// separators). Rate 0 means 44100; the frame rate is the project's, 25 when it is unknown.
// Hours are not wrapped at 24.
std::string format_timecode(const Project& project, bool long_form, int32_t rate, int64_t samples);
// The short form at the project rate, as every view shows a project time.
std::string format_timecode(const Project& project, int64_t samples);

// rate × ms / 1000, rounded to the nearest integer (halves away from zero).
int64_t ms_to_samples(int32_t rate, double ms);
// samples × 1000 / rate with 4 decimals, right-aligned in 9 characters.
std::string samples_to_ms_text(int32_t rate, int64_t samples);

// What the Info page's offset controls show after an offset or session-start entry.
struct OffsetDisplay {
    std::string project_start;   // label "Project start:"
    std::string project_end;     // label "Project end:"
    std::string offset_edit;     // edit ProjectOffset: |project_offset|
    std::string session_start;   // edit SessionStart
    std::string sign;            // label VorzeichenOffset: "+" or "-"
};

// The display of the current offset without changing it.
OffsetDisplay offset_display(Session& session);
// The ProjectOffset edit changed or was left. A refused offset is reported with a message box
// titled "ERROR" and the previous offset stays.
OffsetDisplay enter_project_offset(Session& session, std::string_view edit_text);
// A minus or plus key in the ProjectOffset edit ('-' or '+'): flips the sign, then enters the text.
OffsetDisplay project_offset_sign_key(Session& session, char key, std::string_view edit_text);
// The SessionStart edit was left or Enter pressed: the offset that makes the project start there.
OffsetDisplay enter_session_start(Session& session, std::string_view edit_text);

// The rates the rate chooser offers.
bool is_offered_frame_rate(int32_t fps);

// Asks for the rates the file does not carry. The chooser is shown only when `frame_rate` is 0 and
// `sample_rate` is 0 or an offered rate; with `ask_sample_rate` false the sample-rate group is
// hidden (caption "Select framerate:"). OK sets the project rates; returns false on Cancel.
bool ask_rates(Session& session, int32_t frame_rate, int32_t sample_rate, bool ask_sample_rate = true);

}  // namespace rw
