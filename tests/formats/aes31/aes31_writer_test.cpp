// Writing AES31 ADLs: the exact text, the pieces with their tables, and what the writer changes
// in the project.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "aes31_test_support.hpp"
#include "formats/aes31/aes31_adl.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// The text is split at each CRLF. A final CRLF leaves no empty last line, a bare LF stays inside
// its line, and an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        v.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return v;
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> v;
    for (const std::string& l : lines_of(text))
        if (l.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
}

// A 48 kHz, 25 fps project without automatic fades; files are offline, so every clip is written.
void prepare(Session& s) {
    Project& p = s.project;
    s.options.opt_autofade = false;
    s.options.opt_export_Only_Used_Files = false;
    p.project_name = "Golden";
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
}

TEST(Aes31Write, WritesTheWholeListByteForByte) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    prepare(s);
    // The one-hour offset shows up in SEQ_DEST_START, in SYS_SRC_OFFSET and in the mute points.
    // Clip, marker, fader and pan times are written without it.
    p.project_offset = 48000 * 3600;  // 01:00:00:00
    p.project_bit_depth = 24;
    // The reduction is subtracted from every clip gain: -3.5 - 2 gives -5.50, and 0 - 2 gives
    // -2.00.
    p.clip_gain_reduce_db = 2;
    // The automation gain -6.125 - 1 gives -7.125, written as -7.12.
    p.automation_gain_reduce_db = 1;
    audioliste* one = add_media(p, 1, "C:\\Audio\\one.wav");
    one->aes31_tape = "TAPE 7";
    one->offline = 0;
    one->sample_rate = 48000;
    one->time_reference = 48000 * 10;
    one->length = 48000 * 5 + 100;
    add_media(p, 2, "D:\\Music\\two.wav");

    trackliste* dia = append_track(p);
    dia->name = "Dia";
    eventliste a = make_clip(1, 0, 96000, 0, "first");
    a.fade_out = 4800;
    // A standard fade-out with shape 50 takes the 26..75 text, "CURVE -0001.9 -0004.5 -0009.0".
    a.fade_out_shape = 50;
    a.gain_db = "-3.5";
    add_clip(p, dia, a);
    // play_in 91200 lies before the end of the first clip at 96000. The 4800-sample overlap meets
    // a fade-out and a fade-in, so this entry gets an (Xfade) naming entry 1. The muted flag
    // becomes the M at the end of the entry.
    eventliste b = make_clip(1, 91200, 144000, 200000, "second");
    b.fade_in = 4800;
    b.fade_in_shape = -100;
    b.fade_in_curve = "\"*default2\"";
    b.muted = "1";
    add_clip(p, dia, b);
    add_point(p.gain_pool, dia->gain_points, 0, "-6.125");
    add_point(p.mute_pool, dia->mute_points, 48000, "1");
    add_point(p.pan_pool, dia->pan_points, 0, "-49.6");
    // The pan -49.6 rounds to -50, and a positive pan carries a plus sign.
    add_point(p.pan_pool, dia->pan_points, 48000, "50");

    trackliste* off = append_track(p);
    // An unselected track is left out entirely: it gets no (Track) line, and its clip and gain
    // point are not written, so "Music" becomes tracks 2 and 3.
    off->selected = 0;
    add_clip(p, off, make_clip(2, 0, 10, 0, "never"));
    add_point(p.gain_pool, off->gain_points, 0, "0");

    trackliste* music = append_track(p);
    music->name = "Music";
    // A multichannel track takes two track numbers, -L and -R, and its entry names the channel
    // spans as "1~2 2~3".
    music->has_multichannel = 1;
    add_clip(p, music, make_clip(2, 48000, 96000, 0, "stereo"));

    markerliste m1;
    // 25 × 1920 is 48000, so both markers sit at one second. The unnamed marker is written as
    // "Empty Marker", and the writer stores that name in the project.
    m1.position = 25 * 1920;
    m1.name = "Scene 1";
    p.marker_list.append(m1);
    markerliste m2;
    m2.position = 48000;
    p.marker_list.append(m2);

    const std::string written = save_adl(s);
    const std::string expected =
        "<ADL>\r\n"
        "   <VERSION>\r\n"
        "      (ADL_ID)            \"06,64,43,52,01,01,01,04,01,02,03,04,\"\r\n"
        "      (ADL_UID)           3FDE11C7-4E1B-29F7-7CB9-B7D6445C2510\r\n"
        "      (VER_ADL_VERSION)   01.01.00.00.03\r\n"
        "      (VER_CREATOR)       \"Reelwrangler\"\r\n"
        "      (VER_CRTR)          6\r\n"
        "   </VERSION>\r\n"
        "   <PROJECT>\r\n"
        "      (PROJ_TITLE)        \"Golden\"\r\n"
        "      (PROJ_ORIGINATOR)   \"Reelwrangler user\"\r\n"
        "      (PROJ_CREATE_DATE)  2026-01-02\r\n"
        "      (PROJ_NOTES)        \"converted by Reelwrangler\"\r\n"
        "      (PROJ_CLIENT_DATA)  \"www.reelwrangler.net\"\r\n"
        "   </PROJECT>\r\n"
        "   <SEQUENCE>\r\n"
        "      (SEQ_TITLE)         \"source file: Golden\"\r\n"
        "      (SEQ_SAMPLE_RATE)   S48000\r\n"
        "      (SEQ_FRAME_RATE)    25\r\n"
        "      (SEQ_ADL_LEVEL)     1\r\n"
        "      (SEQ_CLEAN)         FALSE\r\n"
        "      (SEQ_SORT)          0\r\n"
        "      (SEQ_MULTICHAN)     FALSE\r\n"
        "      (SEQ_DEST_START)    01.00.00.00/0000\r\n"
        "   </SEQUENCE>\r\n"
        "   <SYSTEM>\r\n"
        "      (SYS_SRC_OFFSET)    01.00.00.00/0000\r\n"
        "      (SYS_BIT_DEPTH)     24\r\n"
        "      (SYS_XFADE_LEN)     00.00.00.00/0000\r\n"
        "      (SYS_GAIN)          0.0\r\n"
        "   </SYSTEM>\r\n"
        "   <TRACKLIST>\r\n"
        "      (Track)   1   \"Dia\"\r\n"
        "      (Track)   2   \"Music-L\"\r\n"
        "      (Track)   3   \"Music-R\"\r\n"
        "   </TRACKLIST>\r\n"
        "   <SOURCE_INDEX>\r\n"
        "      (Index)  0001  (F)  \"URL:file://localhost/C:/Audio/one.wav\"  _  \r\n"
        "      00.00.10.00/0000  00.00.05.00/0100  \"one.wav\"  N\r\n"
        "      (T)  \"TAPE 7\"  00.00.10.00/0000  00.00.10.00/0000   1   1\r\n"
        "      (Index)  0002  (F)  \"URL:file://localhost/D:/Music/two.wav\"  _  \r\n"
        "        00.00.00.00/0000  _  \"two.wav\"  N\r\n"
        "   </SOURCE_INDEX>\r\n"
        "   <EVENT_LIST>\r\n"
        "      (Entry)  1  (Cut)  I  1  1  1  00.00.10.00/0000  00.00.00.00/0000  00.00.02.00/0000  _\r\n"
        "         (Outfade)  00.00.00.02/0960  CURVE -0001.9 -0004.5 -0009.0 _ _ _\r\n"
        "         (Gain)  _       -5.50\r\n"
        "         (Rem)  NAME  \"first #TAPE 7\"\r\n"
        "      (Entry)  2  (Cut)  I  1  1  1  00.00.14.04/0320  00.00.01.22/0960  00.00.03.00/0000  M\r\n"
        "         (Infade)  00.00.00.02/0960  CURVE -0009.8 -0006.0 -0003.8 _ _ _\r\n"
        "         (Xfade) 1  00.00.01.22/0960  00.00.02.00/0000  I  0  00.00.00.00/0000\r\n"
        "         (Gain)  _       -2.00\r\n"
        "         (Rem)  NAME  \"second #TAPE 7\"\r\n"
        "      (Entry)  3  (Cut)  I  2  1~2  2~3  00.00.00.00/0000  00.00.01.00/0000  00.00.02.00/0000  _\r\n"
        "         (Gain)  _       -2.00\r\n"
        "         (Rem)  NAME  \"stereo\"\r\n"
        "   </EVENT_LIST>\r\n"
        "   <NUENDO_CUELIST>\r\n"
        "      00.00.01.00/0000          \"Scene 1\"\r\n"
        "      00.00.01.00/0000          \"Empty Marker\"\r\n"
        "   </NUENDO_CUELIST>\r\n"
        "   <FADER_LIST>\r\n"
        "      (FP)  1  00.00.00.00/0000       -7.12\r\n"  // -7.125: the half goes to the even hundredth
        "   </FADER_LIST>\r\n"
        "   <MUTE_LIST>\r\n"
        "      (MP)        1        01.00.01.00/0000        1\r\n"  // the only list with the offset added
        "   </MUTE_LIST>\r\n"
        "   <PAN_LIST>\r\n"
        "      (PP)  1  00.00.00.00/0000  -50\r\n"
        "      (PP)  1  00.00.01.00/0000  +50\r\n"
        "   </PAN_LIST>\r\n"
        "</ADL>\r\n";
    EXPECT_EQ(written, expected);
    // The clip names are back as they were; the crossfade note and the marker name stay.
    EXPECT_EQ(dia->clips->name, "first");
    // The note holds the entry number of the crossfade partner and is left set after the save.
    EXPECT_EQ(dia->clips->next->note, "1");
    EXPECT_EQ(p.marker_list.head()->next->name, "Empty Marker");
}

