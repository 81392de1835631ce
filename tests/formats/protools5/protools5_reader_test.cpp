// Reading Pro Tools 5 sessions built here from bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/protools5/protools5_test_support.hpp"

namespace rw {
namespace {

using test::Res;

// A session with the rates and the given further resources.
std::string session_with(std::vector<Res> more, uint32_t rate = 48000, uint16_t code = 1, uint32_t bits = 24) {
    // Every session here starts with the bit depth and rate resources, which the reader checks
    // before taking the file.
    std::vector<Res> r = {{"PTBD", 1000, "", test::ptbd(bits)}, {"PMsc", 1000, "", test::pmsc(rate, code)}};
    for (Res& x : more) r.push_back(std::move(x));
    return test::resource_file(r);
}

// A session with one play list "T1" over the given regions and fades.
std::string play_session(const std::vector<test::RegionEntry>& regions, const std::vector<test::FadeEntry>& fades,
                         const std::vector<test::PlayEntry>& entries) {
    // With two files, a.wav and b.wav, region file indices 0 and 1 name them; the play list's
    // resource name "T1" becomes the track name.
    return session_with({{"floc", 1000, "", test::floc({"a.wav", "b.wav"})},
                         {"AREg", 1000, "", test::regn(regions)},
                         {"XREg", 1000, "", test::frgn(fades)},
                         {"APla", 1000, "T1", test::apla(entries)}});
}

TEST(Protools5Reader, RatesAndBitDepthAreTakenOrRefused) {
    struct Case {
        const char* name;
        uint32_t bits, rate;
        uint16_t code;
        const char* status;  // empty: accepted
        const char* error;
    };
    // Accepted: bit depths 16, 24 and 32, and frame codes 0, 1 and 3 as 24, 25 and 30 fps.
    // Refused: depth 20, rates 88112 and 22050, and codes 2 and 4, each with its own status and
    // message.
    const Case cases[] = {
        {"16_bit_48k_25", 16, 48000, 1, "", ""},
        {"32_bit_pulled_88111_24", 32, 88111, 0, "", ""},
        {"96096_30", 24, 96096, 3, "", ""},
        {"bit_depth_20", 20, 48000, 1, "ERROR !  force Project Bitrate.", "force Bitrate.\r\n"},
        {"rate_88112", 24, 88112, 1, "ERROR !  force samplerate.", "force Samplerate.\r\n"},
        {"rate_22050", 24, 22050, 1, "ERROR !  force samplerate.", "force Samplerate.\r\n"},
        {"frame_code_2", 24, 48000, 2, "ERROR ! Not supported Framerate.", "force framerate.\r\n"},
        {"frame_code_4", 24, 48000, 4, "ERROR ! Not supported Framerate.", "force framerate.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession t;
        const bool ok = test::load_pt5(t, session_with({}, c.rate, c.code, c.bits));
        const Project& p = t->project;
        // An empty status marks a case the reader accepts.
        if (*c.status == 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(p.project_bit_depth, c.bits);
            EXPECT_EQ(p.project_sample_rate, static_cast<int32_t>(c.rate));
            EXPECT_EQ(p.project_frame_rate, c.code == 0 ? 24 : c.code == 1 ? 25 : 30);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(t.host.last_status(0), c.status);
            ASSERT_FALSE(t.host.messages.empty());
            // The error text is followed by the IO-error line with number 0.
            EXPECT_EQ(t.host.messages.back().text, std::string(c.error) + "\r\nIO-Error Nr 0");
        }
    }
}

TEST(Protools5Reader, SessionStartBecomesTheOffset) {
    test::TestSession t;
    ASSERT_TRUE(test::load_pt5(t, test::resource_file({{"PTBD", 1000, "", test::ptbd(24)},
                                                       {"PMsc", 1000, "", test::pmsc(48000, 1, 250)}})));
    // 250 start frames times 1920 samples per frame (48000 / 25) give 480000.
    EXPECT_EQ(t->project.project_offset, 250 * 1920);
}

TEST(Protools5Reader, PlayListEntrySequencesMakeClipsAndFades) {
    // Fade curves: family 2 for fade-in/out, 3 for crossfades (as written), flags 0/1.
    const std::vector<test::RegionEntry> regions = {{0, "one", 100, 1100}, {1, "two", 5000, 6000}};
    const std::vector<test::FadeEntry> fades = {
        {"FadeX_1", 100, 1, 3, 0, -600, 0, -300},  // crossfade: first curve 40, second -20
        {"FadeI_2", 80, 3, 2, 1, 750, 1, 750},      // fade-in on the second curve type, 50
        {"FadeO_3", 60, 2, 2, 0, 0, 1, -450},       // fade-out: second curve -30
    };
    struct Expect { int64_t play_in, play_out, rec_in, rec_out; uint32_t fade_in, fade_out; const char* in_curve; int32_t in_shape;
                    const char* out_curve; int32_t out_shape; };
    struct Case { const char* name; std::vector<test::PlayEntry> entries; std::vector<Expect> clips; };
    // In region_crossfade_region the second clip plays 900..2000, so its record range is 5000 +
    // 1100 = 6100, past the region end of 6000: the record end follows the play length, not the
    // region. The fade cases take 80 and 60 from the fade table lengths. With flag 1, second-curve
    // values 750 and -450 give 50 and -30, each divided by 15.
    const Case cases[] = {
        {"region_crossfade_region",
         {{0, 0, 900, 950, 1, 0}, {900, 900, 1000, 1000, 1, 1}, {900, 1000, 2000, 2000, 2, 0}},
         {{0, 1000, 100, 1100, 0, 100, "\"*default\"", 0, "\"*default\"", -20},
          {900, 2000, 5000, 6100, 100, 0, "\"*default\"", 40, "\"*default\"", 0}}},
        {"fade_in_region",
         {{0, 0, 80, 80, 2, 1}, {0, 80, 1000, 1000, 1, 0}},
         {{0, 1000, 100, 1100, 80, 0, "\"*default2\"", 50, "\"*default\"", 0}}},
        {"region_fade_out",
         {{0, 0, 940, 1000, 1, 0}, {940, 940, 1000, 1000, 3, 1}},
         {{0, 1000, 100, 1100, 0, 60, "\"*default\"", 0, "\"*default2\"", -30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession t;
        // A fresh session per case keeps earlier clips out.
        ASSERT_TRUE(test::load_pt5(t, play_session(regions, fades, c.entries)));
        // One play list gives one track, the head of the list.
        const auto clips = test::pt5_clips(t->project.track_list.head());
        ASSERT_EQ(clips.size(), c.clips.size());
        for (size_t k = 0; k < clips.size(); ++k) {
            SCOPED_TRACE(k);
            const eventliste& got = *clips[k];
            const Expect& e = c.clips[k];
            EXPECT_EQ(got.play_in, e.play_in);
            EXPECT_EQ(got.play_out, e.play_out);
            EXPECT_EQ(got.rec_in, e.rec_in);
            EXPECT_EQ(got.rec_out, e.rec_out);
            EXPECT_EQ(got.fade_in, e.fade_in);
            EXPECT_EQ(got.fade_out, e.fade_out);
            EXPECT_EQ(got.fade_in_curve, e.in_curve);
            EXPECT_EQ(got.fade_in_shape, e.in_shape);
            EXPECT_EQ(got.fade_out_curve, e.out_curve);
            EXPECT_EQ(got.fade_out_shape, e.out_shape);
        }
    }
}

TEST(Protools5Reader, ClipsTakeTheirRegionFileAndFlags) {
    test::TestSession t;
    // Region file index 1 is b.wav, and the quote in its name is dropped. The second entry names
    // region 7, which the table lacks.
    ASSERT_TRUE(test::load_pt5(t, play_session({{1, "Sc\"ene 4", 10, 510}}, {},
                                               {{0, 0, 500, 500, 1, 0, 1, 0}, {600, 600, 700, 700, 7, 0, 0, 1}})));
    const Project& p = t->project;
    ASSERT_EQ(p.track_count, 1);
    const trackliste* track = p.track_list.head();
    EXPECT_EQ(track->name, "T1");
    EXPECT_EQ(track->track_number, 1);
    EXPECT_EQ(track->selected, 1);
    const auto clips = test::pt5_clips(track);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Scene 4");
    // File index 1 becomes source index 2 because source indices count from 1.
    EXPECT_EQ(clips[0]->source_index, 2);
    EXPECT_EQ(clips[0]->source_path, "Q:\\Audio\\b.wav");
    // The mute and lock bytes come out as the texts "1" and "0".
    EXPECT_EQ(clips[0]->muted, "1");
    EXPECT_EQ(clips[0]->locked, "0");
    EXPECT_EQ(clips[0]->clip_id, 1);
    // Region 7 is not in the region table: the number becomes the file index, without source times.
    EXPECT_EQ(clips[1]->source_index, 7);
    EXPECT_EQ(clips[1]->rec_in, 0);
    EXPECT_EQ(clips[1]->rec_out, 0);
    EXPECT_EQ(clips[1]->locked, "1");
    // The project runs from the first play start, 0, to the last play end, 700.
    EXPECT_EQ(p.project_start, 0);
    EXPECT_EQ(p.project_end, 700);
    ASSERT_EQ(p.media_list.size(), 3u);  // a.wav, b.wav and the file the unknown region named
}

TEST(Protools5Reader, FadeCurvesDecodeByFamilyAndFlag) {
    // Each case sets only the first or the second curve of a crossfade of length 50, and reads the
    // shape from the clip that curve belongs to.
    struct Case { uint16_t family, flag; int16_t value; bool first; const char* curve; int32_t shape; };
    // With family 2 and flag 0, the first curve divides by 15 with the sign turned (-600 gives 40)
    // and the second keeps it (-300 gives -20). With flag 2, the small values 2 and -3 give -150
    // and 200, while 9, or flag 7, give shape 0.
    const Case cases[] = {
        {1, 0, 1500, true, "\"*default\"", 110},   {1, 0, -3000, false, "\"*default\"", 80},
        {1, 1, 0, true, "\"*default2\"", -100},    {1, 1, 0, false, "\"*default2\"", 100},
        {1, 1, 4500, true, "\"*default2\"", 30},   {2, 0, -600, true, "\"*default\"", 40},
        {2, 0, -300, false, "\"*default\"", -20},  {3, 1, 0, true, "\"*default\"", 0},
        {3, 1, -750, false, "\"*default2\"", -50}, {2, 2, 2, true, "\"*default\"", -150},
        {2, 2, -3, false, "\"*default\"", 200},    {2, 2, 9, true, "\"*default\"", 0},
        {2, 7, 600, true, "\"*default\"", 0},      {2, 0, 29, false, "\"*default\"", 1},  // 29 / 15 truncates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << "/" << c.flag << "/" << c.value << (c.first ? " first" : " second"));
        test::FadeEntry f{"F", 50, 1, c.family, 0, 0, 0, 0};
        (c.first ? f.flag1 : f.flag2) = c.flag;
        (c.first ? f.value1 : f.value2) = c.value;
        // A crossfade between two regions applies the first curve to the second clip's fade-in
        // and the second curve to the first clip's fade-out.
        test::TestSession t;
        // Both regions use file 0, and the crossfade entry 950..1000 lies between their bodies.
        ASSERT_TRUE(test::load_pt5(t, play_session({{0, "a", 0, 1000}, {0, "b", 0, 1000}}, {f},
                                                   {{0, 0, 975, 1000, 1, 0}, {950, 950, 1000, 1000, 1, 1},
                                                    {950, 1000, 2000, 2000, 2, 0}})));
        const auto clips = test::pt5_clips(t->project.track_list.head());
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(c.first ? clips[1]->fade_in_curve : clips[0]->fade_out_curve, c.curve);
        EXPECT_EQ(c.first ? clips[1]->fade_in_shape : clips[0]->fade_out_shape, c.shape);
    }
}

TEST(Protools5Reader, TrackSettingsAndAutomationFindTheirTrack) {
    test::TestSession t;
    // Track names come from the APla names with the quote dropped; the names inside TkIf are not
    // used.
    const std::string s = session_with({
        {"APla", 1000, "Dia\"log", test::apla({})},
        {"APla", 1001, "Music", test::apla({})},
        {"TkIf", 1000, "", test::tkif("ignored", 1, 0, 0)},
        {"TkIf", 1007, "", test::tkif("ignored", 0, 1, 6)},  // no track 8: the last track
        {"AUvl", 1000, "", test::auto_resource("DIGIProTVol ", {{0, -35}, {48000, 60}})},
        {"AUpl", 1005, "", test::auto_resource("DIGIProTPanL", {{10, -100}})},
        {"AUmt", 1001, "", test::auto_resource("DIGIProTMute", {{0, 1}})},
        {"AUmt", 1000, "", test::auto_resource("DIGIProTPanL", {{5, 1}})},  // wrong parameter: passed over
    });
    ASSERT_TRUE(test::load_pt5(t, s));
    const auto tracks = test::pt5_tracks(t->project);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->name, "Dialog");
    EXPECT_EQ(tracks[0]->solo, 1);
    EXPECT_EQ(tracks[0]->mute, 0);
    EXPECT_EQ(tracks[1]->solo, 0);
    EXPECT_EQ(tracks[1]->mute, 1);
    using Points = std::vector<std::pair<int64_t, std::string>>;
    // Volume values -35 and 60 in tenths of a dB read as -3.5 and 6 dB, printed with three
    // decimals.
    EXPECT_EQ(test::pt5_points(tracks[0]->gain_points), (Points{{0, "-3.500"}, {48000, "6.000"}}));
    // The mute resource holding the pan parameter is skipped, so the first track has no mute
    // points.
    EXPECT_EQ(test::pt5_points(tracks[0]->mute_points), Points{});
    // AUpl 1005 names the sixth track; with two tracks it lands on the last, like TkIf 1007.
    EXPECT_EQ(test::pt5_points(tracks[1]->pan_points), (Points{{10, "-100.000"}}));
    EXPECT_EQ(test::pt5_points(tracks[1]->mute_points), (Points{{0, "1.000"}}));
    // Two volume points, one pan point and one mute point make four; the skipped resource adds
    // none.
    EXPECT_EQ(t->project.automation_point_count, 4);
    // The largest volume point, 60 tenths, sets the project maximum.
    EXPECT_DOUBLE_EQ(t->project.max_automation_gain_db, 6.0);
}

TEST(Protools5Reader, MarkersComeOutOrderedByPosition) {
    // melc always writes the MeLc tag inside the content; only the resource type differs, and both
    // types are read.
    for (const char* type : {"MeLc", "MLc2"}) {
        SCOPED_TRACE(type);
        test::TestSession t;
        ASSERT_TRUE(test::load_pt5(t, session_with({{type, 1000, "", test::melc({{3, "late", 9000},
                                                                                  {1, "early", 100},
                                                                                  {7, "same \"a\"", 5000},
                                                                                  {2, "same b", 5000}})}})));
        std::vector<std::string> names;
        for (const markerliste* m : each(t->project.marker_list.head())) names.push_back(m->name);
        // Equal positions keep their order in the file, so index 7 comes before index 2.
        EXPECT_EQ(names, (std::vector<std::string>{"early", "same a", "same b", "late"}));
        const markerliste* first = t->project.marker_list.head();
        // After sorting, the first marker is the one at 100, index 1.
        EXPECT_EQ(first->marker_index, 1);
        EXPECT_EQ(first->marker_type, "Marker");
        EXPECT_EQ(t->project.marker_count, 4);
    }
}

TEST(Protools5Reader, MissingTypesAreNamedAndTheRestIsRead) {
    test::TestSession t;
    ASSERT_TRUE(test::load_pt5(t, session_with({{"APla", 1000, "Only", test::apla({})}})));
    // Each missing resource type leaves its own status text, and the load still succeeds.
    const auto texts = t.host.status_texts(0);
    for (const char* text : {"No floc Chunk in PT5 Session!", "No AREg Chunk in PT5 Session!", "No XREg Chunk in PT5 Session!",
                             "No TkIf Chunk in PT5 Session!", "No AUvl Chunk in PT5 Session!", "No AUpl Chunk in PT5 Session!",
                             "No AUmt Chunk in PT5 Session!", "No MeLc or MLc2 Chunk in PT5 Session!"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // The one play list still yields a track.
    EXPECT_EQ(t->project.track_count, 1);
}

TEST(Protools5Reader, FileListReadsEveryEntryWhateverItsExtension) {
    // A four-letter extension must not shift the entries after it.
    test::Be b;
    // The list header says 3 entries, but only two carry paths.
    b.bytes({0, 0, 0, 2}).zeros(8).u32(3);
    test::floc_entry(b, "Rec", "Q:\\Audio\\", "one.aiff", "aiff");
    test::floc_entry(b, "Rec", "Q:\\Audio\\Day 2\\", "two.wav", "wav");
    test::floc_entry(b, "Rec", "", "", "");  // an empty path ends the list
    test::TestSession t;
    ASSERT_TRUE(test::load_pt5(t, session_with({{"floc", 1000, "", b.b}})));
    std::vector<std::string> paths;
    for (const audioliste* m : each(t->project.media_list.head())) paths.push_back(m->file_path);
    // Each path is the folder followed by the file name; the separate extension field is not
    // appended.
    EXPECT_EQ(paths, (std::vector<std::string>{"Q:\\Audio\\one.aiff", "Q:\\Audio\\Day 2\\two.wav"}));
}

TEST(Protools5Reader, SessionsOfLaterVersionsAreRefusedClearly) {
    // Sessions Pro Tools itself wrote, 5.1 to 12: none of them is the resource file this reader reads.
    std::vector<std::string> seen;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RW_CORPUS) / "protools")) {
        const std::string ext = entry.path().extension().string();
        // Only session extensions are tried, and the list checked at the end makes the test fail
        // if any of the six is not found.
        if (ext != ".pts" && ext != ".ptf" && ext != ".ptx") continue;
        SCOPED_TRACE(entry.path().filename().string());
        seen.push_back(entry.path().filename().string());
        test::TestSession t;
        EXPECT_FALSE(test::load_pt5(t, test::read_file_bytes(entry.path())));
        // A single message: the refusal comes before any resource is read, and nothing reaches the
        // project.
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].text,
                  "not a Pro Tools 5 session (resource file expected): its data area does not begin at byte 256"
                  "\r\nIO-Error Nr 0");
        EXPECT_EQ(t->project.track_count, 0);
        EXPECT_TRUE(t->project.media_list.empty());
    }
    // Sorted because directory iteration order is unspecified.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"ptformat_Damien_monos.pts", "ptformat_Fa_16_48.pts",
                                              "ptformat_RegionTest.ptx", "ptformat_TestPTX.ptx",
                                              "ptformat_goodplaylists2.ptf", "ptformat_midi345x.ptf"}));
}

