// The Vegas text EDL: reading event lines, writing them, and round trips through both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/samplitude/samplitude_test_support.hpp"
#include "formats/vegas/vegas_edl.hpp"
#include "media/export_list.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

// Every list in these tests starts with this line and its CRLF; a list without it is refused, as
// RefusesAFileWithoutTheHeader shows.
const std::string header = std::string(vegas_header_line) + "\r\n";

// An event line in the form the writer gives it; the reader needs no alignment.
std::string event(int id, int track, const std::string& start, const std::string& length, const std::string& type,
                  const std::string& path, const std::string& stream_start = "0.0000", const std::string& fade_in = "0",
                  const std::string& fade_out = "0", const std::string& gain = "1.000000",
                  const std::string& curve_in = "1", const std::string& curve_out = "1",
                  const std::string& locked = "FALSE") {
    // Times, the stream start and the fades are milliseconds: at 48 kHz "1000.0000" reads as 48000
    // samples. The path is the twelfth field and is quoted, so a semicolon inside it does not
    // split it. The stream start is the fourteenth field, the fades the sixteenth and seventeenth,
    // the gain factor the eighteenth, and the fade-in and fade-out curve codes the nineteenth and
    // twenty-first.
    return std::to_string(id) + "; " + std::to_string(track) + "; " + start + "; " + length + "; 1.0000; " + locked +
           "; FALSE; 0; FALSE; FALSE; " + type + "; \"" + path + "\"; 0; " + stream_start + "; 0; " + fade_in + "; " +
           fade_out + "; " + gain + "; " + curve_in + "; 0; " + curve_out + "; 0; 0; -1; 1; 1; 0.000000; FALSE; 0; 0\r\n";
}

// The rate answer is queued before the load asks for it, so each load uses up one answer. The list
// is named as if read from Q:\Lists\cut.txt, and its file name becomes the project name.
bool load(TestSession& t, const std::string& bytes, Rates rates = {48000, 25}) {
    t.host.rate_answers.push_back(rates);
    return load_vegas_edl(*t, bytes, "Q:\\Lists\\cut.txt");
}

// The media list is built before writing and the clip references are restored after it, so the
// same session can be saved more than once, as LeavesOutUnusedClipsOnlyWhenAsked does.
std::string save(Session& s) {
    build_export_media_list(s);
    ByteSink out;
    write_vegas_edl(s, out);
    restore_clip_references(s);
    return out.take();
}

std::vector<const eventliste*> clips_of(const trackliste* t) {
    std::vector<const eventliste*> v;
    for (const eventliste* c = t->clips; c; c = c->next) v.push_back(c);
    return v;
}

// Splits on CRLF only, so a bare LF stays inside a line. A final CRLF adds no empty last line, and
// text after the last CRLF becomes a line of its own because substr clamps the npos length to the
// end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        v.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return v;
}