TEST(Aes31Write, SeparatorsCodeTheRates) {
    const std::pair<int32_t, char> frame_rates[] = {{24, '='}, {25, '.'}, {30, '|'}, {75, '*'}, {29, 0}, {0, 0}};
    for (const auto& [fps, separator] : frame_rates) EXPECT_EQ(aes_frame_separator(fps), separator) << fps;
    // The sample rate picks the character before the sample count, so 48000 gives "/0000".
    // Neighbouring rates each have their own character, and 22050 and 192000 have none.
    const std::pair<int32_t, char> sample_rates[] = {
        {31968, '\''}, {32000, '='}, {32032, '"'}, {44056, '~'}, {44100, '|'}, {44144, '^'},
        {47952, '-'},  {48000, '/'}, {48048, '+'}, {88111, '?'}, {88200, '@'}, {88288, '$'},
        {95904, '&'},  {96000, '*'}, {96096, '#'}, {22050, 0},   {192000, 0}};
    for (const auto& [rate, separator] : sample_rates) EXPECT_EQ(aes_sample_separator(rate), separator) << rate;
}

TEST(Aes31Write, FadeCurveTexts) {
    struct Case {
        bool fade_in;
        const char* curve;
        int32_t shape;
        const char* text;
    };
    const char* standard = "\"*default\"";
    const char* other = "\"*default2\"";
    // The standard curve has five ranges: above 75, 26 to 75, -25 to 25 (LIN), -26 to -75, and
    // below -75. A fade-out gives the same three values as the fade-in in reverse order.
    const Case cases[] = {
        {true, standard, 100, "CURVE -0007.2 -0002.5 -0000.6"},
        {true, standard, 76, "CURVE -0007.2 -0002.5 -0000.6"},
        {true, standard, 75, "CURVE -0009.0 -0004.5 -0001.9"},
        {true, standard, 26, "CURVE -0009.0 -0004.5 -0001.9"},
        {true, standard, 25, "LIN _ _ _"},
        {true, standard, -25, "LIN _ _ _"},
        {true, standard, -26, "CURVE -0018.1 -0009.0 -0003.7"},
        {true, standard, -75, "CURVE -0018.1 -0009.0 -0003.7"},
        {true, standard, -76, "CURVE -0024.1 -0012.0 -0005.0"},
        {false, standard, 100, "CURVE -0000.6 -0002.5 -0007.2"},
        {false, standard, 50, "CURVE -0001.9 -0004.5 -0009.0"},
        {false, standard, 0, "LIN _ _ _"},
        {false, standard, -50, "CURVE -0003.7 -0009.0 -0018.1"},
        {false, standard, -100, "CURVE -0005.0 -0012.0 -0024.1"},
        {true, other, 100, "CURVE -0019.0 -0006.0 -0001.0"},
        {true, other, 0, "CURVE _ _ _"},
        {true, other, -100, "CURVE -0009.8 -0006.0 -0003.8"},
        {false, other, 100, "CURVE -0001.0 -0006.0 -0019.0"},
        {false, other, -100, "CURVE -0003.8 -0006.0 -0009.8"},
        // The two ranges without texts of their own take those of the outer range on their side.
        {true, other, 50, "CURVE -0019.0 -0006.0 -0001.0"},
        {true, other, -50, "CURVE -0009.8 -0006.0 -0003.8"},
        {false, other, 26, "CURVE -0001.0 -0006.0 -0019.0"},
        {false, other, -75, "CURVE -0003.8 -0006.0 -0009.8"},
        {true, "", 100, "CURVE -0019.0 -0006.0 -0001.0"},  // only the exact text is the standard curve
    };
    for (const Case& c : cases)
        EXPECT_EQ(aes_fade_curve_text(c.fade_in, c.curve, c.shape), c.text)
            << (c.fade_in ? "in " : "out ") << c.curve << " " << c.shape;
}

