// Archives that are cut short, malformed, nested without end or full of absurd numbers: each is
// read as far as the format allows or refused with its message, never a crash or a hang, and
// whatever was read can be written again as a well-formed archive.

#include <gtest/gtest.h>

#include <string>

#include "nuendo_xml_test_support.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// Loads the text; when it loads and has rates, writes it again and checks the result with xmllint.
void load_and_write_again(const std::string& text) {
    TestSession t;
    t->options.opt_export_Only_Used_Files = false;
    // Nothing is written when the load fails or leaves the sample rate at 0.
    if (!load_xml(t, text) || t->project.project_sample_rate == 0) return;
    // An archive cut before its frame type is still written, with 25 fps put in.
    if (t->project.project_frame_rate == 0) t->project.project_frame_rate = 25;
    const std::string again = save_xml(*t);
    // An empty complaint means xmllint found the written text well-formed.
    EXPECT_EQ(xmllint_complaint(again), "");
    EXPECT_TRUE(t.host.unexpected.empty());
}

// Builds a project with a media path holding "&", clip names holding "<" and ">", fades, a gain
// point and a marker, and returns its written archive, so that the cuts fall inside escaped text
// and every part of the writer's output.
std::string rich_archive() {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    s.options.opt_autofade = false;
    s.options.opt_export_Only_Used_Files = false;
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    add_media(p, 1, "Q:\\a & b.wav");
    trackliste* tr = append_track(p);
    for (int k = 0; k < 4; ++k) {
        eventliste c = make_clip(1, k * 1000, k * 1000 + 1200, k * 10, "c<" + std::to_string(k) + ">");
        c.fade_in = 100;
        c.fade_in_shape = 50;
        c.fade_out = 200;
        c.fade_out_shape = 100;
        add_clip(p, tr, c);
    }
    add_point(p.gain_pool, tr->gain_points, 10, "-3.00");
    markerliste m;
    m.name = "m";
    p.marker_list.append(m);
    return save_xml(s);
}

TEST(NuendoXmlBadInput, AnArchiveCutAnywhereReadsAsFarAsItGoes) {
    const std::string full = rich_archive();
    // Steps of 97 bytes make the cuts land at many different places in the markup.
    for (size_t cut = 0; cut < full.size(); cut += 97) {
        SCOPED_TRACE(cut);
        TestSession t;
        const bool loaded = load_xml(t, full.substr(0, cut));
        // Before <tracklist> the file is refused; after the header it loads.
        const bool has_header = full.substr(0, cut).find("<float name=\"SampleRate\"") != std::string::npos;
        if (has_header) {
            EXPECT_TRUE(loaded);
        }
        // 11 is the length of "<tracklist>", so a piece that ends before the whole opening tag is
        // refused.
        if (cut < full.find("<tracklist>") + 11) {
            EXPECT_FALSE(loaded);
        }
        // Writing again (and xmllint) for every eighth cut keeps the suite quick.
        if (cut % (8 * 97) == 0) load_and_write_again(full.substr(0, cut));
    }
}

