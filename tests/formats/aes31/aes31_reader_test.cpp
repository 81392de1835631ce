// Reading AES31 ADLs: Load and Import of hand-made lists and of a list another program wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "aes31_test_support.hpp"
#include "formats/aes31/aes31_adl.hpp"

namespace rw::test {
namespace {

// Loads AES31 ADL text with load_adl and import_adl on fresh TestSessions and checks the Project's
// fields, its media, track, clip, marker and automation lists, and the host's recorded messages
// and status lines. message_texts collects the text of each message box in the order the host
// recorded them, so a test can compare the whole sequence at once. Tests built from adl_head,
// adl_sources and hand-written sections pin single rules, while the fixture and corpus tests check
// complete lists. Import tests first load the fixture, then queue the host's answers before
// import_adl, since an import may ask questions.
std::vector<std::string> message_texts(const TestSession& t) {
    std::vector<std::string> v;
    for (const MessageBox& m : t.host.messages) v.push_back(m.text);
    return v;
}

TEST(Aes31Load, ReadsEverySectionOfAnotherWorkstationsList) {
    TestSession t;
    ASSERT_TRUE(load_adl(t, aes31_fixture("other_daw.adl")));
    const Project& p = t->project;
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(p.edl_version, "AES31 01.01");
    EXPECT_EQ(p.project_name, "Reel 2 Mix");
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    // 48000 samples per second divided by 25 frames gives 1920 samples per frame.
    EXPECT_EQ(p.samples_per_frame, 1920);
    EXPECT_EQ(p.project_bit_depth, 16);  // <SYSTEM> came before (SEQ_SAMPLE_RATE)
    // 480000 samples is ten seconds at 48000.
    EXPECT_EQ(p.project_offset, 480000);

    std::vector<std::tuple<int64_t, std::string, std::string, int64_t, std::string>> media;
    for (const audioliste* m : each(p.media_list.head()))
        media.emplace_back(m->file_index, m->file_path, m->aes31_tape, m->source_origin, m->media_type);
    EXPECT_EQ(media, (std::vector<std::tuple<int64_t, std::string, std::string, int64_t, std::string>>{
                         {1, "C:\\A\\b.wav", "REEL 12", 48000 * 3600, "AUDIO"},
                         {2, "?:\\Sound FX\\door.wav", "", 0, "AUDIO"}}));

    // The file's own track numbers are ignored; the entry on 3~4 made tracks 3 and 4.
    std::vector<std::tuple<int32_t, int32_t, std::string, int>> tracks;
    // Each tuple holds track number, track index, name and selected flag; all four tracks come out
    // selected.
    for (const trackliste* tr : each(p.track_list.head()))
        tracks.emplace_back(tr->track_number, tr->track_index, tr->name, tr->selected);
    EXPECT_EQ(tracks, (std::vector<std::tuple<int32_t, int32_t, std::string, int>>{
                          {1, 1, "Dialog", 1}, {2, 2, "F_X", 1}, {3, 3, "Track 3", 1}, {4, 4, "Track 4", 1}}));
    EXPECT_EQ(p.track_count, 4);

    const auto dialog = clips_of(p.track_list.head());
    ASSERT_EQ(dialog.size(), 1u);
    const eventliste& one = *dialog[0];
    EXPECT_EQ(one.source_index, 1);
    EXPECT_EQ(one.play_in, 0);
    EXPECT_EQ(one.play_out, 96000);
    EXPECT_EQ(one.rec_in, 240000);  // 01:00:05:00 less the file's origin 01:00:00:00
    // rec_out is rec_in plus the clip's length: 240000 + (96000 - 0) = 336000.
    EXPECT_EQ(one.rec_out, 336000);
    // 9600 samples is five frames of 1920; the fade-out of 19200 is ten.
    EXPECT_EQ(one.fade_in, 9600u);
    EXPECT_EQ(one.fade_in_shape, 80);  // "0,5"-style decimals read with a comma
    // The curve name keeps its quotes.
    EXPECT_EQ(one.fade_in_curve, "\"*default\"");
    EXPECT_EQ(one.fade_out, 19200u);
    EXPECT_EQ(one.fade_out_shape, 0);
    EXPECT_EQ(one.gain_db, "-4.25");
    EXPECT_EQ(one.name, "line_ one");
    EXPECT_EQ(one.orig_name, "line_ one");
    EXPECT_EQ(one.muted, "0");
    EXPECT_EQ(one.locked, "0");
    EXPECT_EQ(one.source_path, "C:\\A\\b.wav");
    EXPECT_TRUE(one.note.empty());

    const auto third = clips_of(p.track_list.head()->next->next);
    ASSERT_EQ(third.size(), 1u);
    const eventliste& door = *third[0];
    EXPECT_EQ(door.source_index, 2);
    EXPECT_EQ(door.play_in, 48000);
    EXPECT_EQ(door.play_out, 144120);
    EXPECT_EQ(door.rec_in, 48000);
    EXPECT_EQ(door.muted, "1");
    EXPECT_EQ(door.fade_in, 0u);
    EXPECT_EQ(door.fade_out, 1920u);
    EXPECT_EQ(door.fade_out_shape, 80);
    EXPECT_EQ(door.fade_out_curve, "\"*default2\"");
    EXPECT_EQ(door.gain_db, "0.00");
    EXPECT_EQ(door.name, "door");
    EXPECT_TRUE(clips_of(p.track_list.head()->next->next->next).empty());

    // One fade-in (9600 on the dialog clip) and two fade-outs (19200 and 1920) match the two clips
    // read.
    EXPECT_EQ(p.clip_count, 2);
    EXPECT_EQ(p.fade_in_count, 1);
    EXPECT_EQ(p.fade_out_count, 2);
    EXPECT_EQ(p.hard_cut_count, 1);
    EXPECT_EQ(p.project_start, 0);
    EXPECT_EQ(p.project_end, 144120);

    std::vector<std::tuple<int64_t, std::string, int32_t, std::string>> markers;
    for (const markerliste* m : each(p.marker_list.head()))
        markers.emplace_back(m->position, m->name, m->marker_index, m->marker_type);
    // 192000 and 384000 are four and eight seconds at 48000; the second marker has an empty name.
    EXPECT_EQ(markers, (std::vector<std::tuple<int64_t, std::string, int32_t, std::string>>{
                           {192000, "Cue A", 1, "Marker"}, {384000, "", 2, "Marker"}}));

    using Points = std::vector<std::pair<int64_t, std::string>>;
    const trackliste* first = p.track_list.head();
    // Points are compared as (position, value text) pairs.
    EXPECT_EQ(points_of(first->gain_points), (Points{{0, "-3.00"}, {48000, "7.50"}}));
    EXPECT_EQ(points_of(first->pan_points), (Points{{0, "-50"}}));
    EXPECT_EQ(points_of(first->next->mute_points), (Points{{96000, "1"}}));
    // Two gain, one pan and one mute point are stored, four in all; the dropped point makes the
    // count 5.
    EXPECT_EQ(p.automation_point_count, 5);   // the point for track 9 was counted and dropped
    // The highest stored gain value is the 7.50 point of the first track.
    EXPECT_DOUBLE_EQ(p.max_automation_gain_db, 7.5);
    EXPECT_EQ(t.host.last_status(0), "panning automation ok.");
}

TEST(Aes31Load, HeaderRatesAndTheirRefusals) {
    struct Case {
        const char* name;
        const char* rate;
        const char* fps;
        int32_t sample_rate;  // after the Load; 0 when refused there
        int32_t frame_rate;
        const char* message;  // empty: loaded
    };
    // A sample rate with or without the leading S loads; in the refused frame-rate cases the
    // sample rate is already set to 48000 while the frame rate stays 0.
    const Case cases[] = {
        {"rate_with_letter", "S44100", "25", 44100, 25, ""},
        {"rate_without_letter", "44100", "30", 44100, 30, ""},
        {"pulled_rate", "S48048", "24", 48048, 24, ""},
        {"rate_75_fps", "S96000", "75", 96000, 75, ""},
        {"writer_only_rate", "S32000", "25", 0, 0, "force Samplerate.\r\n\r\nIO-Error Nr 0"},
        {"no_rate", "", "25", 0, 0, "force Samplerate.\r\n\r\nIO-Error Nr 0"},
        {"drop_frame_text", "S48000", "29.97", 48000, 0, "force framerate.\r\n\r\nIO-Error Nr 0"},
        {"fps_23", "S48000", "23", 48000, 0, "force framerate.\r\n\r\nIO-Error Nr 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        // Only the header and the closing tag, so the rates are the only thing under test.
        const bool ok = load_adl(t, adl_head(c.rate, c.fps) + "</ADL>\r\n");
        EXPECT_EQ(ok, std::string(c.message).empty());
        EXPECT_EQ(t->project.project_sample_rate, c.sample_rate);
        EXPECT_EQ(t->project.project_frame_rate, c.frame_rate);
        // A refused case leaves exactly its one message; a loaded one leaves none.
        EXPECT_EQ(message_texts(t), std::string(c.message).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.message});
    }
}

TEST(Aes31Load, StatusTextOfARefusedRate) {
    TestSession t;
    // The two refusals word their status lines differently (spacing and case), and both are pinned
    // as written.
    EXPECT_FALSE(load_adl(t, adl_head("S22050")));
    EXPECT_EQ(t.host.last_status(0), "ERROR !  force samplerate.");
    TestSession u;
    EXPECT_FALSE(load_adl(u, adl_head("S48000", "99")));
    EXPECT_EQ(u.host.last_status(0), "ERROR ! force Framerate.");
}

TEST(Aes31Load, AFileThatDoesNotBeginWithAdlAndVersionIsReadAnyway) {
    TestSession t;
    std::string text = adl_head();
    // Overwrites the first five characters with "<XDL>"; the load still succeeds, gives one
    // message and reads the entry.
    text.replace(0, 5, "<XDL>");
    EXPECT_TRUE(load_adl(t, text + adl_sources(1) + "<EVENT_LIST> (Entry) 1 (Cut) I 1 1 1 00:00:00:00/0000 "
                                                    "00:00:00:00/0000 00:00:01:00/0000 _ </EVENT_LIST>"));
    EXPECT_EQ(message_texts(t), std::vector<std::string>{"force line content! \r\nIO-Error Nr 0"});
    EXPECT_EQ(count_clips(t->project), 1);
}

TEST(Aes31Load, VolumeLabelsOfUrlsGoThroughTheVolumeTable) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    struct Case {
        const char* name;
        const char* url;
        const char* path;
    };
    // The first path segment of the URL is kept as a drive letter, mapped through the table when
    // it names a mounted folder (Data to D:), or written as "?:" when unknown.
    const Case cases[] = {
        {"drive_letter", "URL:file://localhost/C:/A/b.wav", "C:\\A\\b.wav"},
        {"mounted_label", "URL:file://localhost/Data/A/b.wav", "D:\\A\\b.wav"},
        {"unknown_label", "URL:file://localhost/Elsewhere/A/b.wav", "?:\\A\\b.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->volumes.build_volume_table("D:=" + (dir / "Data").string());
        ASSERT_TRUE(load_adl(t, adl_head() + "<SOURCE_INDEX> (Index) 1 (F) \"" + c.url +
                                    "\" _ 00:00:00:00/0000 _ \"b.wav\" N </SOURCE_INDEX> </ADL>"));
        ASSERT_NE(t->project.media_list.head(), nullptr);
        EXPECT_EQ(t->project.media_list.head()->file_path, c.path);
        EXPECT_EQ(t->project.media_list.head()->offline, 1);
    }
}

TEST(Aes31Load, DestinationZeroGoesToThePreviousEntrysTrack) {
    TestSession t;
    // Entry 1 goes to destination 2, entry 2 to destination 0 and entry 3, a (Fade) line, to
    // destination 1.
    const std::string entries =
        "<EVENT_LIST>\r\n"
        "(Entry) 1 (Cut) I 1 1 2 00:00:00:00/0000 00:00:00:00/0000 00:00:01:00/0000 _\r\n"
        "(Entry) 2 (Cut) I 1 1 0 00:00:00:00/0000 00:00:02:00/0000 00:00:03:00/0000 _\r\n"
        "(Entry) 3 (Fade) X 1 1 1 00:00:00:00/0000 00:00:04:00/0000 00:00:05:00/0000 _\r\n"
        "</EVENT_LIST>\r\n";
    ASSERT_TRUE(load_adl(t, adl_head() + adl_sources(1) + entries));
    // One message for the destination 0 line and one more, in this order.
    EXPECT_EQ(message_texts(t), (std::vector<std::string>{"force line content at source track! \r\nIO-Error Nr 0",
                                                          "force line content! \r\nIO-Error Nr 0"}));
    // The pre-pass made a track for every destination read, 0 included.
    std::vector<std::pair<int32_t, size_t>> tracks;
    for (const trackliste* tr : each(t->project.track_list.head())) tracks.emplace_back(tr->track_number, clips_of(tr).size());
    // Track 0 is empty, track 1 holds entry 3, and track 2 holds entries 1 and 2, since entry 2
    // followed entry 1 on track 2.
    EXPECT_EQ(tracks, (std::vector<std::pair<int32_t, size_t>>{{0, 0}, {1, 1}, {2, 2}}));
}

TEST(Aes31Load, LockOptionAndUtf8Names) {
    TestSession t;
    // The lock option marks each read clip locked "1"; with UTF-8 decoding on, the two bytes of
    // the é stay as they are in the name.
    t->options.opt_setlockclip = true;
    t->options.opt_UTF_DECODE = true;
    ASSERT_TRUE(load_adl(t, adl_head() + adl_sources(1) +
                                "<EVENT_LIST> (Entry) 1 (Cut) I 1 1 1 00:00:00:00/0000 00:00:00:00/0000 "
                                "00:00:01:00/0000 _\r\n (Rem) NAME \"Caf\xC3\xA9\"\r\n</EVENT_LIST>"));
    const eventliste* c = t->project.track_list.head()->clips;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->locked, "1");
    EXPECT_EQ(c->name, "Caf\xC3\xA9");
}

TEST(Aes31Load, ACutOffCueListKeepsTheMarkersReadSoFar) {
    TestSession t;
    // The third timecode is cut off in the middle with no closing tag; the two complete markers
    // stay and the status still reports the markers as read.
    ASSERT_TRUE(load_adl(t, adl_head() + "<NUENDO_CUELIST>\r\n 00:00:01:00/0000 \"one\"\r\n 00:00:02:00/0000 \"two\"\r\n"
                                         " 00:00:03"));
    std::vector<std::string> names;
    for (const markerliste* m : each(t->project.marker_list.head())) names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(t.host.last_status(0), "marker ok.");
}

TEST(Aes31Load, MarkersAreSkippedWithoutTheReadOption) {
    TestSession t;
    // With the option off, the cue list section is passed over and no marker is made.
    t->options.opt_read_nuendo_marker = false;
    ASSERT_TRUE(load_adl(t, adl_head() + "<NUENDO_CUELIST> 00:00:01:00/0000 \"one\" </NUENDO_CUELIST> </ADL>"));
    EXPECT_EQ(t->project.marker_list.head(), nullptr);
}

TEST(Aes31Import, AppendsTracksMediaClipsAndPrefixedMarkersButNoAutomation) {
    TestSession t;
    ASSERT_TRUE(load_adl(t, aes31_fixture("other_daw.adl")));
    // Set after the load, so only the imported markers get the prefix.
    t->options.opt_prefix_import = true;
    // The second list holds one named track, one source, one entry, one late marker and one fader
    // point.
    const std::string second = adl_head() + "<TRACKLIST>\r\n (Track) 1 \"More\"\r\n</TRACKLIST>\r\n" + adl_sources(1) +
                               "<EVENT_LIST> (Entry) 1 (Cut) I 1 1 1 00:00:00:00/0000 00:00:00:00/0000 "
                               "00:00:01:00/0000 _ </EVENT_LIST>\r\n"
                               "<NUENDO_CUELIST> 00:00:09:00/0000 \"late\"\r\n</NUENDO_CUELIST>\r\n"
                               "<FADER_LIST> (FP) 5 00:00:00:00/0000 3.00 </FADER_LIST> </ADL>";
    t.host.answers.push_back(button_yes);  // mix the markers
    ASSERT_TRUE(import_adl(t, second));
    const Project& p = t->project;
    EXPECT_EQ(p.project_name, "Reel 2 Mix");  // kept
    EXPECT_EQ(p.project_bit_depth, 16);
    EXPECT_EQ(p.project_offset, 0);           // (SEQ_DEST_START) of the imported list
    EXPECT_EQ(p.import_mode, 1);
    EXPECT_EQ(p.import_track_base, 4);
    ASSERT_EQ(p.track_count, 5);
    const trackliste* more = p.track_list.head();
    while (more->next) more = more->next;
    EXPECT_EQ(more->name, "More");
    EXPECT_EQ(more->track_number, 5);
    ASSERT_EQ(clips_of(more).size(), 1u);
    EXPECT_EQ(more->clips->source_path, "Q:\\src1.wav");
    // The loaded fixture has two media, so the imported source 1 becomes 3.
    EXPECT_EQ(more->clips->source_index, 3);
    EXPECT_EQ(more->clips->orig_source_index, 3);
    // No gain points although the list had a fader point: the import reads no automation.
    EXPECT_EQ(more->gain_points, nullptr);
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].text,
              "Do you want mix markers from imported EDL with markers from loaded EDL?\r\n(With option \"prefix "
              "IMPORT\" imported Markers get the prefix IMPORT.)");
    const markerliste* last = p.marker_list.head();
    while (last->next) last = last->next;
    EXPECT_EQ(last->name, "IMPORT late");
    EXPECT_EQ(last->imported, 1);
    // Index 3 follows the two markers of the loaded fixture.
    EXPECT_EQ(last->marker_index, 3);

    // Saved, the imported clips keep their own files.
    t->options.opt_export_Only_Used_Files = false;
    TestSession again;
    // Saves the merged project and loads the text into a fresh session; all three clip paths come
    // back.
    ASSERT_TRUE(load_adl(again, save_adl(*t)));
    std::vector<std::string> paths;
    for (const trackliste* tr : each(again->project.track_list.head()))
        for (const eventliste* c : clips_of(tr)) paths.push_back(c->source_path);
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\A\\b.wav", "?:\\Sound FX\\door.wav", "Q:\\src1.wav"}));
    // more still points into t's project, whose imported clip keeps source index 3 after the save.
    EXPECT_EQ(more->clips->source_index, 3);  // the save gave the references back
}