TEST(Aes31Write, GainTextIsRoundedToEvenHundredthsInTenCharacters) {
    const std::pair<double, const char*> cases[] = {
        {-5.5, "     -5.50"},  {-3.0, "     -3.00"},  {0.0, "      0.00"},  {-0.001, "      0.00"},
        {0.125, "      0.12"}, {0.375, "      0.38"}, {-0.125, "     -0.12"}, {12.0, "     12.00"},
        {123456.789, " 123456.79"}, {-12345678.5, "-12345678.50"},
    };
    for (const auto& [db, text] : cases) EXPECT_EQ(aes_gain_text(db), text) << db;
}

TEST(Aes31Write, EveryCurveTheWriterProducesReadsBackAsItsShape) {
    struct Case {
        double a, b, c;
        int32_t shape;
        const char* curve;
    };
    const Case cases[] = {
        {-7.2, -2.5, -0.6, 80, "\"*default\""},    {-9.0, -4.5, -1.9, 80, "\"*default\""},
        {-18.1, -9.0, -3.7, -80, "\"*default\""},  {-24.1, -12.0, -5.0, -80, "\"*default\""},
        {-19.0, -6.0, -1.0, 80, "\"*default2\""},  {-9.8, -6.0, -3.8, -80, "\"*default2\""},
        {0, 0, 0, 80, "\"*default\""},             {-12.0, -6.0, -3.0, 0, "\"*default\""},
        {-13.0, -5.5, -2.4, 0, "\"*default\""},    {-10.9, -6.5, -3.6, -80, "\"*default2\""},
    };
    // The curve starts as the standard one for each case. Only the texts of the second curve type
    // change it to "*default2". Three zeros read as 80, and near-linear values read as 0.
    for (const Case& c : cases) {
        std::string curve = "\"*default\"";
        EXPECT_EQ(aes_fade_shape(c.a, c.b, c.c, curve), c.shape) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(curve, c.curve) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Aes31Write, UnknownRatesAreRefusedBeforeTheFileIsCreated) {
    struct Case {
        int32_t rate, fps;
        const char* message;
    };
    // 29 fps has no frame separator and 22050 Hz no sample separator, so each is refused with its
    // own message.
    const Case cases[] = {{48000, 29, "force framerate.\r\n\r\nIO-Error Nr 0"},
                          {22050, 25, "force Samplerate.\r\n\r\nIO-Error Nr 0"}};
    for (const Case& c : cases) {
        TestSession t;
        prepare(*t);
        t->project.project_sample_rate = c.rate;
        t->project.project_frame_rate = c.fps;
        append_track(t->project);
        TempDir dir;
        const auto path = dir / "out.adl";
        // The save fails without creating the file and leaves one message for the host.
        EXPECT_FALSE(save_aes31_list(*t, path.string()));
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].text, c.message);
        // The refused rate is cleared, so that the next save asks for it.
        EXPECT_EQ(c.rate == 22050 ? t->project.project_sample_rate : t->project.project_frame_rate, 0);
    }
}

