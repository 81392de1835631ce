// Reading a Nuendo XML track archive: header, refusals, events on their segments, fades, gains,
// automation, markers, and the files of a real workstation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuendo_xml_test_support.hpp"

namespace rw::test {
namespace {

// One audio clip with ID 100, whose path object 10 names Q:\Audio\take.wav and whose stream 11 has
// one segment of 480000 samples at clip time 0.
const std::string one_file = xml_clip(100, 10, 11, "take.wav", "Q:\\Audio\\", xml_segment(11, 0, 480000, 0));

TEST(NuendoXmlReader, HeaderRatesAndRefusals) {
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        const char* status;   // last text of the first panel; nullptr: not checked
        const char* message;  // the error report; nullptr: none
        int32_t rate, fps, bits;
        int64_t offset;
    };
    // An empty track list closes each archive.
    const std::string end = xml_tracks("");
    // A setup with SampleRate before Start and no bit depth; it loads with the default 24 bits,
    // and the offset stays 0 although Time is 10.
    const std::string rate_first = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<tracklist>\r\n"
                                   "<obj class=\"PArrangeSetup\" name=\"Setup\" ID=\"1\">\r\n"
                                   "<float name=\"SampleRate\" value=\"48000\"/>\r\n<member name=\"Start\">\r\n"
                                   "<float name=\"Time\" value=\"10\"/>\r\n</member>\r\n"
                                   "<int name=\"FrameType\" value=\"3\"/>\r\n</obj>\r\n";
    // 10 s × 48000 gives 480000, " 1.5" with its leading blank × 96000 gives 144000, and 88111 is
    // accepted while 88112 and 22050 are refused.
    const Case cases[] = {
        {"plain_25", xml_head("48000", "3", "24", "10") + end, true, nullptr, nullptr, 48000, 25, 24, 480000},
        {"f15_start_with_blank", xml_head("96000", "2", "16", " 1.500000000000000") + end, true, nullptr, nullptr,
         96000, 24, 16, 144000},
        {"frame_type_5_is_30", xml_head("44100", "5", "32") + end, true, nullptr, nullptr, 44100, 30, 32, 0},
        {"pull_down_rate", xml_head("88111") + end, true, nullptr, nullptr, 88111, 25, 24, 0},
        {"rate_before_start", rate_first + end, true, nullptr, nullptr, 48000, 25, 24, 0},
        {"no_tracklist", "<?xml version=\"1.0\"?>\r\n<tracklist2>\r\n</tracklist2>\r\n", false, nullptr,
         "force line content! \r\nIO-Error Nr 0", 0, 0, 24, 0},
        {"written_30_fps_code", xml_head("48000", "1") + end, false, "ERROR ! Not supported Framerate.",
         "force framerate.\r\n\r\nIO-Error Nr 0", 0, 0, 24, 0},
        {"frame_type_0", xml_head("48000", "0") + end, false, "ERROR ! Not supported Framerate.",
         "force framerate.\r\n\r\nIO-Error Nr 0", 0, 0, 24, 0},
        {"rate_88112", xml_head("88112") + end, false, "ERROR !  force samplerate.",
         "force Samplerate.\r\n\r\nIO-Error Nr 0", 0, 25, 24, 0},
        {"rate_22050", xml_head("22050") + end, false, "ERROR !  force samplerate.",
         "force Samplerate.\r\n\r\nIO-Error Nr 0", 0, 25, 24, 0},
        {"bits_20", xml_head("48000", "3", "20") + end, false, "ERROR !  force Project Bitrate.",
         "force Bitrate.\r\n\r\nIO-Error Nr 0", 48000, 25, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->options.opt_UTF_DECODE = false;
        EXPECT_EQ(load_xml(t, c.text), c.loads);
        const Project& p = t->project;
        // A rate refusal still leaves the frame rate read, 25, while a frame refusal leaves both
        // at 0; a bit-depth refusal keeps the rate but sets the bits to 0.
        EXPECT_EQ(p.project_sample_rate, c.rate);
        EXPECT_EQ(p.project_frame_rate, c.fps);
        EXPECT_EQ(p.project_bit_depth, c.bits);
        EXPECT_EQ(p.project_offset, c.offset);
        if (c.status) {
            EXPECT_EQ(t.host.last_status(0), c.status);
        }
        if (c.message) {
            ASSERT_EQ(t.host.messages.size(), 1u);
            EXPECT_EQ(t.host.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(t.host.messages.empty());
        }
        // The declaration switches UTF-8 decoding on for the load.
        if (c.loads) {
            EXPECT_TRUE(t->options.opt_UTF_DECODE);
        }
        // No case has tracks.
        EXPECT_TRUE(p.track_list.empty());
    }
}

TEST(NuendoXmlReader, AnArchiveWithoutHeaderAsksForTheRates) {
    TestSession t;
    // One queued answer of 48000 Hz and 25 fps for the archive that has no setup.
    t.host.rate_answers.push_back(Rates{48000, 25});
    ASSERT_TRUE(load_xml(t, "<tracklist>\r\n" + one_file +
                                xml_tracks(xml_track("A", xml_event(5, "1", 4800, 0, 100)))));
    // The rates are asked for exactly once.
    ASSERT_EQ(t.host.rate_requests.size(), 1u);
    EXPECT_EQ(t->project.project_sample_rate, 48000);
    // The event at 1 s starts at 48000 with the answered rate.
    EXPECT_EQ(t->project.track_list.head()->clips->play_in, 48000);
}

TEST(NuendoXmlReader, EventsBecomeClipsOnTheirFile) {
    TestSession t;
    Session& s = *t;
    const std::string fade_in =
        "      <obj class=\"MFadeIn\" name=\"FadeIn\" ID=\"60\">\r\n       <obj class=\"MFramedSpline\" name=\"Curve\" "
        "ID=\"61\">\r\n        <list name=\"Points\" type=\"list\">\r\n"
        "         <item><float name=\"X\" value=\"0\"/><float name=\"Y\" value=\"0\"/></item>\r\n"
        "         <item><float name=\"X\" value=\"480\"/><float name=\"Y\" value=\"1\"/></item>\r\n"
        "        </list>\r\n       </obj>\r\n      </obj>\r\n";
    // Volume 0.501187 is expected as "-6.00", Flags 16458 as muted and locked, and the fade's last
    // X of 480 as the fade in.
    const std::string extras = "      <float name=\"Volume\" value=\" 0.501187233627272\"/>\r\n"
                               "      <string name=\"Description\" value=\"Line &quot;12&quot; &amp; Caf\xC3\xA9\" "
                               "wide=\"true\"/>\r\n      <int name=\"Flags\" value=\"16458\"/>\r\n" + fade_in;
    // The head's start of 1 s gives offset 48000; event 5 is at 2 s with 24000 samples from offset
    // 1000 of clip 100, and event 6 is at 3 s with 4800.
    const std::string text =
        xml_head("48000", "3", "24", "1") + one_file +
        xml_tracks(xml_track("Dia&amp;log", xml_event(5, " 2.000000000000000", 24000, 1000, 100, extras) +
                                                xml_event(6, "3", 4800, 0, 100)));
    ASSERT_TRUE(load_xml(t, text));
    const Project& p = s.project;
    ASSERT_EQ(p.track_count, 1);
    const trackliste* tr = p.track_list.head();
    EXPECT_EQ(tr->name, "Dia&log");
    const auto clips = clips_of(tr);
    ASSERT_EQ(clips.size(), 2u);
    const eventliste& a = *clips[0];
    // 2 s × 48000 = 96000; play_out adds the 24000 samples to it, as rec_out adds them to the
    // offset of 1000.
    EXPECT_EQ(a.play_in, 96000);
    EXPECT_EQ(a.play_out, 120000);
    EXPECT_EQ(a.rec_in, 1000);
    EXPECT_EQ(a.rec_out, 25000);
    EXPECT_EQ(a.gain_db, "-6.00");
    EXPECT_EQ(a.name, "Line 12 & Caf\xC3\xA9");  // double quotes are cleaned away
    EXPECT_EQ(a.muted, "1");
    EXPECT_EQ(a.locked, "1");
    EXPECT_EQ(a.fade_in, 480u);
    EXPECT_EQ(a.nuendo_event_id, 5);
    EXPECT_EQ(a.nuendo_clip_ref, 100);
    EXPECT_EQ(a.source_path, "Q:\\Audio\\take.wav");
    // clip_id counts from 0 in reading order.
    EXPECT_EQ(a.clip_id, 0);
    EXPECT_EQ(clips[1]->clip_id, 1);
    EXPECT_EQ(clips[1]->source_index, a.source_index);
    ASSERT_EQ(p.media_list.size(), 1u);
    EXPECT_EQ(p.media_list.head()->file_index, a.source_index);
    // One media record serves both events, hence the count of 2.
    EXPECT_EQ(p.media_list.head()->reference_count, 2);
    EXPECT_EQ(p.project_offset, 48000);
    // project_start is the earliest play_in; project_end, 148800, is event 6's 144000 plus its
    // 4800.
    EXPECT_EQ(p.project_start, 96000);
    EXPECT_EQ(p.project_end, 148800);
    EXPECT_EQ(p.fade_in_count, 1);
    // The two clips have four edges and one has a fade in, leaving 3 hard cuts.
    EXPECT_EQ(p.hard_cut_count, 3);
    // The -6 dB clip leaves the maximum clip gain at 0.
    EXPECT_DOUBLE_EQ(p.max_clip_gain_db, 0);
}

TEST(NuendoXmlReader, ADomainOfType0CountsIn960ths) {
    TestSession t;
    // Tracks of domain types 1, 0 and 1, with A empty; in 960ths, 1920 is 2 s, or 96000 samples.
    const std::string text = xml_head("48000", "3", "24", "0") + one_file +
                             xml_tracks(xml_track("A", "", "1") + xml_track("B", xml_event(5, "1920", 4800, 0, 100), "0") +
                                        xml_track("C", xml_event(6, "960", 4800, 0, 100), "1"));
    ASSERT_TRUE(load_xml(t, text));
    EXPECT_EQ(t->project.nuendo_time_divisor, 960);
    // Track B; track C, though of type 1, still reads its 960 in 960ths, as 1 s or 48000.
    const auto clips = clips_of(t->project.track_list.head()->next);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->play_in, 96000);
    // It stays so for the rest of the load.
    EXPECT_EQ(clips_of(t->project.track_list.head()->next->next)[0]->play_in, 48000);
}

TEST(NuendoXmlReader, AClipOfTwoFilesIsSplitAtItsSegments) {
    TestSession t;
    // Audio clip 100: 600 samples of file A (stream 11) at clip time 0, then 600 of file B
    // (stream 21) at clip time 600, both from the start of their file.
    const std::string file_b = "    <obj class=\"AudioFile\" ID=\"21\">\r\n"
                               "     <obj class=\"FNPath\" name=\"FPath\" ID=\"20\">\r\n"
                               "      <string name=\"Name\" value=\"b.wav\" wide=\"true\"/>\r\n"
                               "      <string name=\"Path\" value=\"/Media/Rec/\" wide=\"true\"/>\r\n     </obj>\r\n"
                               "    </obj>\r\n";
    // The segment arguments are the stream, the file position, the length and the clip time.
    const std::string clip = xml_clip(100, 10, 11, "a.wav", "Q:\\", xml_segment(11, 0, 600, 0) +
                                                                    xml_segment(21, 0, 600, 600), file_b);
    const std::string fades = "      <obj class=\"MFadeIn\"><list name=\"Points\"><item><float name=\"X\" value=\"0\"/>"
                              "</item><item><float name=\"X\" value=\"100\"/></item></list></obj>\r\n"
                              "      <obj class=\"MFadeOut\"><list name=\"Points\"><item><float name=\"X\" value=\"0\"/>"
                              "</item><item><float name=\"X\" value=\"50\"/></item></list></obj>\r\n";
    // The event starts at 1 s (48000) with 1000 samples, so the second file fills only 400 of its
    // 600.
    ASSERT_TRUE(load_xml(t, xml_head() + clip + xml_tracks(xml_track("A", xml_event(5, "1", 1000, 0, 100, fades)))));
    const auto clips = clips_of(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    const eventliste& a = *clips[0];
    const eventliste& b = *clips[1];
    EXPECT_EQ(a.source_path, "Q:\\a.wav");
    EXPECT_EQ(b.source_path, "?:\\Rec\\b.wav");  // the volume "Media" is not mounted
    EXPECT_EQ(std::vector<int64_t>({a.play_in, a.play_out, a.rec_in, a.rec_out}),
              std::vector<int64_t>({48000, 48600, 0, 600}));
    EXPECT_EQ(std::vector<int64_t>({b.play_in, b.play_out, b.rec_in, b.rec_out}),
              std::vector<int64_t>({48600, 49000, 0, 400}));
    // The fade in stays on the first piece, and the fade out moves to the last.
    EXPECT_EQ(std::vector<uint32_t>({a.fade_in, a.fade_out, b.fade_in, b.fade_out}),
              std::vector<uint32_t>({100, 0, 0, 50}));
    EXPECT_EQ(b.prev, &a);
    // Only the first piece keeps the event ID.
    EXPECT_EQ(b.nuendo_event_id, 0);
    EXPECT_NE(a.source_index, b.source_index);
    // Neither fade is longer than its piece.
    EXPECT_EQ(t->project.oversized_fade_count, 0);
}

TEST(NuendoXmlReader, SegmentEdgesAndDoubledFiles) {
    // A segment that begins one sample before the clip's source start counts from that start.
    {
        TestSession t;
        const std::string clip = xml_clip(100, 10, 11, "a.wav", "Q:\\", xml_segment(11, 0, 500, 99) +
                                                                        xml_segment(11, 7000, 500, 599));
        ASSERT_TRUE(load_xml(t, xml_head() + clip + xml_tracks(xml_track("A", xml_event(5, "0", 800, 100, 100)))));
        const auto clips = clips_of(t->project.track_list.head());
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(std::vector<int64_t>({clips[0]->rec_in, clips[0]->rec_out, clips[0]->play_out}),
                  std::vector<int64_t>({0, 500, 500}));
        // The second segment starts at clip time 599, 500 samples into the event, and fills the
        // last 300 samples from file position 7000.
        EXPECT_EQ(std::vector<int64_t>({clips[1]->rec_in, clips[1]->rec_out, clips[1]->play_in, clips[1]->play_out}),
                  std::vector<int64_t>({7000, 7300, 500, 800}));
    }
    // Two path objects of one file: both records end with the first one's index, and every clip
    // of that file refers to the first record.
    {
        TestSession t;
        // Two clips with their own path objects, 10 and 20, that name the same file.
        const std::string clips = xml_clip(100, 10, 11, "same.wav", "Q:\\X\\", xml_segment(11, 0, 1000, 0)) +
                                  xml_clip(200, 20, 21, "same.wav", "Q:\\X\\", xml_segment(21, 0, 1000, 0));
        ASSERT_TRUE(load_xml(t, xml_head() + clips +
                                    xml_tracks(xml_track("A", xml_event(5, "0", 100, 0, 100) +
                                                                  xml_event(6, "1", 100, 0, 200)))));
        const Project& p = t->project;
        ASSERT_EQ(p.media_list.size(), 2u);
        // Both records carry 10, and the reference count of 2 sits on the first.
        EXPECT_EQ(p.media_list.head()->file_index, 10);
        EXPECT_EQ(p.media_list.head()->next->file_index, 10);
        for (const eventliste* c : clips_of(p.track_list.head())) EXPECT_EQ(c->source_index, 10);
        EXPECT_EQ(p.media_list.head()->reference_count, 2);
    }
    // A segment list that covers only part of a clip, and an event naming no audio clip.
    {
        TestSession t;
        t->dummy_wav_path = "Q:\\DUMMY.WAV";
        // Clip 100 has segments only at clip times 5000 and 5100, the second on stream 99, which
        // has no file; event 6 names clip 555, which does not exist.
        const std::string clip = xml_clip(100, 10, 11, "a.wav", "Q:\\", xml_segment(11, 0, 100, 5000) +
                                                                        xml_segment(99, 0, 100, 5100));
        ASSERT_TRUE(load_xml(t, xml_head() + clip +
                                    xml_tracks(xml_track("A", xml_event(5, "0", 800, 0, 100) +
                                                                  xml_event(6, "1", 800, 0, 555)))));
        const auto clips = clips_of(t->project.track_list.head());
        ASSERT_EQ(clips.size(), 2u);  // no segment lies in the first clip's source range
        EXPECT_EQ(clips[0]->source_path, "Q:\\a.wav");
        // The event without an audio clip is given the dummy file.
        EXPECT_EQ(clips[1]->source_path, "Q:\\DUMMY.WAV");
    }
}

TEST(NuendoXmlReader, CrossfadeReferencesAreFilledByTheirEvent) {
    TestSession t;
    // A reference from event 5 to event 6, which is defined only after it.
    const std::string cross = "      <member name=\"Additional Attributes\">\r\n       <obj name=\"CFNt\" ID=\"6\"/>\r\n"
                              "      </member>\r\n";
    ASSERT_TRUE(load_xml(t, xml_head() + one_file +
                                xml_tracks(xml_track("A", xml_event(5, "0", 48480, 100, 100, cross) +
                                                              xml_event(6, "1", 48000, 48100, 100) +
                                                              xml_event(7, "5", 100, 0, 100)))));
    const Project& p = t->project;
    const auto clips = clips_of(p.track_list.head());
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->nuendo_event_id, 5);
    EXPECT_EQ(clips[1]->nuendo_event_id, 6);
    // Event 6 lies at 1 s with 48000 samples from offset 48100.
    EXPECT_EQ(std::vector<int64_t>({clips[1]->play_in, clips[1]->play_out, clips[1]->rec_in, clips[1]->rec_out}),
              std::vector<int64_t>({48000, 96000, 48100, 96100}));
    // The reference links event 6's clip back to event 5's.
    EXPECT_EQ(clips[1]->prev, clips[0]);
    EXPECT_EQ(p.clip_count, 3);
    // Three clips give six edges, and none has a fade.
    EXPECT_EQ(p.hard_cut_count, 6);
}

TEST(NuendoXmlReader, AutomationVolumeIsReadAndThePannerIsNot) {
    TestSession t;
    auto point = [](const char* start, const char* value) {
        return std::string("<obj class=\"MParamEvent\" ID=\"1\"><float name=\"Start\" value=\"") + start +
               "\"/><float name=\"Value\" value=\"" + value + "\"/></obj>\r\n";
    };
    // Builds an automation track from its tag, its flags and its points.
    auto automation = [&](const char* tag, const char* flags, const std::string& points) {
        return std::string("<obj class=\"MAutomationTrackEvent\" ID=\"2\">\r\n<obj class=\"MAutoListNode\" ID=\"3\">"
                           "<list name=\"Events\" type=\"obj\">\r\n") + points + "</list></obj>\r\n" + tag + flags +
               "</obj>\r\n";
    };
    // The lists are Tag 1025 with flags 4 and three volume points, Tag 4201 with flags 2, no tag
    // with flags 6, and no tag with flags 5.
    const std::string node =
        "   <obj class=\"MAutomationNode\" name=\"Automation\" ID=\"9\">\r\n<list name=\"Tracks\" type=\"obj\">\r\n" +
        automation("<int name=\"Tag\" value=\"1025\"/>", "<int name=\"TrackFlags\" value=\"4\"/>",
                   point("0", " 7.890866E-0001") + point("1", " 5.390650E-0001") + point("2", "8")) +
        automation("<int name=\"Tag\" value=\"4201\"/>", "<int name=\"TrackFlags\" value=\"2\"/>", point("0", "0.25")) +
        automation("", "<int name=\"TrackFlags\" value=\"6\"/>", point("0.5", "0.25")) +
        automation("", "<int name=\"TrackFlags\" value=\"5\"/>", point("0.5", "1")) +
        "</list>\r\n   </obj>\r\n";
    ASSERT_TRUE(load_xml(t, xml_head() + xml_tracks(xml_track("A", "", "1", node))));
    const trackliste* tr = t->project.track_list.head();
    // Point times are seconds at 48000 Hz; the values 0.789, 0.539 and 8 are expected as 0.00,
    // -7.00 and 58.92 dB.
    EXPECT_EQ(points_of(tr->gain_points), (std::vector<std::pair<int64_t, std::string>>{
                                              {0, "0.00"}, {48000, "-7.00"}, {96000, "58.92"}}));
    // The untagged list with flags 6 gives the one pan point, 0.25 as -50.00 at 0.5 s; the Tag
    // 4201 list gives none.
    EXPECT_EQ(points_of(tr->pan_points), (std::vector<std::pair<int64_t, std::string>>{{24000, "-50.00"}}));
    // The list with flags 5 gives one mute point, "1" at 0.5 s.
    EXPECT_EQ(points_of(tr->mute_points), (std::vector<std::pair<int64_t, std::string>>{{24000, "1"}}));
    // Three gain points, one pan point and one mute point.
    EXPECT_EQ(t->project.automation_point_count, 5);
    EXPECT_NEAR(t->project.max_automation_gain_db, 58.92, 1e-9);
}

TEST(NuendoXmlReader, MarkersAndCycleMarkerClips) {
    // A marker track named "Cues" with a point marker at 0.5 s and a range marker from 2 s lasting
    // 1 s that carries three user strings.
    const std::string markers =
        "  <obj class=\"MMarkerTrackEvent\" ID=\"1\">\r\n   <obj class=\"MListNode\" name=\"Node\" ID=\"2\">\r\n"
        "    <string name=\"Name\" value=\"Cues\" wide=\"true\"/>\r\n    <list name=\"Events\" type=\"obj\">\r\n"
        "     <obj class=\"MMarkerEvent\" ID=\"3\"><float name=\"Start\" value=\"0.5\"/>"
        "<float name=\"Length\" value=\"0\"/><member name=\"Additional Attributes\"><member name=\"tAMA\"/></member>"
        "<string name=\"Name\" value=\"Intro &lt;alt&gt; &amp; &quot;x&quot;\" wide=\"true\"/>"
        "<int name=\"ID\" value=\"4\"/></obj>\r\n"
        "     <obj class=\"MRangeMarkerEvent\" ID=\"5\"><float name=\"Start\" value=\"2\"/>"
        "<float name=\"Length\" value=\"1\"/><member name=\"Additional Attributes\"><member name=\"tAMA\">"
        "<string name=\"User:STR_MACharacter\" value=\"Anna\"/><string name=\"User:STR_MADialog\" value=\"Hi\"/>"
        "<string name=\"User:STR_MASceneNo\" value=\"12\"/></member></member>"
        "<string name=\"Name\" value=\"Take\" wide=\"true\"/><int name=\"ID\" value=\"9\"/></obj>\r\n"
        "    </list>\r\n   </obj>\r\n  </obj>\r\n";
    for (const bool to_clips : {true, false}) {
        SCOPED_TRACE(to_clips);
        TestSession t;
        t->dummy_wav_path = "Q:\\DUMMY.WAV";
        t->options.opt_cycle_marker_to_clips = to_clips;
        ASSERT_TRUE(load_xml(t, xml_head() + xml_tracks(markers)));
        const Project& p = t->project;
        ASSERT_EQ(p.marker_count, 2);
        const markerliste* m = p.marker_list.head();
        // Entities are decoded, angle brackets become underscores and double quotes are removed.
        EXPECT_EQ(m->name, "Intro _alt_ & x");
        EXPECT_EQ(m->marker_type, "Marker");
        EXPECT_EQ(m->position, 24000);
        EXPECT_EQ(m->nuendo_index, 4);
        EXPECT_EQ(m->marker_index, 1);
        m = m->next;
        // The user strings come before the name, joined with semicolons, and are also kept apart
        // in text_a to text_c.
        EXPECT_EQ(m->name, "Anna;Hi;12;Take");
        EXPECT_EQ(std::vector<std::string>({m->text_a, m->text_b, m->text_c}),
                  std::vector<std::string>({"Anna", "Hi", "12"}));
        EXPECT_EQ(m->marker_type, "Cycle Marker");
        EXPECT_EQ(m->length, 48000);
        if (to_clips) {
            ASSERT_EQ(p.track_count, 1);
            // The cycle marker becomes a clip on a track named "M# " plus the node name, reading
            // 48000 samples of the dummy file; the point marker gets no clip.
            EXPECT_EQ(p.track_list.head()->name, "M# Cues");
            const auto clips = clips_of(p.track_list.head());
            ASSERT_EQ(clips.size(), 1u);
            EXPECT_EQ(std::vector<int64_t>({clips[0]->play_in, clips[0]->play_out, clips[0]->rec_out}),
                      std::vector<int64_t>({96000, 144000, 48000}));
            EXPECT_EQ(clips[0]->source_path, "Q:\\DUMMY.WAV");
            EXPECT_EQ(clips[0]->name, "Anna;Hi;12;Take");
        } else {
            // Without the option, the markers add no track.
            EXPECT_EQ(p.track_count, 0);
        }
    }
}

TEST(NuendoXmlReader, FilesOfARealWorkstationAreRefusedWithTheirMessage) {
    // Both are <tracklist2> archives of a newer version, with a frame type of its own.
    for (const char* name : {"dawfilekit_BasicMarkers.xml", "dawfilekit_RoundingTest.xml"}) {
        SCOPED_TRACE(name);
        TestSession t;
        const std::string bytes = read_file_bytes(std::filesystem::path(RW_CORPUS) / "nuendo" / name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_FALSE(load_xml(t, bytes));
        ASSERT_EQ(t.host.messages.size(), 1u);
        // The message for an archive without <tracklist>, as in the header test.
        EXPECT_EQ(t.host.messages[0].text, "force line content! \r\nIO-Error Nr 0");
        EXPECT_TRUE(t->project.marker_list.empty());
    }
}

}  // namespace
}  // namespace rw::test
