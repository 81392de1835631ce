// Writing Pro Tools 5 sessions: the model changes the writer makes, the rules of single fields,
// round trips through the reader, and the companion file.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "formats/protools5/pt5_resource_file.hpp"
#include "formats/protools5/pt5_resources.hpp"
#include "formats/protools5/protools5_test_support.hpp"

namespace rw {
namespace {

// The content of the first resource of a type in a written session.
ByteReader resource(const std::string& session, const char* type, size_t index = 0) {
    // Opens the written session bytes as a resource file. A failed open or a missing resource
    // records a non-fatal failure and returns an empty ByteReader, so the calling test goes on and
    // its later checks fail instead of reading out of range.
    std::string why;
    auto file = Pt5ResourceFile::open(session, why);
    EXPECT_TRUE(file) << why;
    if (!file) return ByteReader();
    const auto refs = file->references(type);
    // The count must exceed the index. The resource type is streamed into the message so that a
    // failure names the missing resource.
    EXPECT_GT(refs.size(), index) << type;
    if (refs.size() <= index) return ByteReader();
    auto data = file->data(refs[index]);
    // A reference that has no data also yields an empty reader.
    return data ? *data : ByteReader();
}

// Reads the XREg list in written order: the list count first, then that many fades, so tests can
// compare names and lengths by position.
std::vector<Pt5Fade> fades_of(const std::string& session) {
    ByteReader r = resource(session, "XREg");
    std::vector<Pt5Fade> v;
    const uint16_t n = read_pt5_list_count(r);
    for (uint16_t k = 0; k < n; ++k) v.push_back(read_pt5_fade(r));
    return v;
}

// Reads the play list of one track, with the index choosing among the APla resources. Its count is
// read as a plain big-endian u16, not through read_pt5_list_count.
std::vector<Pt5PlayEntry> play_list_of(const std::string& session, size_t track = 0) {
    ByteReader r = resource(session, "APla", track);
    std::vector<Pt5PlayEntry> v;
    const uint16_t n = r.u16be();
    for (uint16_t k = 0; k < n; ++k) v.push_back(read_pt5_play_entry(r));
    return v;
}

// Each test gets a project with media number 1 and one track named "Track"; clips added through
// add land on that track.
struct Fixture {
    test::TestSession t;
    trackliste* track = nullptr;
    Fixture() {
        test::pt5_project(*t);
        test::pt5_add_media(t->project, 1, "Q:\\Audio\\take1.wav");
        track = test::pt5_add_track(t->project, "Track");
    }
    // Returns the clip as it is stored in the model, so checks made after saving see the changes
    // the writer made to the model itself.
    eventliste* add(eventliste c) { return test::pt5_add_clip(t->project, track, std::move(c)); }
};

TEST(Protools5Writer, OverlapsBecomeCrossfadesOrCuts) {
    // Two clips that overlap by 500 samples, the second with the given fade-in.
    struct Case { const char* name; uint32_t second_fade_in; int64_t first_end; uint32_t first_fade_out;
                  // first_end is the expected play_out and rec_out of the first clip after
                  // writing; first_fade_out and second_fade are the fades after writing;
                  // fade_names lists the crossfades found in XREg.
                  uint32_t second_fade; std::vector<std::string> fade_names; };
    // The clips overlap from 1500 to 2000. Without fades the first clip is cut back to 1500. With
    // a 500 fade-in the overlap becomes one crossfade of 500, with both fades set to it. An 800
    // fade-in is longer than the overlap and is cut to 500.
    const Case cases[] = {
        {"no_fades_cut_at_second_start", 0, 1500, 0, 0, {}},
        {"fade_in_500_one_crossfade", 500, 2000, 500, 500, {"FadeX_1"}},
        {"fade_in_longer_than_overlap", 800, 2000, 500, 500, {"FadeX_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh fixture, since the writer changes the clips it is given.
        Fixture f;
        eventliste* first = f.add(test::pt5_clip(1, 0, 2000, 0, "first"));
        eventliste* second = f.add(test::pt5_clip(1, 1500, 4000, 9000, "second", c.second_fade_in));
        const std::string written = test::save_pt5(*f.t);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(first->play_out, c.first_end);
        EXPECT_EQ(first->rec_out, c.first_end);
        EXPECT_EQ(first->fade_out, c.first_fade_out);
        EXPECT_EQ(second->fade_in, c.second_fade);
        // The second clip's start never moves; only the first clip's end and the fades change.
        EXPECT_EQ(second->play_in, 1500);
        std::vector<std::string> names;
        for (const Pt5Fade& fade : fades_of(written)) names.push_back(fade.name);
        EXPECT_EQ(names, c.fade_names);
    }
}

TEST(Protools5Writer, CrossfadeOverfillingTheNextClipGivesUpASampleInEachPass) {
    Fixture f;
    // Clip x runs from 0 to 1000 with a 100 fade-out. Clip n runs from 900 to 1300, 400 samples
    // long, with 100 in and 310 out, so the overlap of 100 is a crossfade.
    eventliste* x = f.add(test::pt5_clip(1, 0, 1000, 0, "x", 0, 100));
    eventliste* n = f.add(test::pt5_clip(1, 900, 1300, 0, "n", 100, 310));  // 100 + 310 overfill its 400
    const std::string written = test::save_pt5(*f.t);
    // The region pass takes the 10 samples of excess; the fade pass finds the fades filling the
    // clip exactly and takes one more.
    EXPECT_EQ(x->play_out, 989);
    // Trace: 410 - 400 = 10 over, so the crossfade drops to 90. Then 90 + 310 = 400 still fills n,
    // so both sides drop to 89, x ends at 900 + 89 = 989, and n keeps its 310 fade-out.
    EXPECT_EQ(x->fade_out, 89u);
    EXPECT_EQ(n->fade_in, 89u);
    EXPECT_EQ(n->fade_out, 310u);
    const auto plays = play_list_of(written);
    ASSERT_EQ(plays.size(), 4u);  // region, crossfade, region, fade-out
    // The first region carries 900, where the crossfade begins, and 945, which is 900 plus half of
    // the 89-sample crossfade with the half sample rounded up.
    EXPECT_EQ(plays[0].c, 900u);
    EXPECT_EQ(plays[0].d, 945u);  // a crossfaded region ends half way into its fade
    // Entry kind 1 is the crossfade. It and the region after it both carry 900 and 989, the bounds
    // of the shortened crossfade.
    EXPECT_EQ(plays[1].kind, 1);
    EXPECT_EQ(plays[1].a, 900u);
    EXPECT_EQ(plays[1].d, 989u);
    EXPECT_EQ(plays[2].a, 900u);
    EXPECT_EQ(plays[2].b, 989u);
}

TEST(Protools5Writer, FadesThatFillTheirClipAreShortened) {
    Fixture f;
    // Fades of 700 and 300 fill the 1000-sample clip exactly. The writer takes one sample from the
    // fade-in, giving 699, and leaves the fade-out at 300.
    eventliste* c = f.add(test::pt5_clip(1, 0, 1000, 0, "full", 700, 300));
    const std::string written = test::save_pt5(*f.t);
    EXPECT_EQ(c->fade_in, 699u);
    EXPECT_EQ(c->fade_out, 300u);
    const auto fades = fades_of(written);
    ASSERT_EQ(fades.size(), 2u);
    // Fade names take a prefix for their kind and a number counted across all fades of the
    // session, so the fade-out is number 2. Kind 3 is written for the fade-in and kind 2 for the
    // fade-out.
    EXPECT_EQ(fades[0].name, "FadeI_1");
    EXPECT_EQ(fades[0].length, 699u);
    EXPECT_EQ(fades[0].kind, 3);
    EXPECT_EQ(fades[1].name, "FadeO_2");
    EXPECT_EQ(fades[1].kind, 2);
}

TEST(Protools5Writer, MarkerPositionsMoveOffBit128) {
    struct Case { int64_t position; uint32_t written; };
    // Positions with bit 128 set are moved. A low byte of 128 to 191 goes down to 127 within its
    // 256 block, and 192 to 255 goes up to the next multiple of 256, as 447 to 383 and 448 to 512
    // show. A position past 32 bits keeps only its low 32 bits, so 2^32 + 5 gives 5.
    const Case cases[] = {{0, 0}, {127, 127}, {128, 127}, {150, 127}, {191, 127}, {192, 256}, {200, 256},
                          {256, 256}, {447, 383}, {448, 512}, {4294967296 + 5, 5}};
    Fixture f;
    int32_t index = 0;
    for (const Case& c : cases) {
        markerliste m;
        // Indexes counting up from 1 keep every marker below index 1000, and each marker gets its
        // own name.
        m.marker_index = ++index;
        m.name = "m" + std::to_string(index);
        m.position = c.position;
        f.t->project.marker_list.append(m);
    }
    const std::string session = test::save_pt5(*f.t);  // the reader points into it
    ByteReader r = resource(session, "MLc2");
    // All markers are written and are read back in case order.
    ASSERT_EQ(read_pt5_list_count(r), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(read_pt5_marker(r).position, c.written);
    }
}

TEST(Protools5Writer, MarkersFollowTheExportOptionsAndStopPast999) {
    struct Case { const char* name; bool load, import; std::vector<std::string> written; };
    // With opt_export_load_marker every marker goes out; with only opt_export_import_marker only
    // imported markers go out; with neither, none do.
    const Case cases[] = {
        {"loaded_takes_all", true, false, {"loaded", "imported"}},
        {"imported_only", false, true, {"imported"}},
        {"none", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.t->options.opt_export_load_marker = c.load;
        f.t->options.opt_export_import_marker = c.import;
        // Each tuple is index, name and imported flag. The marker with index 1000 ends the list,
        // so the imported "after" behind it is left out too, although its index is 3.
        for (auto [index, name, imported] : {std::tuple{1, "loaded", 0}, {2, "imported", 1}, {1000, "past", 1}, {3, "after", 1}}) {
            markerliste m;
            m.marker_index = index;
            m.name = name;
            m.imported = static_cast<uint8_t>(imported);
            f.t->project.marker_list.append(m);
        }
        const std::string session = test::save_pt5(*f.t);  // the reader points into it
        ByteReader r = resource(session, "MLc2");
        const uint16_t n = read_pt5_list_count(r);
        std::vector<std::string> names;
        for (uint16_t k = 0; k < n; ++k) names.push_back(read_pt5_marker(r).name);
        EXPECT_EQ(names, c.written);
    }
}

TEST(Protools5Writer, RatesAreCheckedBeforeAnythingIsWritten) {
    struct Case { const char* name; int32_t rate, fps; Button answer; bool written; int32_t fps_after; const char* message; };
    // The 22050 rate is refused with a message and nothing is written. A 29 fps project asks to
    // convert to 25: a yes changes the project's frame rate before writing, while a no writes
    // nothing and leaves 29.
    const Case cases[] = {
        {"44100_30", 44100, 30, button_none, true, 30, ""},
        {"22050_refused", 22050, 25, button_none, false, 25, "force Samplerate.\r\n\r\nIO-Error Nr 0"},
        {"29_yes_becomes_25", 48000, 29, button_yes, true, 25, "no supported Framerate!\r\r\nconvert to 25 fps frame rate?"},
        {"29_no_nothing_written", 48000, 29, button_no, false, 29, "no supported Framerate!\r\r\nconvert to 25 fps frame rate?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Gives the fixture's session the case's sample rate and frame rate before the clip is
        // added.
        test::pt5_project(*f.t, c.rate, c.fps);
        f.add(test::pt5_clip(1, 0, 1000, 0, "a"));
        // A reply is queued only for cases that ask a question; button_none marks the cases
        // without one.
        if (c.answer != button_none) f.t.host.answers.push_back(c.answer);
        const std::string written = test::save_pt5(*f.t);
        EXPECT_EQ(!written.empty(), c.written);
        EXPECT_EQ(f.t->project.project_frame_rate, c.fps_after);
        // An empty expected message means the host must have shown nothing.
        if (*c.message) {
            ASSERT_EQ(f.t.host.messages.size(), 1u);
            EXPECT_EQ(f.t.host.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(f.t.host.messages.empty());
        }
        if (c.written) {
            ByteReader misc = resource(written, "PMsc");
            // The PMsc frame code is 3 for 30 fps and 1 for 25, the two rates the written cases
            // end with.
            EXPECT_EQ(read_pt5_misc(misc).frame_code, c.fps_after == 30 ? 3 : 1);
        }
    }
}

TEST(Protools5Writer, ProjectLengthQuestionFromOneSamplePastTheLimit) {
    // 1974000000 samples is the largest end accepted without a question; one sample more asks.
    for (int64_t end : {int64_t{1974000000}, int64_t{1974000001}}) {
        for (Button answer : {button_yes, button_no}) {
            test::TestSession t;
            t->project.project_end = end;
            t.host.answers.push_back(answer);
            // The check is called directly, not through a save, so only the question and its
            // answer are tested.
            const bool go_on = confirm_pt5_project_length(*t);
            if (end == 1974000000) {
                EXPECT_TRUE(go_on);
                EXPECT_TRUE(t.host.messages.empty());
                // At the limit no question is shown, and the queued answer is never used.
                continue;
            }
            EXPECT_EQ(go_on, answer == button_yes);
            ASSERT_EQ(t.host.messages.size(), 1u);
            EXPECT_EQ(t.host.messages[0].title, "Project too long!");
            // The question preselects No, so accepting an overlong project takes an explicit yes.
            EXPECT_EQ(t.host.messages[0].preselected, button_no);
        }
    }
}

TEST(Protools5Writer, ClipGainBecomesVolumeAutomation) {
    Fixture f;
    f.t->options.opt_clip_gain_as_automation = true;
    // clip_gain_reduce_db is subtracted from each clip gain before the gain is written as tenths
    // of a decibel.
    f.t->project.clip_gain_reduce_db = 2;
    eventliste a = test::pt5_clip(1, 0, 1000, 0, "a", 0, 100);
    a.gain_db = "-3.05";
    f.add(a);
    eventliste b = test::pt5_clip(1, 900, 2000, 0, "b", 100);
    b.gain_db = "1.5";
    f.add(b);
    // Clip c has no gain set and is written as 0 dB: (0 - 2) x 10 = -20.
    f.add(test::pt5_clip(1, 2000, 3000, 0, "c"));
    const std::string session = test::save_pt5(*f.t);  // the reader points into it
    ByteReader r = resource(session, "AUvl");
    // Each of the three clips gives two points, at the two ends of the stretch where its level
    // holds.
    ASSERT_EQ(read_pt5_automation_head(r).count, 6u);
    std::vector<std::pair<uint32_t, int32_t>> points;
    for (int k = 0; k < 6; ++k) {
        const Pt5Point p = read_pt5_point(r);
        points.emplace_back(p.position, p.value);
    }
    // (-3.05 - 2) x 10 = -50.5 rounds to even: -50; (1.5 - 2) x 10 = -5.
    const std::vector<std::pair<uint32_t, int32_t>> expected = {{0, -50}, {900, -50}, {1000, -5}, {1999, -5}, {2000, -20}, {3000, -20}};
    EXPECT_EQ(points, expected);
}

TEST(Protools5Writer, FieldsFillTheirWidthAndLongNamesAreCut) {
    Fixture f;
    // A 35-character region name, a 44-character file name and a 35-letter list name each exceed
    // their 31-byte fields.
    const std::string name31(31, 'r');
    const std::string long_file = "Q:\\Audio\\" + std::string(40, 'f') + ".wav";
    f.t->project.media_list.head()->file_path = long_file;
    f.t->project.loaded_file_name = "D:\\Lists\\" + std::string(35, 'L') + ".edl";
    f.add(test::pt5_clip(1, 0, 1000, 0, name31 + "tail"));
    const std::string written = test::save_pt5(*f.t);
    ByteReader regions = resource(written, "AREg");
    ASSERT_EQ(read_pt5_list_count(regions), 1);
    // Region names are cut to their first 31 bytes.
    EXPECT_EQ(read_pt5_region(regions).name, name31);
    ByteReader shorts = resource(written, "ddFP");
    // The short file list keeps the first 31 bytes of the file name without its directory, and the
    // cut is logged in the project's log messages.
    EXPECT_EQ(read_pt5_short_files(shorts).at(0).name, std::string(31, 'f'));
    EXPECT_EQ(f.t->project.log_messages.head()->name, "Too long file names!");
    // The ninth STRs resource holds the list's file name as a length byte followed by the bytes.
    // The directory and ".edl" are dropped, and the 35 letters are cut to 31.
    ByteReader name = resource(written, "STRs", 8);
    EXPECT_EQ(name.u8(), 31);
    EXPECT_EQ(name.bytes(31), std::string(31, 'L'));
    ByteReader locations = resource(written, "floc");
    ASSERT_EQ(read_pt5_file_count(locations), 1u);
    EXPECT_EQ(read_pt5_file_location(locations).name, std::string(40, 'f') + ".wav");  // the long list keeps it
}

// The 31-byte fields count letters of the code page, one byte each: accented names are cut after
// 31 letters, never in the middle of one.
TEST(Protools5Writer, AccentedNamesAreCutAtThirtyOneLetters) {
    Fixture f;
    // Repeats a letter given as a multi-byte string, which std::string(n, c) cannot do.
    const auto times = [](const char* letter, int n) {
        std::string text;
        for (int k = 0; k < n; ++k) text += letter;
        return text;
    };
    // Model text is UTF-8: two bytes per letter in the model, one in the list.
    f.t->project.loaded_file_name = "D:\\Lists\\" + times("\xC3\x89", 35) + ".edl";
    // The region name is 31 letters, then a 32nd letter and "ber", all of which fall off at the
    // cut.
    f.add(test::pt5_clip(1, 0, 1000, 0, times("\xC3\xA9", 31) + "\xC3\xBC" "ber"));
    const std::string written = test::save_pt5(*f.t);
    ByteReader regions = resource(written, "AREg");
    ASSERT_EQ(read_pt5_list_count(regions), 1);
    // Each two-byte letter becomes one byte, so the field holds all 31 accented letters.
    EXPECT_EQ(read_pt5_region(regions).name, std::string(31, '\xE9'));
    ByteReader name = resource(written, "STRs", 8);
    EXPECT_EQ(name.u8(), 31);
    EXPECT_EQ(name.bytes(31), std::string(31, '\xC9'));
}

TEST(Protools5Writer, LineTextsWithoutDecodingExpandButKeepTheirField) {
    Fixture f;
    f.t->options.opt_UTF_DECODE = false;
    // 0x8A is written as two bytes; the 31-byte field takes whole characters only.
    f.t->project.loaded_file_name = "D:\\" + std::string(30, 'a') + "\xC5\xA0" + ".edl";  // Š
    f.track->name = std::string("Tr\xC5\xA1") + "ck";                                      // š
    f.add(test::pt5_clip(1, 0, 1000, 0, "a"));
    const std::string written = test::save_pt5(*f.t);
    ByteReader name = resource(written, "STRs", 8);
    EXPECT_EQ(name.u8(), 31);
    // The 30 letters and the two-byte character make 32 bytes. The character does not fit whole,
    // so the 31st byte is a blank.
    EXPECT_EQ(name.bytes(31), std::string(30, 'a') + " ");
    std::string why;
    auto file = Pt5ResourceFile::open(written, why);
    ASSERT_TRUE(file);
    // The track name's bytes reach the APla reference name unchanged.
    EXPECT_EQ(file->references("APla").at(0).name, "Tr\xC5\xA1" "ck");
}

TEST(Protools5Writer, SessionReadsBackAsTheProjectItWrote) {
    test::TestSession t;
    test::pt5_project(*t);
    Project& p = t->project;
    // 48000 x 60 is one minute at 48 kHz, 2,880,000 samples, and it must come back as the session
    // offset.
    p.project_offset = 48000 * 60;
    t->options.opt_clip_gain_as_automation = false;
    test::pt5_add_media(p, 1, "Q:\\Audio\\take1.wav");
    // The second file has a blank in its directory and an aiff extension; both paths come back
    // whole and in order.
    test::pt5_add_media(p, 2, "Q:\\Audio\\Day 2\\take2.aiff");
    trackliste* a = test::pt5_add_track(p, "Dialog");
    a->solo = 1;
    eventliste c1 = test::pt5_clip(1, 1000, 50000, 200, "one", 480, 0);
    c1.fade_in_curve = "\"*default2\"";
    c1.fade_in_shape = 50;
    test::pt5_add_clip(p, a, c1);
    eventliste c2 = test::pt5_clip(2, 60000, 90000, 7000, "two", 0, 4000);
    c2.fade_out_shape = -40;
    test::pt5_add_clip(p, a, c2);
    // Clip three starts 90000 - 86000 = 4000 before two ends, which matches two's fade-out and
    // three's fade-in, so writing makes one crossfade of them.
    eventliste c3 = test::pt5_clip(1, 86000, 120000, 0, "three", 4000, 0);
    c3.fade_in_shape = 30;
    c3.muted = "1";
    test::pt5_add_clip(p, a, c3);
    test::pt5_add_point(p.gain_pool, a->gain_points, 0, "-12.3");
    test::pt5_add_point(p.gain_pool, a->gain_points, 96000, "4.5");
    trackliste* b = test::pt5_add_track(p, "Music");
    b->mute = 1;
    test::pt5_add_clip(p, b, test::pt5_clip(2, 0, 30000, 100, "four"));
    // Markers are added out of position order and are read back ordered by position, 1100 first.
    for (auto [index, position] : {std::pair{1, 96000}, {2, 1100}}) {
        markerliste m;
        m.marker_index = index;
        m.name = "marker " + std::to_string(index);
        m.position = position;
        p.marker_list.append(m);
    }
    const std::string written = test::save_pt5(*t);
    ASSERT_FALSE(written.empty());

    test::TestSession back;
    ASSERT_TRUE(test::load_pt5(back, written));
    const Project& q = back->project;
    EXPECT_EQ(q.project_sample_rate, 48000);
    EXPECT_EQ(q.project_frame_rate, 25);
    EXPECT_EQ(q.project_bit_depth, 24);
    EXPECT_EQ(q.project_offset, p.project_offset);
    std::vector<std::string> files;
    for (const audioliste* m : each(q.media_list.head())) files.push_back(m->file_path);
    EXPECT_EQ(files, (std::vector<std::string>{"Q:\\Audio\\take1.wav", "Q:\\Audio\\Day 2\\take2.aiff"}));
    // Tracks and clips are compared with the model after writing, which the writer has already
    // normalised, not with the values set above.
    const auto before = test::pt5_tracks(p);
    const auto after = test::pt5_tracks(q);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        SCOPED_TRACE(before[k]->name);
        EXPECT_EQ(after[k]->name, before[k]->name);
        EXPECT_EQ(after[k]->solo, before[k]->solo);
        EXPECT_EQ(after[k]->mute, before[k]->mute);
        const auto x = test::pt5_clips(before[k]);
        const auto y = test::pt5_clips(after[k]);
        ASSERT_EQ(y.size(), x.size());
        for (size_t c = 0; c < x.size(); ++c) {
            SCOPED_TRACE(x[c]->name);
            EXPECT_EQ(y[c]->name, x[c]->name);
            EXPECT_EQ(y[c]->source_index, x[c]->source_index);
            EXPECT_EQ(y[c]->play_in, x[c]->play_in);
            EXPECT_EQ(y[c]->play_out, x[c]->play_out);
            EXPECT_EQ(y[c]->rec_in, x[c]->rec_in);
            EXPECT_EQ(y[c]->rec_out, x[c]->rec_out);
            EXPECT_EQ(y[c]->fade_in, x[c]->fade_in);
            EXPECT_EQ(y[c]->fade_out, x[c]->fade_out);
            EXPECT_EQ(y[c]->fade_in_curve, x[c]->fade_in_curve);
            EXPECT_EQ(y[c]->fade_in_shape, x[c]->fade_in_shape);
            EXPECT_EQ(y[c]->fade_out_curve, x[c]->fade_out_curve);
            EXPECT_EQ(y[c]->fade_out_shape, x[c]->fade_out_shape);
            EXPECT_EQ(y[c]->muted, x[c]->muted);
        }
    }
    // The crossfade two -> three as normalised: two ends where three's fade-in ends.
    const auto dialog = test::pt5_clips(after[0]);
    EXPECT_EQ(dialog[1]->play_out, 90000);
    EXPECT_EQ(dialog[1]->fade_out, 4000u);
    EXPECT_EQ(dialog[2]->fade_in, 4000u);
    using Points = std::vector<std::pair<int64_t, std::string>>;
    // Gain points read back as text with three decimals.
    EXPECT_EQ(test::pt5_points(after[0]->gain_points), (Points{{0, "-12.300"}, {96000, "4.500"}}));
    // The Music track's mute comes back as a single mute point at 0 with value 1.
    EXPECT_EQ(test::pt5_points(after[1]->mute_points), (Points{{0, "1.000"}}));
    std::vector<std::pair<int64_t, std::string>> markers;
    for (const markerliste* m : each(q.marker_list.head())) markers.emplace_back(m->position, m->name);
    EXPECT_EQ(markers, (Points{{1100, "marker 2"}, {96000, "marker 1"}}));
}

TEST(Protools5Writer, ProjectsOutgrowingTheFieldsAreRefusedWithAWord) {
    struct Case { const char* name; int tracks; int clips_per_track; const char* message; };
    // 65535 is the largest region count that fits; one more is refused, and the message gives both
    // counts. With no clips, 678 tracks still fit, while 679 make the reference lists too large
    // for the map.
    const Case cases[] = {
        {"65535_regions_fit", 1, 65535, ""},
        {"65536_regions", 1, 65536,
         "The project holds 65536 regions and 0 fades; a ProTools 5 session holds at most 65535 of each."},
        {"678_tracks_fit", 678, 0, ""},
        {"679_tracks", 679, 0,
         "The project cannot be written as a ProTools 5 session: the reference lists of the session outgrow the map."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession t;
        test::pt5_project(*t);
        test::pt5_add_media(t->project, 1, "Q:\\Audio\\take1.wav");
        for (int k = 0; k < c.tracks; ++k) {
            trackliste* track = test::pt5_add_track(t->project, "T" + std::to_string(k));
            // Clips are 10 samples each and placed end to end, so none overlap and no fades are
            // made.
            for (int64_t n = 0; n < c.clips_per_track; ++n) test::pt5_add_clip(t->project, track, test::pt5_clip(1, n * 10, n * 10 + 10, 0, "c"));
        }
        const std::string written = test::save_pt5(*t);
        if (*c.message == 0) {
            EXPECT_FALSE(written.empty());
            EXPECT_TRUE(t.host.messages.empty());
        } else {
            EXPECT_TRUE(written.empty());
            ASSERT_EQ(t.host.messages.size(), 1u);
            // A refusal shows one message, with "\r\nIO-Error Nr 0" appended, and writes nothing.
            EXPECT_EQ(t.host.messages[0].text, std::string(c.message) + "\r\nIO-Error Nr 0");
        }
    }
}

TEST(Protools5Writer, CompanionFileIsAppleDouble) {
    // Built with the std::string constructor because the session starts with three zero bytes, at
    // which a plain literal would end. This checks that the bytes are copied whole.
    const std::string session = std::string(3, '\0') + "\x01session bytes";
    const std::string ad = pt5_apple_double(session);
    test::Be expected;
    // The fixed header of 8 bytes, 16 zero bytes and an entry count of 2 takes 26 bytes.
    expected.bytes({0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00}).zeros(16).u16(2);
    // Two 12-byte entries of id, offset and length follow and end at byte 50. Entry 9 is 32 bytes
    // at 50, and entry 2 starts at 50 + 32 = 82 and holds the session.
    expected.u32(9).u32(50).u32(32).u32(2).u32(82).u32(static_cast<uint32_t>(session.size()));
    // The 32 bytes of entry 9 are two four-letter codes and 24 zero bytes; the session follows
    // them.
    expected.text("PT5S").text("PTul").zeros(24).text(session);
    EXPECT_EQ(ad, expected.b);
    // Hence everything from byte 82 on is the session itself.
    EXPECT_EQ(ad.substr(82), session);
}

}  // namespace
}  // namespace rw