TEST(VegasLoad, ReadsTracksTimesGainsAndCurves) {
    TestSession t;
    // First event: the start of 1000 ms is 48000 samples and the 500 ms length ends it at 72000.
    // The stream start of 250 ms gives a source range of 12000 to 36000, the 10 ms fade in is 480
    // samples, a factor of 0.5 is -6.02 dB, and TRUE locks the clip.
    const std::string list = header +
                             event(1, 0, "1000.0000", "500.0000", "AUDIO", "Q:\\Audio\\take 5.wav", "250.0000",
                                   "10.0000", "0", "0.500000", "-4", "2", "TRUE") +
                             event(2, 0, "  0.0000", "2000.0000", "VIDEO", "Q:\\Video\\pic.mov") +
                             event(3, 0, "3000.0000", "100.0000", "AUDIO", "Q:\\Audio\\take 5.wav");
    ASSERT_TRUE(load(t, list));
    const Project& p = t->project;

    ASSERT_EQ(t.host.rate_requests.size(), 1u);
    EXPECT_EQ(t.host.rate_requests[0].caption, "Select samplerate and framerate:");
    EXPECT_TRUE(t.host.rate_requests[0].show_sample_rate);
    EXPECT_EQ(p.project_name, "cut.txt");
    EXPECT_EQ(p.edl_version, "Vegas EDL");
    EXPECT_TRUE(t.host.messages.empty());

    // Vegas track 0 holds both an audio and a video event. The reader makes one track per media
    // type, audio first here, and the video track gets track number 2.
    ASSERT_EQ(p.track_count, 2);
    const trackliste* audio = p.track_list.head();
    const trackliste* video = audio->next;
    EXPECT_EQ(audio->name, "Track 0 AUDIO");
    EXPECT_EQ(video->name, "Track 0 VIDEO");
    EXPECT_EQ(video->track_number, 2);
    EXPECT_EQ(video->selected, 1);

    const auto a = clips_of(audio);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]->play_in, 48000);
    EXPECT_EQ(a[0]->play_out, 72000);
    EXPECT_EQ(a[0]->rec_in, 12000);
    EXPECT_EQ(a[0]->rec_out, 36000);
    EXPECT_EQ(a[0]->fade_in, 480u);
    EXPECT_EQ(a[0]->fade_out, 0u);
    // 20·log10(0.5) is -6.0206, kept to two decimals.
    EXPECT_EQ(a[0]->gain_db, "-6.02");
    EXPECT_EQ(a[0]->locked, "1");
    EXPECT_EQ(a[0]->muted, "0");
    // Curve code -4 on the fade in gives shape -100 of the second curve type. Code 2 on the fade
    // out gives shape -100 of the first type, because for code 2 the fade out takes the opposite
    // sign of a fade in.
    EXPECT_EQ(a[0]->fade_in_shape, -100);
    EXPECT_EQ(a[0]->fade_in_curve, "\"*default2\"");
    EXPECT_EQ(a[0]->fade_out_shape, -100);
    EXPECT_EQ(a[0]->fade_out_curve, "\"*default\"");
    EXPECT_EQ(a[0]->name, "take 5");
    EXPECT_EQ(a[0]->source_path, "Q:\\Audio\\take 5.wav");
    EXPECT_EQ(a[0]->clip_id, 0);
    // The third event starts at 3000 ms, which is 144000 samples; with lock FALSE and factor
    // 1.000000 it is unlocked at 0 dB.
    EXPECT_EQ(a[1]->play_in, 144000);
    EXPECT_EQ(a[1]->locked, "0");
    EXPECT_EQ(a[1]->gain_db, "0.00");
    // Both clips of the file share its record.
    EXPECT_EQ(a[0]->source_index, a[1]->source_index);
    EXPECT_EQ(p.media_list.size(), 2u);
    EXPECT_EQ(p.media_list.head()->media_type, "AUDIO");
    EXPECT_EQ(p.media_list.head()->next->media_type, "VIDEO");
    // Both audio clips refer to the one audio record, so its count is 2.
    EXPECT_EQ(p.media_list.head()->reference_count, 2);

    EXPECT_EQ(p.clip_count, 3);
    EXPECT_EQ(p.project_start, 0);
    // The third clip ends at 144000 + 4800 (100 ms), the latest end of the three.
    EXPECT_EQ(p.project_end, 148800);
    EXPECT_EQ(p.fade_in_count, 1);
    EXPECT_EQ(p.fade_out_count, 0);
    // Three clips have six edges; the one edge with a fade in is not a hard cut, which leaves 5.
    EXPECT_EQ(p.hard_cut_count, 5);
}

