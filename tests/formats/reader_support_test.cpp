/*
 * Tests ask_rates, which shows the host's rate dialog and copies the chosen sample and frame rates
 * into the project. The dialog appears only when the frame rate is missing and the sample rate is
 * missing or an offered one such as 96000. A pulled rate like 48048 or a known frame rate skips
 * the dialog and leaves the project untouched. Cancelling, or answering with an impossible frame
 * rate, returns false and sets nothing.
 */
#include "formats/reader_support.hpp"

#include <gtest/gtest.h>

#include "support/test_session.hpp"

namespace rw {
namespace {

TEST(AskRates, ShownOnlyForAMissingFrameRateAndAnOfferedOrMissingSampleRate) {
    struct Case { const char* name; int32_t fps, rate; bool shown; };
    const Case cases[] = {
        {"both_missing", 0, 0, true},
        {"offered_rate", 0, 96000, true},
        {"pulled_rate", 0, 48048, false},
        {"frame_rate_known", 25, 0, false},  // a CMX import into a project with a frame rate only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession s;
        s.host.rate_answers.push_back(Rates{96000, 30});
        EXPECT_TRUE(ask_rates(*s, c.fps, c.rate));
        EXPECT_EQ(s.host.rate_requests.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(s->project.project_sample_rate, c.shown ? 96000 : 0);
        EXPECT_EQ(s->project.project_frame_rate, c.shown ? 30 : 0);
    }
}

TEST(AskRates, PreselectionCaptionAndHiddenSampleRateGroup) {
    test::TestSession s;
    s.host.rate_answers.push_back(Rates{44100, 24});
    // The fourth argument false hides the sample-rate group and changes the caption; the dialog
    // preselects 48000 and 25.
    EXPECT_TRUE(ask_rates(*s, 0, 0, false));
    ASSERT_EQ(s.host.rate_requests.size(), 1u);
    const auto& r = s.host.rate_requests[0];
    EXPECT_EQ(r.caption, "Select framerate:");
    EXPECT_FALSE(r.show_sample_rate);
    EXPECT_EQ(r.preselected_sample_rate, 48000);
    EXPECT_EQ(r.preselected_frame_rate, 25);
    // The hidden group keeps 48000 whatever the answer says.
    EXPECT_EQ(s->project.project_sample_rate, 48000);
    EXPECT_EQ(s->project.project_frame_rate, 24);

    test::TestSession both;
    both.host.rate_answers.push_back(Rates{48000, 25});
    ask_rates(*both, 0, 0);
    EXPECT_EQ(both.host.rate_requests.at(0).caption, "Select samplerate and framerate:");
}

TEST(AskRates, CancelAndImpossibleAnswersLeaveTheRates) {
    test::TestSession s;
    s.host.rate_answers.push_back(std::nullopt);
    // The queued answers are a cancel and then 29 fps, one for each call.
    s.host.rate_answers.push_back(Rates{48000, 29});
    EXPECT_FALSE(ask_rates(*s, 0, 0));
    EXPECT_FALSE(ask_rates(*s, 0, 0));
    EXPECT_EQ(s->project.project_sample_rate, 0);
    EXPECT_EQ(s->project.project_frame_rate, 0);
}

}  // namespace
}  // namespace rw
