// A save stopped by the break key writes nothing under the final name: the writer returns false
// and the save frame ends as cancelled, never with a list cut off where the break came.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "formats/samplitude/samplitude_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

// A Samplitude EDL of one track with `clips` clips of one source, one second each.
std::string long_list(int clips) {
    std::string edl =
        "Samplitude EDL File Format Version 1.7\r\nTitle: \"Long\"\r\nSample Rate: 48000\r\nOutput Channels: 2\r\n\r\n"
        "Source Table Entries: 1\r\n   1 \"E:\\take.wav\" AUDIO\r\n\r\nTrack 1: \"One\" Solo: 0 Mute: 0\r\n"
        "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     CurveType  "
        "                        FadeOut      %     CurveType                          Name\r\n";
    char line[256];
    for (int k = 0; k < clips; ++k) {
        const long long in = 48000LL * k;
        std::snprintf(line, sizeof line,
                      "      1     1 %11lld %11lld %11lld %11lld     0.00  0  0            0     0 \"*default\"   "
                      "            0     0 \"*default\"     \"Clip %d\"\r\n",
                      in, in + 48000, in, in + 48000, k);
        edl += line;
    }
    return edl + "\r\n";
}

TEST(StoppedSave, ANuendoXmlListStoppedPartWayIsNotWritten) {
    TempDir dir;
    TestSession t;
    t->volumes.build_volume_table("T:=" + dir.path().string());
    const std::string edl = long_list(3000);
    TextInput in = TextInput::over(edl);
    t.host.rate_answers.push_back(Rates{48000, 25});
    ASSERT_TRUE(load_samplitude_edl(*t, in));
    ASSERT_GE(t->project.clip_count, 2999);
    t->options.opt_export_Only_Used_Files = false;  // the take is offline here
    build_export_media_list(*t);

    int calls = 0;  // the writer looks for the break key every 256 clips
    t.host.on_process_events = [&] {
        if (++calls == 2) t->break_requested = true;
    };
    EXPECT_FALSE(save_nuendo_xml_list(*t, "T:\\stopped.xml"));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(fs::is_empty(dir.path())) << "neither the list nor a temporary stays";

    // The same save without the break writes the whole list.
    t->break_requested = false;
    t.host.on_process_events = nullptr;
    ASSERT_TRUE(save_nuendo_xml_list(*t, "T:\\whole.xml"));
    const std::string whole = read_file_bytes(dir / "whole.xml");
    EXPECT_NE(whole.find("Clip 2998"), std::string::npos);
}

}  // namespace
}  // namespace rw::test
