/*
 * Converts between sample counts and timecode text and checks rates against fixed tables.
 * parse_timecode reads fixed-width fields, clamps the ones out of range and records each clamp.
 * read_timecode shows those clamps as status text, and read_project_timecode first takes the
 * project's time base. format_timecode divides a count back into fields, and the ms helpers
 * convert at a given rate.
 */
#include "model/timecode.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/session.hpp"

namespace rw {
namespace {

constexpr int32_t project_rates[] = {44056, 44100, 44144, 47952, 48000, 48048,
                                     88111, 88200, 88288, 95904, 96000, 96096};
constexpr int32_t offered_rates[] = {32000, 44100, 48000, 64000, 88200, 96000, 176000, 192000};
constexpr int32_t offered_frame_rates[] = {24, 25, 30};

// The number in a fixed-width field of the text: leading blanks, an optional sign and the digits
// that follow. Characters past the end of the text count as missing; a field without digits is 0.
int64_t field_number(std::string_view text, size_t pos, size_t width) {
    // A field that starts past the end reads 0; one cut short by the end reads from the part that
    // is there, so "12:3" gives minutes 3.
    if (pos >= text.size()) return 0;
    std::string_view f = text.substr(pos, width);
    size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    bool negative = false;
    if (i < f.size() && (f[i] == '-' || f[i] == '+')) negative = f[i++] == '-';
    int64_t v = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) v = v * 10 + (f[i] - '0');
    return negative ? -v : v;
}

std::string two_digits(int64_t v) {
    char buf[24];
    // Only 0 to 9 get a leading zero: 100 hours prints as "100" and -5 as "-5".
    std::snprintf(buf, sizeof buf, v >= 0 && v < 10 ? "0%lld" : "%lld", static_cast<long long>(v));
    return buf;
}

}  // namespace

bool is_project_sample_rate(int32_t rate) {
    for (int32_t r : project_rates)
        if (r == rate) return true;
    return false;
}

bool is_offered_sample_rate(int32_t rate) {
    for (int32_t r : offered_rates)
        if (r == rate) return true;
    return false;
}

bool is_offered_frame_rate(int32_t fps) {
    for (int32_t f : offered_frame_rates)
        if (f == fps) return true;
    return false;
}

std::optional<TimeBase> project_time_base(const Project& project, bool tolerant) {
    TimeBase base{project.project_sample_rate, project.project_frame_rate};
    // Without tolerance, a zero rate gives no base. With tolerance, only the unknown rates are
    // filled, so 48000 Hz and 0 fps become 48000 Hz at 25 fps.
    if (base.frame_rate == 0 || base.sample_rate == 0) {
        if (!tolerant) return std::nullopt;
        if (base.frame_rate == 0) base.frame_rate = 25;
        if (base.sample_rate == 0) base.sample_rate = 44100;
    }
    return base;
}

TimecodeReading parse_timecode(std::string_view text, TimeBase base) {
    const int64_t fps = base.frames_per_second();
    TimecodeReading r;
    const int64_t hours = field_number(text, 0, 2);
    int64_t minutes = field_number(text, 3, 2);
    int64_t seconds = field_number(text, 6, 2);
    int64_t frames = field_number(text, 9, 2);
    if (minutes >= 60) {
        r.minutes_clamped = true;
        minutes = 59;
    }
    if (seconds >= 60) {
        r.seconds_clamped = true;
        seconds = 59;
    }
    // The last frame of a second is fps - 1: at 25 fps, a frames field of 30 is read as 24.
    if (frames > fps - 1) {
        r.frames_clamped = true;
        frames = fps - 1;
    }
    // A sample remainder follows the frames after one more separator.
    const int64_t remainder = text.size() > 11 ? field_number(text, 12, 4) : 0;
    // Example at 48000 Hz and 25 fps (1920 samples a frame): "00:01:02:03" gives (62 × 25 + 3) ×
    // 1920 = 2981760 samples.
    r.samples = ((hours * 3600 + minutes * 60 + seconds) * fps + frames) * base.samples_per_frame() + remainder;
    return r;
}

std::vector<std::string_view> clamp_notes(const TimecodeReading& reading) {
    std::vector<std::string_view> notes;
    if (reading.minutes_clamped) notes.emplace_back("value of minutes to high!");
    if (reading.seconds_clamped) notes.emplace_back("value of seconds to high!");
    if (reading.frames_clamped) notes.emplace_back("value of frames to high!");
    return notes;
}

int64_t read_timecode(Session& session, std::string_view text, TimeBase base) {
    const TimecodeReading reading = parse_timecode(text, base);
    if (reading.minutes_clamped || reading.seconds_clamped || reading.frames_clamped)
        for (std::string_view note : clamp_notes(reading)) session.status(std::string(note));
    return reading.samples;
}

int64_t read_project_timecode(Session& session, std::string_view text) {
    const auto base = project_time_base(session.project, session.options.opt_be_tolerant);
    // With no base (a rate unknown and the session not tolerant), every text reads as 0 samples.
    return base ? read_timecode(session, text, *base) : 0;
}

std::string format_timecode(const Project& project, bool long_form, int32_t rate_arg, int64_t s) {
    // A rate of 0 (and, for safety, a negative one) means 44100.
    const int64_t rate = rate_arg > 0 ? rate_arg : 44100;
    const int64_t fps = project.project_frame_rate > 0 ? project.project_frame_rate : 25;
    // Each step divides by a unit and keeps the rest. With project frame rate 25, 2981760 samples
    // at 48000 Hz give 0 h, 1 min and 2 s, and the 5760 samples left make 3 frames with remainder
    // 0: "00:01:02:03".
    const int64_t hours = s / (rate * 3600);
    const int64_t r1 = s - hours * rate * 3600;
    const int64_t minutes = r1 / (rate * 60);
    const int64_t r2 = r1 - minutes * rate * 60;
    const int64_t seconds = r2 / rate;
    const int64_t r3 = r2 - seconds * rate;
    const int64_t per_frame = rate / fps;
    // When the frame rate exceeds the sample rate, per_frame is 0; frames stays 0 and the whole
    // rest of the second becomes the remainder.
    const int64_t frames = per_frame > 0 ? r3 / per_frame : 0;
    const int64_t remainder = r3 - frames * per_frame;

    if (!long_form)
        return two_digits(hours) + ":" + two_digits(minutes) + ":" + two_digits(seconds) + ":" + two_digits(frames);
    const char f = project.tc_frame_separator;
    char rest[24];
    std::snprintf(rest, sizeof rest, "%04lld", static_cast<long long>(remainder));
    return two_digits(hours) + f + two_digits(minutes) + f + two_digits(seconds) + f + two_digits(frames) +
           project.tc_sample_separator + rest;
}

std::string format_timecode(const Project& project, int64_t samples) {
    return format_timecode(project, false, project.project_sample_rate, samples);
}

int64_t ms_to_samples(int32_t rate, double ms) {
    // llround rounds halves away from zero: at 1000 Hz, 0.5 ms gives 1 and -0.5 ms gives -1.
    return std::llround(static_cast<double>(rate) * ms / 1000.0);
}

std::string samples_to_ms_text(int32_t rate, int64_t samples) {
    // An unknown rate is taken as 44100, as the timecode display does.
    const double r = rate > 0 ? rate : 44100;
    char buf[64];
    // 1920 samples at 48000 Hz print as "  40.0000", with two blanks filling the width of 9.
    std::snprintf(buf, sizeof buf, "%9.4f", static_cast<double>(samples) * 1000.0 / r);
    return buf;
}

}  // namespace rw
