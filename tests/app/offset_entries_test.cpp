/*
 * Exercises the offset entries on a fixture project at 48 kHz and 25 frames per second that runs
 * from one hour to two hours. Each test enters texts through enter_project_offset,
 * project_offset_sign_key or enter_session_start. It then checks the stored offset and the texts
 * handed back for display, and that a refused value leaves one host message and keeps the earlier
 * offset.
 */
#include "app/offset_entries.hpp"

#include <gtest/gtest.h>

#include "support/test_session.hpp"

namespace rw {
namespace {

class OffsetEntry : public ::testing::Test {
protected:
    void SetUp() override {
        s->project.project_sample_rate = 48000;
        s->project.project_frame_rate = 25;
        s->project.project_start = hours(1);
        s->project.project_end = hours(2);
    }
    // Samples in h hours at the fixture rate: hours(1) is 3600 * 48000 = 172800000.
    static int64_t hours(int64_t h) { return h * 3600 * 48000; }
    test::TestSession s;
};

TEST_F(OffsetEntry, AcceptsAndShowsTheOffset) {
    auto d = enter_project_offset(*s, "01:00:00:00");
    EXPECT_EQ(s->project.project_offset, hours(1));
    EXPECT_EQ(d.project_start, "02:00:00:00");
    EXPECT_EQ(d.project_end, "03:00:00:00");
    EXPECT_EQ(d.offset_edit, "01:00:00:00");
    EXPECT_EQ(d.session_start, "02:00:00:00");
    EXPECT_EQ(d.sign, "+");
    EXPECT_TRUE(s.host.messages.empty());
    // The project's samples per frame are those of the rates the entry was read at.
    EXPECT_EQ(s->project.samples_per_frame, 1920);
}

TEST_F(OffsetEntry, RefusesAnEndPastTheDayAndKeepsTheOldOffset) {
    enter_project_offset(*s, "01:00:00:00");
    // With the project ending at two hours, an offset of 22 hours would put the end at
    // 24:00:00:00, which is refused; 02:00:00:00 afterwards ends it at four hours and is accepted.
    auto d = enter_project_offset(*s, "22:00:00:00");
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].title, "ERROR");
    EXPECT_EQ(s.host.messages[0].text, "offset value to high! (project end over 24 hours)");
    EXPECT_EQ(s->project.project_offset, hours(1));
    EXPECT_EQ(d.offset_edit, "01:00:00:00");
    EXPECT_EQ(d.refusal, "offset value to high! (project end over 24 hours)");
    EXPECT_TRUE(enter_project_offset(*s, "02:00:00:00").refusal.empty());
}

TEST_F(OffsetEntry, MinusKeyMakesItNegativeAndRefusesAStartBelowZero) {
    enter_project_offset(*s, "00:30:00:00");
    // The minus key keeps the entered magnitude and flips the sign: the offset becomes -30
    // minutes, and the project start, one hour less 30 minutes, shows as 00:30:00:00.
    auto d = project_offset_sign_key(*s, '-', "00:30:00:00");
    EXPECT_EQ(s->project.project_offset, -hours(1) / 2);
    EXPECT_EQ(s->project.offset_sign, -1);
    EXPECT_EQ(d.sign, "-");
    EXPECT_EQ(d.offset_edit, "00:30:00:00");
    EXPECT_EQ(d.project_start, "00:30:00:00");

    // The sign stays negative for later entries, so two hours gives an offset of -2 hours and a
    // start below zero.
    enter_project_offset(*s, "02:00:00:00");
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].text, "offset value to low!");
    EXPECT_EQ(s->project.project_offset, -hours(1) / 2);

    d = project_offset_sign_key(*s, '+', "00:30:00:00");
    EXPECT_EQ(s->project.project_offset, hours(1) / 2);
    EXPECT_EQ(d.sign, "+");
}

TEST_F(OffsetEntry, SessionStartSetsTheOffsetThatStartsTheProjectThere) {
    // The offset is the entered session start less the project start: 10h - 1h = 9h, and later
    // 00:00 - 1h = -1h.
    auto d = enter_session_start(*s, "10:00:00:00");
    EXPECT_EQ(s->project.project_offset, hours(9));
    EXPECT_EQ(d.project_start, "10:00:00:00");
    EXPECT_EQ(d.offset_edit, "09:00:00:00");
    EXPECT_EQ(d.sign, "+");

    d = enter_session_start(*s, "00:00:00:00");
    EXPECT_EQ(s->project.project_offset, -hours(1));
    EXPECT_EQ(d.sign, "-");

    // Zero leaves the sign as it was.
    enter_session_start(*s, "01:00:00:00");
    EXPECT_EQ(s->project.project_offset, 0);
    EXPECT_EQ(s->project.offset_sign, -1);

    // 23:30 would need an offset of 22.5 hours, which ends the project at 24.5 hours.
    enter_session_start(*s, "23:30:00:00");
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].text, "offset value to high! (project end over 24 hours)");
    EXPECT_EQ(s->project.project_offset, 0);
}

}  // namespace
}  // namespace rw