TEST(Aes31Import, NoToADifferentSampleRateLeavesTheProjectUnchanged) {
    TestSession t;
    ASSERT_TRUE(load_adl(t, aes31_fixture("other_daw.adl")));
    const std::string version = t->project.edl_version;
    // The no answers the sample-rate question; the import returns false and the loaded fields stay
    // as they were.
    t.host.answers.push_back(button_no);
    EXPECT_FALSE(import_adl(t, adl_head("S44100") + "<TRACKLIST> (Track) 1 \"More\" </TRACKLIST> </ADL>"));
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].title, "Attention !");
    EXPECT_EQ(t.host.messages[0].text, "Different samplerate!\r\n\nDo you wish to continue really?");
    EXPECT_EQ(t->project.track_count, 4);
    EXPECT_EQ(t->project.project_sample_rate, 48000);
    EXPECT_EQ(t->project.edl_version, version);
    EXPECT_EQ(t->project.import_mode, 0);
}

TEST(Aes31Import, ARefusedFrameRateKeepsTheProjectRates) {
    TestSession t;
    ASSERT_TRUE(load_adl(t, aes31_fixture("other_daw.adl")));
    // The sample rate matches, so no question is asked and no answer is queued; the refused 29.97
    // leaves both rates of the project.
    EXPECT_FALSE(import_adl(t, adl_head("S48000", "29.97")));
    EXPECT_EQ(t->project.project_frame_rate, 25);
    EXPECT_EQ(t->project.project_sample_rate, 48000);
}

