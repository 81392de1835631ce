/*
 * Tests the conversion between timecode text and sample counts, and between milliseconds and
 * samples. Reading takes fixed two-character fields for hours, minutes, seconds and frames, plus
 * an optional four-digit sample remainder. It clamps fields that are too high and reports each
 * clamp as a status note, then yields ((h*3600 + m*60 + s)*fps + f)*spf + remainder. Formatting
 * divides by the sample rate instead, in a short form and a long form. A TimeBase replaces zero
 * rates with 44100 and 25, while project_time_base in strict mode yields nothing when a project
 * rate tested here is zero.
 */
#include "model/timecode.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/test_session.hpp"

namespace rw {
namespace {

// One reading: the project rates, whether tolerance is on, the text, the expected sample count,
// and the last status text the session's host shows.
struct ParseCase {
    const char* name;
    int32_t rate, fps;
    bool tolerant;
    std::string text;
    int64_t samples;
    const char* status;  // the status text shown, or "" for none
};

TEST(Timecode, ParsesClampsAndReports) {
    // At 48000/25 a frame is 1920 samples, so 00:00:01:12 is 25*1920 + 12*1920 = 71040. A frame
    // field of 25 clamps to 24, giving 46080. Tolerant zero rates fall back to 44100/25 and 1764 a
    // frame, so 00:00:01:01 is 44100 + 1764. Fields sit at fixed positions, so "7" is seven hours
    // and "00:01" is one minute.
    const ParseCase cases[] = {
        {"one_hour_48k_25", 48000, 25, true, "01:00:00:00", 3600LL * 48000, ""},
        {"second_and_12_frames", 48000, 25, true, "00:00:01:12", 71040, ""},
        {"sample_remainder", 48000, 25, true, "00:00:00:00.0123", 123, ""},
        {"remainder_any_separator", 48000, 25, true, "00:00:00:00#12", 12, ""},
        {"separators_not_looked_at", 48000, 25, true, "00x00y01z00", 48000, ""},
        {"minutes_61_clamped", 48000, 25, true, "00:61:00:00", 59LL * 60 * 48000, "value of minutes to high!"},
        {"seconds_60_clamped", 48000, 25, true, "00:00:60:00", 59LL * 48000, "value of seconds to high!"},
        {"frames_25_at_25fps", 48000, 25, true, "00:00:00:25", 24LL * 1920, "value of frames to high!"},
        {"frames_29_at_30fps_ok", 48000, 30, true, "00:00:00:29", 29LL * 1600, ""},
        {"hours_not_limited", 48000, 25, true, "99:00:00:00", 99LL * 3600 * 48000, ""},
        {"29fps_44100", 44100, 29, true, "00:00:01:00", 29LL * 1520, ""},
        {"unknown_rates_strict", 0, 0, false, "01:00:00:00", 0, ""},
        {"unknown_fps_strict", 48000, 0, false, "01:00:00:00", 0, ""},
        {"unknown_rates_tolerant", 0, 0, true, "00:00:01:01", 44100 + 1764, ""},
        {"empty_text", 48000, 25, true, "", 0, ""},
        {"one_character", 48000, 25, true, "7", 7LL * 3600 * 48000, ""},
        {"short_text", 48000, 25, true, "00:01", 60LL * 48000, ""},
        {"letters", 48000, 25, true, "ab:cd:ef:gh", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session per case, so no status from an earlier case can show up in last_status.
        test::TestSession s;
        s->project.project_sample_rate = c.rate;
        s->project.project_frame_rate = c.fps;
        s->options.opt_be_tolerant = c.tolerant;
        // read_project_timecode builds the time base from the project and reports clamps through
        // the session's host.
        EXPECT_EQ(read_project_timecode(*s, c.text), c.samples);
        EXPECT_EQ(s.host.last_status(0), c.status);
        // The time base itself gives the same without a session, and reading changes no project field.
        if (const auto base = project_time_base(s->project, c.tolerant)) {
            const TimecodeReading reading = parse_timecode(c.text, *base);
            EXPECT_EQ(reading.samples, c.samples);
            // clamp_notes lists notes in field order, so its last entry is the one the host shows
            // last.
            const auto notes = clamp_notes(reading);
            EXPECT_EQ(notes.empty() ? std::string() : std::string(notes.back()), c.status);
        }
        EXPECT_EQ(s->project.samples_per_frame, 0);
    }
}

TEST(Timecode, EveryClampedFieldIsNamedInOrder) {
    // Minutes 75, seconds 61 and frames 40 clamp to 59, 59 and 24, giving ((59*60+59)*25+24)*1920
    // samples.
    const TimecodeReading r = parse_timecode("00:75:61:40", TimeBase{48000, 25});
    EXPECT_EQ(r.samples, ((59LL * 60 + 59) * 25 + 24) * 1920);
    EXPECT_EQ(clamp_notes(r), (std::vector<std::string_view>{"value of minutes to high!", "value of seconds to high!",
                                                              "value of frames to high!"}));
    test::TestSession s;
    // read_timecode with an explicit base posts one status per clamped field, in the same order as
    // clamp_notes.
    read_timecode(*s, "00:75:61:40", TimeBase{48000, 25});
    EXPECT_EQ(s.host.status_texts(0), (std::vector<std::string>{"value of minutes to high!", "value of seconds to high!",
                                                                 "value of frames to high!"}));
}

TEST(Timecode, TimeBaseStandsInForUnknownRates) {
    // Samples per frame is the integer quotient 44100/29 = 1520, remainder 20. A zero sample rate
    // becomes 44100 and a zero frame rate 25, so {0,0} gives 1764 and {48000,0} gives 1920.
    EXPECT_EQ(TimeBase({44100, 29}).samples_per_frame(), 1520);
    EXPECT_EQ(TimeBase({0, 0}).samples_per_frame(), 1764);
    EXPECT_EQ(TimeBase({48000, 0}).samples_per_frame(), 1920);
    Project p;
    p.project_sample_rate = 48000;
    // Strict mode refuses a project with no frame rate; tolerant mode fills in 25 and keeps the
    // known sample rate.
    EXPECT_FALSE(project_time_base(p, false));
    ASSERT_TRUE(project_time_base(p, true));
    EXPECT_EQ(project_time_base(p, true)->frame_rate, 25);
    EXPECT_EQ(project_time_base(p, true)->sample_rate, 48000);
}

TEST(Timecode, HugeTextReadsOnlyItsFields) {
    test::TestSession s;
    s->project.project_sample_rate = 48000;
    s->project.project_frame_rate = 25;
    std::string text(1 << 20, '9');
    // Every field reads 99 and is clamped; the remainder takes four characters only.
    EXPECT_EQ(read_project_timecode(*s, text), ((99LL * 3600 + 59 * 60 + 59) * 25 + 24) * 1920 + 9999);
}

struct FormatCase {
    const char* name;
    int32_t rate, fps;
    bool long_form;
    int64_t samples;
    const char* text;
};

TEST(Timecode, FormatsShortAndLong) {
    // The short form has four two-digit fields, with hours widening past 99; the long form adds a
    // four-digit sample remainder. 71040 samples at 48000/25 is 1 second plus 23040 samples, and
    // 23040/1920 = 12 frames.
    const FormatCase cases[] = {
        {"zero", 48000, 25, false, 0, "00:00:00:00"},
        {"second_and_frames", 48000, 25, false, 71040, "00:00:01:12"},
        {"exactly_24_hours", 48000, 25, false, 24LL * 3600 * 48000, "24:00:00:00"},
        {"past_99_hours", 48000, 25, false, 100LL * 3600 * 48000, "100:00:00:00"},
        {"rate_0_is_44100", 0, 25, false, 44100, "00:00:01:00"},
        {"fps_0_is_25", 48000, 0, false, 1920, "00:00:00:01"},
        {"long_remainder_4_digits", 48000, 25, true, 71040 + 7, "00:00:01:12.0007"},
        {"29fps_frame", 44100, 29, false, 1520 * 28, "00:00:00:28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession s;
        // Only the frame rate comes from the project here; the sample rate is passed in, and a
        // zero rate is read as 44100.
        s->project.project_frame_rate = c.fps;
        EXPECT_EQ(format_timecode(s->project, c.long_form, c.rate, c.samples), c.text);
    }
}

TEST(Timecode, LongFormUsesTheProjectSeparators) {
    test::TestSession s;
    s->project.project_frame_rate = 25;
    s->project.tc_frame_separator = '|';
    s->project.tc_sample_separator = '/';
    // 48000 + 3*1920 + 12 is one second, three frames and 12 samples. The frame separator goes
    // between all four fields and the sample separator goes before the remainder.
    EXPECT_EQ(format_timecode(s->project, true, 48000, 48000 + 1920 * 3 + 12), "00|00|01|03/0012");
}

TEST(Timecode, RoundTripsEveryFrameOfAMinute) {
    test::TestSession s;
    s->project.project_sample_rate = 48000;
    s->project.project_frame_rate = 25;
    char text[16];
    for (int sec = 0; sec < 60; ++sec)
        for (int f = 0; f < 25; ++f) {
            std::snprintf(text, sizeof text, "00:00:%02d:%02d", sec, f);
            // Each text reads and formats back unchanged, which holds because 25*1920 is exactly
            // one second of samples.
            ASSERT_EQ(format_timecode(s->project, read_project_timecode(*s, text)), text);
        }
}

TEST(Timecode, At29FpsASecondOfFramesIsShortOfASecondOfSamples) {
    // 44100 div 29 = 1520 samples per frame: reading counts 29 x 1520 = 44080 samples a second,
    // while the display divides by the sample rate; the two meet again only at frame 0.
    test::TestSession s;
    s->project.project_sample_rate = 44100;
    s->project.project_frame_rate = 29;
    EXPECT_EQ(read_project_timecode(*s, "00:00:01:00"), 44080);
    // Formatting shows frame 29 here, a value that reading would clamp to 28.
    EXPECT_EQ(format_timecode(s->project, 44080), "00:00:00:29");
    EXPECT_EQ(format_timecode(s->project, 44100), "00:00:01:00");
    EXPECT_EQ(format_timecode(s->project, 1520 * 28), "00:00:00:28");
}

TEST(Timecode, MillisecondsToSamplesAndBack) {
    // The sample count is the rate times the milliseconds over 1000, so 48000*10/1000 = 480; the
    // fractional parts of 485.1 and 44.1 are not kept.
    EXPECT_EQ(ms_to_samples(48000, 10), 480);
    EXPECT_EQ(ms_to_samples(44100, 11), 485);  // 485.1
    EXPECT_EQ(ms_to_samples(44100, 1), 44);    // 44.1
    EXPECT_EQ(ms_to_samples(48000, 0), 0);
    // The text has four decimals and is padded to nine characters: one sample at 48000 is 0.02083
    // ms, shown as 0.0208 after three spaces.
    EXPECT_EQ(samples_to_ms_text(48000, 48000), "1000.0000");
    EXPECT_EQ(samples_to_ms_text(48000, 1), "   0.0208");
    EXPECT_EQ(samples_to_ms_text(44100, 441), "  10.0000");
}

}  // namespace
}  // namespace rw
