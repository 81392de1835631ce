/*
 * Checks export_checks, which looks over the export media list, the clips on selected tracks and
 * the marker count. It returns warning text in a fixed order together with counts. The fixture
 * builds file entries with file() and clips with clip(). text() sets opt_short_file_names, which
 * picks the stricter target: filename length, clip gain over 6 dB and the 999-marker limit are
 * reported only when it is on. Each warning ends with "\r\n" and is followed by a blank "\n".
 * Options such as opt_split_stereo silence the matching line.
 */
#include "model/export_checks.hpp"

#include <gtest/gtest.h>

#include "model/project_ops.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

struct ExportChecks : ::testing::Test {
    test::TestSession ts;
    Project& p = ts->project;
    Options& o = ts->options;
    trackliste* track = nullptr;

    void SetUp() override {
        p.project_bit_depth = 24;
        track = append_track(p);
    }
    // A file with more than one channel is marked multichannel.
    audioliste* file(const std::string& path, int channels = 1, int bits = 24, const std::string& type = "AUDIO") {
        audioliste r;
        r.file_path = path;
        r.channels = static_cast<uint8_t>(channels);
        r.multichannel = channels > 1;
        r.bits = bits;
        r.media_type = type;
        return p.export_media_list.append(r);
    }
    // Gain is passed as text. Without a track, the clip goes on the fixture's current track.
    void clip(const std::string& gain, trackliste* on = nullptr) {
        eventliste c;
        c.gain_db = gain;
        append_clip(p, on ? *on : *track, new_clip(p, c));
    }
    std::string text(bool pro_tools, std::string_view bit_rate = "24") {
        o.opt_short_file_names = pro_tools;
        return export_checks(*ts, bit_rate).text;
    }
};

TEST_F(ExportChecks, NothingToSay) {
    file("D:\\a.wav");
    clip("6");
    // A gain of exactly 6 is not over the limit, an empty gain is skipped, and 999 markers are
    // within the limit.
    clip("");
    p.marker_count = 999;
    EXPECT_EQ(text(true), "");
    EXPECT_EQ(text(false), "");
}

TEST_F(ExportChecks, EveryLineInOrder) {
    file("D:\\Audio\\a_file_name_of_thirty-two_chars.wav", 2, 16, "AUDIO");  // 35 characters
    file("D:\\Audio\\b.wav");
    file("E:\\Other\\b.wav", 6);
    file("D:\\Video\\pic.mov", 1, 24, "VIDEO");
    clip("7.5");
    clip("12");
    clip("13,5");
    clip("-20");
    trackliste* off = append_track(p);
    // The unselected track's clip at 30 dB is left out of both gain counts.
    off->selected = 0;
    clip("30", off);
    p.marker_count = 1000;
    o.opt_copy_audio_to_subfolder = true;

    const ExportCheckResult r = [&] {
        o.opt_short_file_names = true;
        return export_checks(*ts, "16");
    }();
    EXPECT_EQ(r.text,
              "Too Long Filenames (> 31 signs)!\r\n1/4 Files will be copy and renamed.\r\n\n"
              "Ther are doubled file names (not allowed in PT)!\r\n2 files should be renamed!\r\n\n"
              "Stereo files included (not allowed in PT5)!\r\n2 files should be split!\r\n\n"
              "Clip Gain too high (only +6dB in PT5 allowed)!\r\n2 clips over +6dB and 1 clips over +12dB will be ignored!\r\n\n"
              "Session Bit rate is 16!\r\n1 files should be converted!\r\n\n"
              "ProTools allowed only 999 Marker!\r\nThe other will be ignored!\r\n\n"
              "Video files are not copied!\r\n\n");
    const ExportCheckCounts& n = r.counts;
    EXPECT_EQ(n.files, 4);
    EXPECT_EQ(n.long_names, 1);
    EXPECT_EQ(n.multichannel, 2);
    EXPECT_EQ(n.more_than_two_channels, 1);
    EXPECT_EQ(n.other_bit_depth, 1);
    EXPECT_EQ(n.video, 1);
    EXPECT_EQ(n.doubled_names, 2);
    EXPECT_EQ(n.gain_over_6, 2);
    EXPECT_EQ(n.gain_over_12, 1);
}