TEST(Aes31Import, AProjectWhoseRatesWereClearedTakesTheFilesRates) {
    // A save refused for its rates clears them; an Import into that project used to divide by
    // a frame rate of 0.
    TestSession t;
    ASSERT_TRUE(load_adl(t, aes31_fixture("other_daw.adl")));
    t->project.project_frame_rate = 0;
    t->project.project_sample_rate = 0;
    t.host.answers.push_back(button_yes);  // "Different samplerate!"
    ASSERT_TRUE(import_adl(t, adl_head("S44100", "30") + adl_sources(1) +
                                  "<EVENT_LIST> (Entry) 1 (Cut) I 1 1 1 00:00:00:00/0000 00:00:01:00/0000 "
                                  "00:00:02:00/0000 _ </EVENT_LIST>"));
    EXPECT_EQ(t->project.project_sample_rate, 44100);
    EXPECT_EQ(t->project.project_frame_rate, 30);
    const trackliste* last = t->project.track_list.head();
    while (last->next) last = last->next;
    ASSERT_NE(last->clips, nullptr);
    // One second at the file's 44100 is 44100 samples and two seconds 88200, so the entry's
    // timecodes were turned into samples with the file's rates.
    EXPECT_EQ(last->clips->play_in, 44100);
    EXPECT_EQ(last->clips->play_out, 88200);
}

