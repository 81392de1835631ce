#pragma once
// Sample counts and timecode text. Every time in the project is a signed 64-bit count of samples
// at the project sample rate; timecode text is "hh:mm:ss:ff", optionally followed by a separator
// and a sample remainder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct Project;
struct Session;

// The project sample rates the readers accept (pulled rates included, used unchanged).
bool is_project_sample_rate(int32_t rate);
// The rates the rate chooser offers.
bool is_offered_sample_rate(int32_t rate);

// The rates a timecode is read at. A rate of 0 stands for 44100 Hz, a frame rate of 0 for 25 fps.
struct TimeBase {
    int32_t sample_rate = 0;
    int32_t frame_rate = 0;
    int64_t samples_per_second() const { return sample_rate > 0 ? sample_rate : 44100; }
    int64_t frames_per_second() const { return frame_rate > 0 ? frame_rate : 25; }
    // Whole samples of one frame (the rest of the division is dropped).
    int64_t samples_per_frame() const { return samples_per_second() / frames_per_second(); }
};

// The project's time base for its timecodes: none while a rate is unknown, unless `tolerant`
// (then 25 fps and 44100 Hz stand in for the unknown ones).
std::optional<TimeBase> project_time_base(const Project& project, bool tolerant);

// A timecode read from text: its samples and the fields that were past their range.
struct TimecodeReading {
    int64_t samples = 0;
    bool minutes_clamped = false;
    bool seconds_clamped = false;
    bool frames_clamped = false;
};

// "hh:mm:ss:ff[?rrrr]" -> samples at `base`. The separators are not looked at; minutes and
// seconds past 59 and frames past the last of a second are clamped (and said so in the result).
TimecodeReading parse_timecode(std::string_view text, TimeBase base);
// The status texts of what a reading clamped, in field order ("value of minutes to high!" ...).
std::vector<std::string_view> clamp_notes(const TimecodeReading& reading);

// parse_timecode with the clamp notes shown in the session's status line.
int64_t read_timecode(Session& session, std::string_view text, TimeBase base);
// The same at the project's rates: 0 while a rate is unknown and the session is not tolerant.
int64_t read_project_timecode(Session& session, std::string_view text);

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

// The rates the rate chooser offers.
bool is_offered_frame_rate(int32_t fps);

}  // namespace rw