TEST(NuendoXmlBadInput, MalformedAndHostileDocuments) {
    const std::string head = xml_head();
    const std::string clip = xml_clip(100, 10, 11, "a.wav", "Q:\\", xml_segment(11, 0, 480000, 0));
    std::string deep_elements;
    // 100000 object tags that are never closed; the same string goes both inside the tracks and
    // after them.
    for (int k = 0; k < 100000; ++k) deep_elements += "<obj class=\"MAudioTrackEvent\" ID=\"1\">";
    // Each event sits in the Additional Attributes of the one before it, with IDs from 10 to
    // 100009, and none of them is closed.
    std::string deep_events = "<member name=\"Additional Attributes\">";
    for (int k = 0; k < 100000; ++k)
        deep_events += "<obj class=\"MAudioEvent\" ID=\"" + std::to_string(k + 10) +
                       "\"><member name=\"Additional Attributes\">";
    // 1 MiB of 'x', used as a file name, a path, a track name and a description.
    const std::string megabyte(1 << 20, 'x');
    struct Case { const char* name; std::string text; };
    // absurd_numbers mixes the int64 limits, nan, inf, 1e400 beyond the double range, and negative
    // IDs and flags; every_event_on_every_segment puts 300 events on a clip of 300 segments.
    const Case cases[] = {
        {"unterminated_tag", head + clip + " <list name=\"track\" type=\"obj\"><obj class=\"MAudioTrackEvent\" ID=\"5"},
        {"unterminated_attribute", head + clip + xml_tracks(xml_track("A", "<obj class=\"MAudioEvent\" ID=\"5\">"
                                                                           "<string name=\"Description\" value=\"abc"))},
        {"unterminated_comment", head + "<!-- never closed > < >"},
        {"nested_100000_deep", head + xml_tracks(deep_elements) + deep_elements},
        {"events_nested_100000_deep", head + clip + xml_tracks(xml_track("A", xml_event(5, "0", 100, 0, 100, deep_events)))},
        {"megabyte_values", head + xml_clip(100, 10, 11, megabyte + ".wav", megabyte, xml_segment(11, 0, 10, 0)) +
                                xml_tracks(xml_track(megabyte, xml_event(5, "0", 100, 0, 100,
                                                                         "<string name=\"Description\" value=\"" +
                                                                             megabyte + "\"/>")))},
        {"absurd_numbers",
         head + xml_clip(100, 10, 11, "a.wav", "Q:\\",
                         xml_segment(11, 9223372036854775807LL, 9223372036854775807LL, -9223372036854775807LL) +
                             xml_segment(11, 0, 0, -5)) +
             xml_tracks(xml_track("A", xml_event(5, "1e308", 100, 0, 100,
                                                 "<float name=\"Length\" value=\"-1e308\"/>"
                                                 "<float name=\"Offset\" value=\"nan\"/>"
                                                 "<float name=\"Volume\" value=\"1e400\"/>"
                                                 "<int name=\"Flags\" value=\"-1\"/>"
                                                 "<obj class=\"MFadeIn\"><item><float name=\"X\" value=\"1e300\"/>"
                                                 "</item></obj>") +
                                           xml_event(99999999, "-1e30", 0, 0, 999999999999999) +
                                           xml_event(6, "inf", 0, 0, 100, "<obj name=\"CFNt\" ID=\"-1\"/>")))},
        {"every_event_on_every_segment",
         [&] {
             std::string segments, events;
             for (int k = 0; k < 300; ++k) segments += xml_segment(11, k, 1000, k * 10);
             for (int k = 0; k < 300; ++k) events += xml_event(k + 1000, "0", 100000, 0, 100);
             return head + xml_clip(100, 10, 11, "a.wav", "Q:\\", segments) + xml_tracks(xml_track("A", events));
         }()},
        {"stray_end_tags_and_text", head + "</obj></member>text<obj class=\"FNPath\"/>" + clip + "</list>" +
                                        xml_tracks(xml_track("A", xml_event(5, "0", 100, 0, 100)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        // Every case loads and shows no message, however broken it is.
        EXPECT_TRUE(load_xml(t, c.text));
        EXPECT_TRUE(t.host.messages.empty());
        // Each case also goes through a second session that writes the result again.
        load_and_write_again(c.text);
    }
}

// Found by fuzzing: an archive of a 30 fps project is written with FrameType 1, and the reader
// refuses that code, so the program's own archive of a 30 fps project does not load again.
TEST(NuendoXmlBadInput, AThirtyFpsProjectIsWrittenWithACodeTheReaderRefuses) {
    TestSession t;
    t->options.opt_export_Only_Used_Files = false;
    const std::string found =
        read_file_bytes(std::filesystem::path(RW_FIXTURES) / "nuendo_xml" / "fuzz" / "thirty_fps_written_as_type_1.xml");
    ASSERT_TRUE(load_xml(t, found));
    EXPECT_EQ(t->project.project_frame_rate, 30);
    const std::string written = save_xml(*t);
    // The writer puts code 1 for 30 fps, the code that the header test refuses.
    EXPECT_NE(written.find("<int name=\"FrameType\" value=\"1\"/>"), std::string::npos);
    EXPECT_EQ(xmllint_complaint(written), "");
    TestSession again;
    // So the program's own archive is refused on reading, with the frame rate message and status.
    EXPECT_FALSE(load_xml(again, written));
    ASSERT_EQ(again.host.messages.size(), 1u);
    EXPECT_EQ(again.host.messages[0].text, "force framerate.\r\n\r\nIO-Error Nr 0");
    EXPECT_EQ(again.host.last_status(0), "ERROR ! Not supported Framerate.");
}

TEST(NuendoXmlBadInput, NamesFromTheFileAreCleanedAndCut) {
    TestSession t;
    const std::string long_name(1000, 'n');
    // The track name decodes to a"b, and the description holds 1000 letters.
    ASSERT_TRUE(load_xml(t, xml_head() + xml_tracks(xml_track(
                                             "a&quot;b", xml_event(5, "0", 100, 0, 100,
                                                               "<string name=\"Description\" value=\"" + long_name +
                                                                   "\"/>")))));
    const trackliste* tr = t->project.track_list.head();
    // The double quote is removed, leaving "ab".
    EXPECT_EQ(tr->name, "ab");
    // The description becomes the clip name cut to 180 characters.
    EXPECT_EQ(tr->clips->name, std::string(180, 'n'));
}

}  // namespace
}  // namespace rw::test