TEST(VegasLoad, CurveCodesGiveShapesAndCurveTypes) {
    struct Case { const char* code; int in_shape; const char* in_type; int out_shape; const char* out_type; };
    // Codes ±2 choose the first curve type and ±4 the second. Code 2 gives +100 for a fade in but
    // -100 for a fade out, and -2 the reverse, while ±4 gives the same sign for both. Code 3 and
    // an empty field fall back to shape 0 of the first type.
    const Case cases[] = {
        {"1", 0, "\"*default\"", 0, "\"*default\""},
        {"2", 100, "\"*default\"", -100, "\"*default\""},
        {"-2", -100, "\"*default\"", 100, "\"*default\""},
        {"4", 100, "\"*default2\"", 100, "\"*default2\""},
        {"-4", -100, "\"*default2\"", -100, "\"*default2\""},
        {"3", 0, "\"*default\"", 0, "\"*default\""},
        {"", 0, "\"*default\"", 0, "\"*default\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("code ") + c.code);
        TestSession t;
        // Each code is used for both fades; 5 ms fades are given so that both fades exist.
        ASSERT_TRUE(load(t, header + event(1, 0, "0", "10", "AUDIO", "Q:\\a.wav", "0", "5", "5", "1", c.code, c.code)));
        const eventliste* e = t->project.track_list.head()->clips;
        EXPECT_EQ(e->fade_in_shape, c.in_shape);
        EXPECT_EQ(e->fade_in_curve, c.in_type);
        EXPECT_EQ(e->fade_out_shape, c.out_shape);
        EXPECT_EQ(e->fade_out_curve, c.out_type);
    }
}

TEST(VegasLoad, RefusesAFileWithoutTheHeader) {
    TestSession t;
    // The first line is not vegas_header_line, so the load fails with one message and leaves the
    // project without tracks or clips.
    const std::string no_header = "\"ID\";\"Track\";\"StartTime\";\"Len\";\r\n" + event(1, 0, "0", "10", "AUDIO", "Q:\\a.wav");
    EXPECT_FALSE(load(t, no_header));
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].text, "force Vegas EDL Header!\r\nIO-Error Nr 0");
    EXPECT_EQ(t->project.track_count, 0);
    EXPECT_EQ(t->project.clip_count, 0);
}

TEST(VegasLoad, CancelInTheRateChooserEndsTheLoad) {
    TestSession t;
    // An empty answer cancels the rate chooser: the load returns false before any track is made
    // and shows no message.
    t.host.rate_answers.push_back(std::nullopt);
    EXPECT_FALSE(load_vegas_edl(*t, header + event(1, 0, "0", "10", "AUDIO", "Q:\\a.wav"), "Q:\\cut.txt"));
    EXPECT_EQ(t->project.track_count, 0);
    EXPECT_TRUE(t.host.messages.empty());
}

// Lines a Vegas list should not have: each is read without a crash and gives what it says.
TEST(VegasLoad, ReadsDamagedLinesAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::string body;
        int clips;
        int64_t play_in, play_out;  // of the first clip
    };
    // One MiB of digits. As a start time it reads as 0; as part of a path it is kept, and that
    // clip still starts at 48000.
    const std::string big(1 << 20, '7');
    // At 48 samples per ms: a line of three fields gives a zero-length clip at 48000. "10x00"
    // stops at the letter and reads 10 ms (480), and "5y" adds 5 ms (240). "1000,5" takes the
    // comma as a decimal point, and 1000.5 ms is 48024. A length of -500 ends the clip 24000
    // samples before it starts. A start of 1e300 ms is held at 10^18 samples.
    const Case cases[] = {
        {"lf_line_ends", "1; 0; 1000; 500; 1.0000; FALSE; FALSE; 0; FALSE; FALSE; AUDIO; \"Q:\\a.wav\"; 0; 0\n"
                         "2; 0; 2000; 500; 1.0000; FALSE; FALSE; 0; FALSE; FALSE; AUDIO; \"Q:\\a.wav\"; 0; 0\n",
         2, 48000, 72000},
        {"short_line_then_full_line", "1; 0; 1000\r\n" + event(2, 0, "2000", "500", "AUDIO", "Q:\\a.wav"), 2, 48000,
         48000},
        {"letters_in_numbers", event(1, 0, "10x00", "5y", "AUDIO", "Q:\\a.wav"), 1, 480, 720},
        {"comma_decimal", event(1, 0, "1000,5", "0", "AUDIO", "Q:\\a.wav"), 1, 48024, 48024},
        {"negative_length", event(1, 0, "1000", "-500", "AUDIO", "Q:\\a.wav", "0", "-10", "-10"), 1, 48000, 24000},
        {"huge_number_field", event(1, 0, big, "1", "AUDIO", "Q:\\a.wav"), 1, 0, 48},
        {"astronomic_time", event(1, 0, "1e300", "1", "AUDIO", "Q:\\a.wav"), 1, 1000000000000000000,
         1000000000000000048},
        {"huge_name_field", event(1, 0, "1000", "1", "AUDIO", "Q:\\" + big + ".wav"), 1, 48000, 48048},
        {"empty_id_ends_the_list", "\r\n" + event(1, 0, "0", "1", "AUDIO", "Q:\\a.wav"), 0, 0, 0},
        {"no_events", "", 0, 0, 0},
        {"tab_inside_a_field", "1; 0; 10\t00; 500; 1.0000\r\n", 1, 480, 480},
    };
    // An empty line right after the header ends the list before any event, and a header alone
    // loads with no clips; both count as a successful load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        ASSERT_TRUE(load(t, header + c.body));
        EXPECT_EQ(t->project.clip_count, c.clips);
        if (c.clips == 0) continue;
        const eventliste* e = t->project.track_list.head()->clips;
        ASSERT_NE(e, nullptr);
        // In the tab case the tab splits the field the way a semicolon does. The start reads 10 ms
        // (480) and "00" becomes the length, so the clip ends where it starts.
        EXPECT_EQ(e->play_in, c.play_in);
        EXPECT_EQ(e->play_out, c.play_out);
    }
}