TEST_F(ExportChecks, LongNamesOnlyForProTools) {
    struct Case { const char* name; size_t length; bool pro_tools; bool warned; };
    const Case cases[] = {
        {"31_signs", 31, true, false},
        {"32_signs_pro_tools", 32, true, true},
        {"32_signs_other_target", 32, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.export_media_list.clear();
        // The name alone is length - 4 'x' characters plus ".wav", so the folder part does not
        // count toward the limit.
        file("D:\\Some folder\\" + std::string(c.length - 4, 'x') + ".wav");
        const std::string t = text(c.pro_tools);
        EXPECT_EQ(t, c.warned ? "Too Long Filenames (> 31 signs)!\r\n1/1 Files will be copy and renamed.\r\n\n" : "");
        // The long-name count does not depend on the target; only the warning line does.
        EXPECT_EQ(export_checks(*ts, "24").counts.long_names, c.length >= 32 ? 1 : 0);
    }
}

TEST_F(ExportChecks, DoubledNamesAreCaseSensitive) {
    struct Case { const char* name; std::vector<std::string> paths; int32_t doubled; };
    // Every file that shares its exact name with another is counted, so three a.wav files give 3,
    // while a lone b.wav gives nothing.
    const Case cases[] = {
        {"other_case", {"D:\\x\\a.wav", "D:\\y\\A.wav"}, 0},
        {"same_name", {"D:\\x\\a.wav", "D:\\y\\a.wav"}, 2},
        {"three_of_one", {"D:\\x\\a.wav", "D:\\y\\a.wav", "E:\\a.wav", "E:\\b.wav"}, 3},
        {"two_pairs", {"D:\\a.wav", "E:\\a.wav", "D:\\b.wav", "E:\\b.wav"}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.export_media_list.clear();
        for (const auto& path : c.paths) file(path);
        EXPECT_EQ(export_checks(*ts, "24").counts.doubled_names, c.doubled);
        // The doubled-name warning appears with the short-name option off as well.
        EXPECT_EQ(text(false), c.doubled ? "Ther are doubled file names (not allowed in PT)!\r\n" +
                                               std::to_string(c.doubled) + " files should be renamed!\r\n\n"
                                         : "");
    }
}

TEST_F(ExportChecks, ClipGain) {
    struct Case { const char* gain; bool pro_tools; std::string line; };
    const std::string over6 = "Clip Gain too high (only +6dB in PT5 allowed)!\r\n1 clips over +6dB and 0 clips over +12dB will be ignored!\r\n\n";
    const std::string over12 = "Clip Gain too high (only +6dB in PT5 allowed)!\r\n0 clips over +6dB and 1 clips over +12dB will be ignored!\r\n\n";
    // The over-6 line is reported only with text(true), while the over-12 line is reported for
    // both targets. Exactly 12 counts as over 6, not over 12.
    const Case cases[] = {
        {"7.5", true, over6}, {"7.5", false, ""}, {"13", true, over12}, {"13", false, over12},
        {"6", true, ""},      {"12", true, over6}, {"12.01", false, over12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gain) + (c.pro_tools ? " pro tools" : " other"));
        // The previous track is deselected, so only this case's clip is counted.
        track->selected = 0;  // a fresh track for each case
        track = append_track(p);
        clip(c.gain);
        EXPECT_EQ(text(c.pro_tools), c.line);
    }
}

TEST_F(ExportChecks, OptionsSilenceTheirLines) {
    file("D:\\stereo.wav", 2, 16);
    file("D:\\pic.mov", 1, 24, "VIDEO");
    // Splitting stereo, converting bit depth and not copying audio each silence their line.
    // Dropping the split option brings the stereo warning back.
    o.opt_split_stereo = true;
    o.opt_convert_bit_rate = true;
    o.opt_copy_audio_to_subfolder = false;
    EXPECT_EQ(text(true), "");
    o.opt_split_stereo = false;
    EXPECT_EQ(text(true), "Stereo files included (not allowed in PT5)!\r\n1 files should be split!\r\n\n");
}

TEST_F(ExportChecks, MarkerLimitForProTools) {
    struct Case { int32_t markers; bool pro_tools; bool warned; };
    // 1000 markers are over the limit only when the short-name option is on. 5000 with it off
    // gives no warning.
    for (const Case c : {Case{999, true, false}, Case{1000, true, true}, Case{5000, false, false}}) {
        SCOPED_TRACE(c.markers);
        p.marker_count = c.markers;
        EXPECT_EQ(text(c.pro_tools), c.warned ? "ProTools allowed only 999 Marker!\r\nThe other will be ignored!\r\n\n" : "");
    }
}

}  // namespace
}  // namespace rw