TEST(Aes31Write, StereoTrackTakesTwoChannels) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    prepare(s);
    add_media(p, 1, "Q:\\a.wav");
    append_track(p)->name = "Dia";
    trackliste* music = append_track(p);
    music->name = "Music";
    music->has_multichannel = 1;
    add_clip(p, music, make_clip(1, 0, 48000, 0, "m"));
    append_track(p)->name = "After";
    const std::string text = save_adl(s);
    // Tracks without clips still get a (Track) line, and the stereo track pushes the track after
    // it to number 4.
    EXPECT_EQ(lines_starting(text, "      (Track)"),
              (std::vector<std::string>{"      (Track)   1   \"Dia\"", "      (Track)   2   \"Music-L\"",
                                        "      (Track)   3   \"Music-R\"", "      (Track)   4   \"After\""}));
    EXPECT_EQ(lines_starting(text, "      (Entry)"),
              std::vector<std::string>{
                  "      (Entry)  1  (Cut)  I  1  1~2  2~3  00.00.00.00/0000  00.00.00.00/0000  00.00.01.00/0000  _"});
}

TEST(Aes31Write, UrlWithoutTheDriveLetterNamesTheVolume) {
    TestSession t;
    Session& s = *t;
    prepare(s);
    // With this option off, the drive letter in the URL is replaced by the volume label.
    s.options.opt_AES_PFAD_STEINBERG_CONFORM = false;
    audioliste* m = add_media(s.project, 1, "D:\\Audio\\x.wav");
    m->volume_label = "Work";
    add_clip(s.project, append_track(s.project), make_clip(1, 0, 10, 0, "x"));
    const std::string text = save_adl(s);
    EXPECT_EQ(lines_starting(text, "      (Index)"),
              std::vector<std::string>{"      (Index)  0001  (F)  \"URL:file://localhost/Work/Audio/x.wav\"  _  "});
    s.options.opt_AES_PFAD_STEINBERG_CONFORM = true;
    // The second save is on the same session, with the drive letter kept.
    EXPECT_EQ(lines_starting(save_adl(s), "      (Index)"),
              std::vector<std::string>{"      (Index)  0001  (F)  \"URL:file://localhost/D:/Audio/x.wav\"  _  "});
}