TEST(VegasLoad, AQuotedPathWithASemicolonStaysWhole) {
    TestSession t;
    // A stream start of 20 ms is 960 samples at 48 kHz; the path holds "; " inside its quotes.
    ASSERT_TRUE(load(t, header + event(1, 0, "0", "10", "AUDIO", "Q:\\Day 1; Take 2.wav", "20")));
    const eventliste* e = t->project.track_list.head()->clips;
    EXPECT_EQ(e->source_path, "Q:\\Day 1; Take 2.wav");
    EXPECT_EQ(e->rec_in, 960);  // the fields after the name keep their places
}

// Times are converted at the rate of the clip's own file, as the writer writes them.
TEST(VegasLoad, ConvertsAtTheRateOfTheClipsOwnFile) {
    TestSession t;
    TempDir dir;
    // T: maps to a temporary folder, so T:\slow.wav names the 44.1 kHz WAV written next and is
    // online. The Q: files are not found and are converted at the 48 kHz chosen in the rate
    // chooser.
    t->volumes.build_volume_table("T:=" + dir.path().string());
    dir.write("slow.wav", wav_bytes(1, 44100, 10));
    const std::string list = header + event(1, 0, "1000", "1000", "AUDIO", "Q:\\offline.wav") +
                             event(2, 0, "1000", "1000", "AUDIO", "T:\\slow.wav", "0", "100") +
                             event(3, 0, "1000", "1000", "AUDIO", "Q:\\offline.wav");
    ASSERT_TRUE(load(t, list));
    const auto c = clips_of(t->project.track_list.head());
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]->play_in, 48000);
    // At 44100 Hz, 1000 ms is 44100 samples, the end falls at 88200 and the 100 ms fade is 4410
    // samples.
    EXPECT_EQ(c[1]->play_in, 44100);
    EXPECT_EQ(c[1]->play_out, 88200);
    EXPECT_EQ(c[1]->fade_in, 4410u);
    // The offline clip after the online one is back at 48 kHz, so one clip's rate does not carry
    // over to the next.
    EXPECT_EQ(c[2]->play_in, 48000);
}

// ---- Writing ----------------------------------------------------------------------------------

eventliste make_clip(int64_t source, int64_t play_in, int64_t play_out, int64_t rec_in) {
    // rec_out is derived so that the source range is as long as the timeline range: make_clip(f,
    // 0, 480, 0) gets rec_out 480. The clip starts unmuted, unlocked, at 0 dB, with first-type
    // curves, and in use.
    eventliste c;
    c.source_index = c.orig_source_index = source;
    c.play_in = play_in;
    c.play_out = play_out;
    c.rec_in = rec_in;
    c.rec_out = rec_in + (play_out - play_in);
    c.gain_db = "0.00";
    c.muted = c.locked = "0";
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.in_use = 1;
    return c;
}

