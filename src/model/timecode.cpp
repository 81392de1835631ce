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
    std::snprintf(buf, sizeof buf, v >= 0 && v < 10 ? "0%lld" : "%lld", static_cast<long long>(v));
    return buf;
}

void show_error(Session& session, const std::string& text) {
    session.host.message(MessageBox{"ERROR", text, Icon::error, button_ok, button_ok});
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

int64_t parse_timecode(Session& session, std::string_view text) {
    Project& p = session.project;
    int64_t fps = p.project_frame_rate;
    int64_t rate = p.project_sample_rate;
    if (fps == 0) {
        if (!session.options.opt_be_tolerant) return 0;
        fps = 25;
    }
    if (rate == 0) {
        if (!session.options.opt_be_tolerant) return 0;
        rate = 44100;
    }
    p.samples_per_frame = static_cast<int32_t>(rate / fps);
    return parse_timecode_at(session, text, static_cast<int32_t>(rate), static_cast<int32_t>(fps));
}

int64_t parse_timecode_at(Session& session, std::string_view text, int32_t rate_arg, int32_t fps_arg) {
    const int64_t rate = rate_arg > 0 ? rate_arg : 44100;
    const int64_t fps = fps_arg > 0 ? fps_arg : 25;
    const int64_t hours = field_number(text, 0, 2);
    int64_t minutes = field_number(text, 3, 2);
    int64_t seconds = field_number(text, 6, 2);
    int64_t frames = field_number(text, 9, 2);
    if (minutes >= 60) {
        session.status("value of minutes to high!");
        minutes = 59;
    }
    if (seconds >= 60) {
        session.status("value of seconds to high!");
        seconds = 59;
    }
    if (frames > fps - 1) {
        session.status("value of frames to high!");
        frames = fps - 1;
    }
    // A sample remainder follows the frames after one more separator.
    const int64_t remainder = text.size() > 11 ? field_number(text, 12, 4) : 0;
    return ((hours * 3600 + minutes * 60 + seconds) * fps + frames) * (rate / fps) + remainder;
}

std::string format_timecode(const Project& project, bool long_form, int32_t rate_arg, int64_t s) {
    // A rate of 0 (and, for safety, a negative one) means 44100.
    const int64_t rate = rate_arg > 0 ? rate_arg : 44100;
    const int64_t fps = project.project_frame_rate > 0 ? project.project_frame_rate : 25;
    const int64_t hours = s / (rate * 3600);
    const int64_t r1 = s - hours * rate * 3600;
    const int64_t minutes = r1 / (rate * 60);
    const int64_t r2 = r1 - minutes * rate * 60;
    const int64_t seconds = r2 / rate;
    const int64_t r3 = r2 - seconds * rate;
    const int64_t per_frame = rate / fps;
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
    return std::llround(static_cast<double>(rate) * ms / 1000.0);
}

std::string samples_to_ms_text(int32_t rate, int64_t samples) {
    // An unknown rate is taken as 44100, as the timecode display does.
    const double r = rate > 0 ? rate : 44100;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9.4f", static_cast<double>(samples) * 1000.0 / r);
    return buf;
}

OffsetDisplay offset_display(Session& session) {
    const Project& p = session.project;
    OffsetDisplay d;
    d.project_start = format_timecode(p, p.project_start + p.project_offset);
    d.project_end = format_timecode(p, p.project_end + p.project_offset);
    d.offset_edit = format_timecode(p, std::llabs(p.project_offset));
    d.session_start = d.project_start;
    d.sign = p.offset_sign < 0 ? "-" : "+";
    return d;
}

OffsetDisplay enter_project_offset(Session& session, std::string_view edit_text) {
    Project& p = session.project;
    const int64_t a = parse_timecode(session, edit_text);
    const int64_t day = parse_timecode(session, "23:59:59:00");
    if (p.project_end + p.offset_sign * a > day)
        show_error(session, "offset value to high! (project end over 24 hours)");
    else if (p.project_start + p.offset_sign * a < 0)
        show_error(session, "offset value to low!");
    else
        p.project_offset = p.offset_sign * a;
    return offset_display(session);
}

OffsetDisplay project_offset_sign_key(Session& session, char key, std::string_view edit_text) {
    Project& p = session.project;
    if (key == '-') {
        if (p.project_offset > 0) p.project_offset = -p.project_offset;
        p.offset_sign = -1;
    } else if (key == '+') {
        if (p.project_offset < 0) p.project_offset = -p.project_offset;
        p.offset_sign = 1;
    }
    return enter_project_offset(session, edit_text);
}

OffsetDisplay enter_session_start(Session& session, std::string_view edit_text) {
    Project& p = session.project;
    const int64_t e = parse_timecode(session, edit_text);
    const int64_t offset = e - p.project_start;
    if (p.project_end + offset > parse_timecode(session, "23:59:59:00")) {
        show_error(session, "offset value to high! (project end over 24 hours)");
    } else {
        p.project_offset = offset;
        if (offset < 0) p.offset_sign = -1;
        else if (offset > 0) p.offset_sign = 1;
    }
    return offset_display(session);
}

bool ask_rates(Session& session, int32_t frame_rate, int32_t sample_rate, bool ask_sample_rate) {
    if (frame_rate != 0 || !(sample_rate == 0 || is_offered_sample_rate(sample_rate))) return true;
    RateRequest request;
    request.caption = ask_sample_rate ? "Select samplerate and framerate:" : "Select framerate:";
    request.show_sample_rate = ask_sample_rate;
    request.preselected_sample_rate = 48000;
    request.preselected_frame_rate = 25;
    const auto answer = session.host.ask_rates(request);
    if (!answer) return false;
    // A hidden sample-rate group keeps its preselection.
    const int32_t chosen_rate = ask_sample_rate ? answer->sample_rate : request.preselected_sample_rate;
    const bool frame_ok = is_offered_frame_rate(answer->frame_rate);
    // The dialog offers no other values; an answer outside them is taken as no answer.
    if (!frame_ok || !is_offered_sample_rate(chosen_rate)) return false;
    session.project.project_sample_rate = chosen_rate;
    session.project.project_frame_rate = answer->frame_rate;
    return true;
}

}  // namespace rw