TEST(Aes31Write, CrossfadePartnerNamesTheEntryBeforeIt) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    prepare(s);
    add_media(p, 1, "Q:\\a.wav");
    trackliste* tr = append_track(p);
    add_clip(p, tr, make_clip(1, 0, 1000, 0, "lead"));  // entry 1, no fades
    eventliste a = make_clip(1, 2000, 5000, 0, "a");
    // Clip "a" ends at 5000 and clip "b" starts at 4400. The 600-sample overlap with a fade-out on
    // "a" makes "a" (entry 2, after "lead") the partner of "b".
    a.fade_out = 600;
    add_clip(p, tr, a);
    eventliste b = make_clip(1, 4400, 9000, 0, "b");
    b.fade_in = 600;
    eventliste* partner = add_clip(p, tr, b);
    eventliste c = make_clip(1, 8000, 9500, 0, "c");  // overlaps b, but b has no fade-out
    c.fade_in = 1000;
    add_clip(p, tr, c);
    const std::string text = save_adl(s);
    EXPECT_EQ(partner->note, "2");
    // 4400 samples is 2 frames and 560 samples, and 5000 is 2 frames and 1160 samples, which gives
    // the two times on the (Xfade) line.
    EXPECT_EQ(lines_starting(text, "         (Xfade)"),
              std::vector<std::string>{
                  "         (Xfade) 2  00.00.00.02/0560  00.00.00.02/1160  I  0  00.00.00.00/0000"});
}