// A project of offline files at 48 kHz, as a reader would leave it.
struct Built {
    // t is declared before p, so p binds to the project of a session that is already built; with p
    // declared first it would read t before t exists.
    TestSession t;
    Project& p = t->project;
    TempDir dir;
    Built() {
        // These are the rates a load would have asked for; no rate chooser runs when a project is
        // built by hand.
        p.project_sample_rate = 48000;
        p.project_frame_rate = 25;
        t->volumes.build_volume_table("T:=" + dir.path().string());
        // Offline files (on Q:) are written with their clips.
        t->options.opt_export_Only_Used_Files = false;
    }
    // A file on T: is made as a short 48 kHz WAV file, so that it is online.
    int64_t file(const std::string& path, const std::string& type) {
        // rfind from position 0 is a prefix test. The file is written under the temporary folder
        // with "T:\" stripped from its name.
        if (path.rfind("T:\\", 0) == 0) dir.write(path.substr(3), wav_bytes(1, 48000, 10));
        NewMediaFile f;
        f.path = path;
        f.kind = type;
        // Clips must carry this index as their source_index.
        return add_media_file(*t, p.media_list, f)->file_index;
    }
    trackliste* track(const std::string& name) {
        trackliste* tr = append_track(p);
        tr->name = name;
        return tr;
    }
    eventliste* clip(trackliste* tr, eventliste c, const std::string& path) {
        // The reference carries the clip's source range and is registered before the clip is
        // appended; clip_count is kept in step by hand.
        MediaReference ref;
        ref.name = path;
        ref.index = c.source_index;
        ref.source_in = c.rec_in;
        ref.source_out = c.rec_out;
        register_media_reference(*t, p.media_list, ref);
        ++p.clip_count;
        eventliste* e = new_clip(p, std::move(c));
        append_clip(p, *tr, e);
        return e;
    }
};

TEST(VegasSave, WritesTheHeaderAndOneLinePerClip) {
    Built b;
    const int64_t f = b.file("Q:\\Audio\\take 5.wav", "AUDIO");
    trackliste* tr = b.track("Dialog");
    eventliste c = make_clip(f, 48000, 72000, 12000);
    c.fade_in = 480;
    c.fade_out = 960;
    c.fade_in_shape = 100;
    c.fade_out_shape = -100;
    c.fade_out_curve = "\"*default2\"";
    c.locked = "1";
    c.gain_db = "-6.02";
    b.clip(tr, c, "Q:\\Audio\\take 5.wav");
    // The offset is added to every start when written: 48000 samples are 1000 ms, and 1000 ms of
    // offset makes 2000.0000.
    b.p.project_offset = 48000;
    const auto lines = lines_of(save(*b.t));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], vegas_header_line);
    // Times are written nine characters wide with four decimals. The length of 24000 samples is
    // 500 ms. Field fourteen is the source in at 250 ms and field fifteen the source out at 750
    // ms, not a length. The fades of 480 and 960 samples are 10 and 20 ms, and -6.02 dB is a
    // factor of 0.500035. Shape 100 of the first type is written as codes 2 and -2, and shape -100
    // of the second type as -4 and -4, in fields nineteen, twenty-one, twenty-five and twenty-six.
    EXPECT_EQ(lines[1],
              "1; 0; 2000.0000;  500.0000; 1.0000; TRUE; FALSE; 0; FALSE; FALSE; AUDIO; \"Q:\\Audio\\take 5.wav\"; 0; "
              " 250.0000;  750.0000;   10.0000;   20.0000;  0.500035; 2; 0; -4; 0; 0; -1; -2; -4; 0.000000; FALSE; 0; 0");
    bool announced = false;
    // The text is looked for among every status text of field 0, not just the last one.
    for (const auto& s : b.t.host.status_texts(0)) announced |= s == "write Track: 1";
    EXPECT_TRUE(announced);
}

TEST(VegasSave, ZeroDecibelsIsAFactorOfOne) {
    Built b;
    const int64_t f = b.file("Q:\\a.wav", "AUDIO");
    b.clip(b.track("T"), make_clip(f, 0, 480, 0), "Q:\\a.wav");
    const auto lines = lines_of(save(*b.t));
    ASSERT_EQ(lines.size(), 2u);
    // 10^(0/20) is exactly 1, written as 1.000000 in a nine-wide field.
    EXPECT_NE(lines[1].find(";  1.000000; "), std::string::npos) << lines[1];
}