TEST(Protools5Reader, StoredExampleSessionStillReads) {
    // The example dialog list as an earlier build wrote it: the layout must not drift.
    test::TestSession t;
    // The fixture is read as stored rather than built here, so a change to the layout the reader
    // expects fails this test.
    ASSERT_TRUE(test::load_pt5(t, test::read_file_bytes(std::filesystem::path(RW_FIXTURES) / "protools5" / "dialog.pt5")));
    const Project& p = t->project;
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    std::vector<std::string> tracks;
    for (const trackliste* track : each(p.track_list.head())) tracks.push_back(track->name);
    EXPECT_EQ(tracks, (std::vector<std::string>{"Boom", "Lav", "Atmo"}));
    EXPECT_EQ(p.clip_count, 4);
    EXPECT_EQ(p.marker_count, 2);
    std::vector<std::string> files;
    for (const audioliste* m : each(p.media_list.head())) files.push_back(m->file_path);
    EXPECT_EQ(files, (std::vector<std::string>{"E:\\boom.wav", "E:\\lav.wav", "E:\\atmo.wav"}));
    // The first track, Boom, holds two of the four clips.
    const auto boom = test::pt5_clips(p.track_list.head());
    ASSERT_EQ(boom.size(), 2u);
    EXPECT_EQ(boom[1]->name, "Boom B");
    // The second curve type and its shape 50 are still read from the stored layout.
    EXPECT_EQ(boom[1]->fade_out_curve, "\"*default2\"");
    EXPECT_EQ(boom[1]->fade_out_shape, 50);
}

}  // namespace
}  // namespace rw