TEST(Aes31Write, DoubledAndUnusedClipsAreLeftOut) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    prepare(s);
    add_media(p, 1, "Q:\\a.wav");
    trackliste* tr = append_track(p);
    // The two clips have the same source and positions, and only the later of them is written.
    add_clip(p, tr, make_clip(1, 0, 1000, 0, "first of a pair"));
    add_clip(p, tr, make_clip(1, 0, 1000, 0, "second of a pair"));
    eventliste unused = make_clip(1, 2000, 3000, 0, "unused");
    unused.in_use = 0;
    add_clip(p, tr, unused);
    s.options.opt_export_Only_Used_Files = true;
    // build_export_media_list marks clips of offline files unused; mark the file online.
    p.media_list.head()->offline = 0;
    std::vector<std::string> names;
    for (const std::string& l : lines_starting(save_adl(s), "         (Rem)")) names.push_back(l);
    EXPECT_EQ(names, std::vector<std::string>{"         (Rem)  NAME  \"second of a pair\""});
    s.options.opt_edit_clear = false;
    // With edit clearing off, both clips of the pair are written, and the unused clip is still
    // left out.
    EXPECT_EQ(lines_starting(save_adl(s), "         (Rem)").size(), 2u);
}

TEST(Aes31Write, AutomaticFadesAreAppliedBeforeEachClip) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    prepare(s);
    // Half of the 480-sample fade is added on each side of the cut.
    s.options.opt_autofade = true;  // 10 ms: 480 samples, 240 each side
    add_media(p, 1, "Q:\\a.wav");
    trackliste* tr = append_track(p);
    eventliste* a = add_clip(p, tr, make_clip(1, 48000, 96000, 48000, "a"));
    eventliste* b = add_clip(p, tr, make_clip(1, 96000, 144000, 96000, "b"));
    const std::string text = save_adl(s);
    EXPECT_EQ(a->fade_out, 480u);
    // The writer changes the project itself: "a" ends 240 samples later at 96240 and "b" starts
    // 240 samples earlier at 95760, each with a 480-sample fade. Both clips get a fade-in and a
    // fade-out, which gives two lines of each kind.
    EXPECT_EQ(a->play_out, 96240);
    EXPECT_EQ(b->fade_in, 480u);
    EXPECT_EQ(b->play_in, 95760);
    EXPECT_EQ(lines_starting(text, "         (Infade)").size(), 2u);
    EXPECT_EQ(lines_starting(text, "         (Outfade)").size(), 2u);
}

TEST(Aes31Write, MarkersFollowTheExportFilterAndEmptyNamesAreFilled) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    prepare(s);
    markerliste loaded;
    loaded.position = 48000;
    markerliste imported;
    imported.position = 96000;
    imported.name = "imp";
    imported.imported = 1;
    markerliste* first = p.marker_list.append(loaded);
    p.marker_list.append(imported);
    // With this option off, markers flagged as imported are left out of the cue list.
    s.options.opt_export_import_marker = false;
    const std::string text = save_adl(s);
    EXPECT_EQ(first->name, "Empty Marker");
    const auto all = lines_of(text);
    const auto at = std::find(all.begin(), all.end(), "   <NUENDO_CUELIST>");
    ASSERT_NE(at, all.end());
    EXPECT_EQ(*(at + 1), "      00.00.01.00/0000          \"Empty Marker\"");
    EXPECT_EQ(*(at + 2), "   </NUENDO_CUELIST>");

    s.options.opt_set_nuendo_marker = false;
    s.options.opt_WriteSadieAutomation = false;
    const std::string bare = save_adl(s);
    // Turning off both options drops the cue list and the fader list, so the event list is
    // followed directly by the end of the ADL.
    EXPECT_EQ(bare.find("<NUENDO_CUELIST>"), std::string::npos);
    EXPECT_EQ(bare.find("<FADER_LIST>"), std::string::npos);
    EXPECT_NE(bare.find("</EVENT_LIST>\r\n</ADL>\r\n"), std::string::npos);
}

TEST(Aes31Write, TheUidIsEightRandomGroupsOfFourDigits) {
    TestSession t;
    prepare(*t);
    const std::string text = save_adl(*t);
    const auto uid = lines_starting(text, "      (ADL_UID)");
    ASSERT_EQ(uid.size(), 1u);
    // The value is 32 upper-case hex digits in groups of 8, 4, 4, 4 and 12.
    EXPECT_TRUE(std::regex_match(uid[0], std::regex(R"( {6}\(ADL_UID\) {11}[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})")))
        << uid[0];
    // Saving the same session twice gives different texts because the identifier differs.
    EXPECT_NE(save_adl(*t), text);  // a new identifier at every save
}

}  // namespace
}  // namespace rw::test