TEST(VegasSave, CurveCodesFollowCurveTypeAndShape) {
    struct Case { const char* type; int shape; VegasCurveCodes in, out; };
    // Each case pairs a curve code with a second code. For the first type, a fade in with a
    // positive shape writes {2,-2} and one with a negative shape {-2,2}, and a fade out writes the
    // reverse. The second type writes {4,4} or {-4,-4} for both fades. Shapes 0 and ±25 write
    // {1,1}, while 50, -26, ±76 and ±100 write curved codes.
    const Case cases[] = {
        {"\"*default\"", 100, {2, -2}, {-2, 2}},   {"\"*default\"", 76, {2, -2}, {-2, 2}},
        {"\"*default\"", 25, {1, 1}, {1, 1}},      {"\"*default\"", -25, {1, 1}, {1, 1}},
        {"\"*default\"", -100, {-2, 2}, {2, -2}},  {"\"*default2\"", 100, {4, 4}, {4, 4}},
        {"\"*default2\"", 0, {1, 1}, {1, 1}},      {"\"*default2\"", -76, {-4, -4}, {-4, -4}},
        // Between the shapes Vegas knows: the curved code of their sign.
        {"\"*default\"", 50, {2, -2}, {-2, 2}},    {"\"*default2\"", -26, {-4, -4}, {-4, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.shape));
        const auto in = vegas_fade_in_codes(c.type, c.shape);
        const auto out = vegas_fade_out_codes(c.type, c.shape);
        EXPECT_EQ(in.curve, c.in.curve);
        EXPECT_EQ(in.second, c.in.second);
        EXPECT_EQ(out.curve, c.out.curve);
        EXPECT_EQ(out.second, c.out.second);
    }
}

TEST(VegasSave, WritesOnlySelectedTracksWithTheirOwnNumbers) {
    Built b;
    const int64_t f = b.file("Q:\\a.wav", "AUDIO");
    trackliste* first = b.track("one");
    trackliste* second = b.track("two");
    b.clip(first, make_clip(f, 0, 480, 0), "Q:\\a.wav");
    b.clip(second, make_clip(f, 960, 1440, 0), "Q:\\a.wav");
    b.clip(second, make_clip(f, 1440, 1920, 0), "Q:\\a.wav");
    // Only selected tracks are written, so the unselected first track leaves two clip lines
    // besides the header.
    first->selected = 0;
    const auto lines = lines_of(save(*b.t));
    ASSERT_EQ(lines.size(), 3u);
    // The written track keeps its own number, 1, and its clips are numbered 1 and 2. 960 samples
    // are 20 ms and 480 samples are 10 ms.
    EXPECT_EQ(lines[1].substr(0, 26), "1; 1;   20.0000;   10.0000");
    EXPECT_EQ(lines[2].substr(0, 26), "2; 1;   30.0000;   10.0000");
}

TEST(VegasSave, LeavesOutUnusedClipsOnlyWhenAsked) {
    Built b;
    // The file is on T:, so it exists on disk.
    const int64_t f = b.file("T:\\a.wav", "AUDIO");
    trackliste* tr = b.track("T");
    // Only the first clip is marked unused.
    b.clip(tr, make_clip(f, 0, 480, 0), "T:\\a.wav")->in_use = 0;
    b.clip(tr, make_clip(f, 480, 960, 0), "T:\\a.wav");
    b.t->options.opt_export_Only_Used_Files = false;
    // Both saves run on the same session: first the header and both clips, then the header and the
    // used clip only.
    EXPECT_EQ(lines_of(save(*b.t)).size(), 3u);
    b.t->options.opt_export_Only_Used_Files = true;
    EXPECT_EQ(lines_of(save(*b.t)).size(), 2u);
}