// Each case names a list in the corpus folder under aes31 and the rates and counts it must load
// with, with no message.
TEST(Aes31Corpus, ListsOfOtherProgramsLoad) {
    struct Case {
        const char* file;
        int32_t sample_rate;
        int32_t tracks;
        int clips;
        int media;
    };
    const Case cases[] = {
        {"bbc_example-output.adl", 44100, 2, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestSession t;
        ASSERT_TRUE(load_adl(t, read_file_bytes(std::filesystem::path(RW_CORPUS) / "aes31" / c.file)));
        const Project& p = t->project;
        EXPECT_TRUE(t.host.messages.empty());
        EXPECT_EQ(p.project_sample_rate, c.sample_rate);
        EXPECT_EQ(p.track_count, c.tracks);
        EXPECT_EQ(count_clips(p), c.clips);
        EXPECT_EQ(static_cast<int>(p.media_list.size()), c.media);
    }
}

TEST(Aes31Corpus, TheBbcListInDetail) {
    TestSession t;
    ASSERT_TRUE(load_adl(t, read_file_bytes(std::filesystem::path(RW_CORPUS) / "aes31" / "bbc_example-output.adl")));
    const Project& p = t->project;
    EXPECT_EQ(p.project_name, "Node Example");
    EXPECT_EQ(p.edl_version, "AES31 01.02");
    EXPECT_EQ(p.project_frame_rate, 25);
    EXPECT_EQ(p.media_list.head()->file_path, "C:\\Audio Files\\filename1.wav");
    // Destination 1~2: a track 1 and a track 2 from the pre-pass; the clips on track 1.
    ASSERT_EQ(p.track_count, 2);
    std::vector<std::tuple<std::string, int64_t, int64_t, int64_t, int64_t>> clips;
    for (const eventliste* c : clips_of(p.track_list.head()))
        clips.emplace_back(c->name, c->source_index, c->play_in, c->play_out, c->rec_in);
    // The play ranges follow each other in steps of 441000 samples, ten seconds at 44100; source 2
    // is used by two clips, which is why four clips use three media.
    EXPECT_EQ(clips, (std::vector<std::tuple<std::string, int64_t, int64_t, int64_t, int64_t>>{
                         {"Label1", 1, 0, 441000, 439236},
                         {"Label2", 2, 441000, 882000, 1321236},
                         {"Label3", 3, 882000, 1323000, 2203236},
                         {"Label4", 2, 1323000, 1764000, 3085236}}));
}

}  // namespace
}  // namespace rw::test