// project -> EDL -> project: tracks, positions to the sample at 48 kHz, fades, gains and lock.
TEST(VegasRoundTrip, KeepsTracksPositionsFadesGainsAndLock) {
    Built b;
    const int64_t audio = b.file("Q:\\Audio\\dialog.wav", "AUDIO");
    const int64_t video = b.file("Q:\\Video\\pic.mov", "VIDEO");
    // These are the names the reader gives a track of this number and type, so they compare equal
    // after loading.
    trackliste* dialog = b.track("Track 0 AUDIO");
    trackliste* pic = b.track("Track 1 VIDEO");
    // Odd sample positions such as 48001 and 96007 test sample accuracy. A sample at 48 kHz is
    // 0.0208333 ms, and four decimals of a millisecond round back to it: 48001 is written as
    // 1000.0208, which is 48000.9984 samples. 172800000 samples is one hour. Shapes are only 0 and
    // ±100, which the codes carry.
    struct Planned { trackliste* tr; int64_t file; int64_t in, out, rec; uint32_t fi, fo; int si, so; const char* ci; const char* co; const char* gain; const char* lock; const char* path; };
    const Planned planned[] = {
        {dialog, audio, 48001, 96007, 12345, 481, 0, 100, 0, "\"*default\"", "\"*default\"", "-6.02", "1", "Q:\\Audio\\dialog.wav"},
        {dialog, audio, 96007, 1234567, 3, 0, 4799, 0, -100, "\"*default\"", "\"*default2\"", "3.50", "0", "Q:\\Audio\\dialog.wav"},
        {dialog, audio, 172800000, 172800001, 99999999, 1, 1, -100, 100, "\"*default2\"", "\"*default\"", "0.00", "0", "Q:\\Audio\\dialog.wav"},
        {pic, video, 0, 48000 * 60, 0, 0, 0, 0, 0, "\"*default\"", "\"*default\"", "-20.00", "1", "Q:\\Video\\pic.mov"},
    };
    for (const auto& s : planned) {
        eventliste c = make_clip(s.file, s.in, s.out, s.rec);
        c.fade_in = s.fi;
        c.fade_out = s.fo;
        c.fade_in_shape = s.si;
        c.fade_out_shape = s.so;
        c.fade_in_curve = s.ci;
        c.fade_out_curve = s.co;
        c.gain_db = s.gain;
        c.locked = s.lock;
        c.source_path = s.path;
        // model_stem gives the name the reader takes from the path, such as "dialog".
        c.name = c.orig_name = model_stem(s.path);
        b.clip(s.tr, c, s.path);
    }
    const std::string text = save(*b.t);

    TestSession back;
    // The list is read back at the same 48000 Hz and 25 fps that the built project uses.
    ASSERT_TRUE(load(back, text));
    const Project& p = back->project;
    ASSERT_EQ(p.track_count, 2);
    const trackliste* ta = b.p.track_list.head();
    const trackliste* tb = p.track_list.head();
    // Tracks and clips are compared in pairs, in list order.
    for (; ta && tb; ta = ta->next, tb = tb->next) {
        EXPECT_EQ(ta->name, tb->name);
        const auto ca = clips_of(ta);
        const auto cb = clips_of(tb);
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t k = 0; k < ca.size(); ++k) {
            SCOPED_TRACE(ta->name + " clip " + std::to_string(k));
            EXPECT_EQ(ca[k]->play_in, cb[k]->play_in);
            EXPECT_EQ(ca[k]->play_out, cb[k]->play_out);
            EXPECT_EQ(ca[k]->rec_in, cb[k]->rec_in);
            EXPECT_EQ(ca[k]->rec_out, cb[k]->rec_out);
            EXPECT_EQ(ca[k]->fade_in, cb[k]->fade_in);
            EXPECT_EQ(ca[k]->fade_out, cb[k]->fade_out);
            EXPECT_EQ(ca[k]->fade_in_shape, cb[k]->fade_in_shape);
            EXPECT_EQ(ca[k]->fade_out_shape, cb[k]->fade_out_shape);
            EXPECT_EQ(ca[k]->fade_in_curve, cb[k]->fade_in_curve);
            EXPECT_EQ(ca[k]->fade_out_curve, cb[k]->fade_out_curve);
            EXPECT_EQ(ca[k]->gain_db, cb[k]->gain_db);
            EXPECT_EQ(ca[k]->locked, cb[k]->locked);
            EXPECT_EQ(ca[k]->source_path, cb[k]->source_path);
            EXPECT_EQ(ca[k]->name, cb[k]->name);
        }
    }
    // Saved again, the loaded project gives the same text.
    back->options = b.t->options;
    // Equal text shows that reading and writing map every field back to the same characters.
    EXPECT_EQ(save(*back), text);
}

}  // namespace
}  // namespace rw::test
