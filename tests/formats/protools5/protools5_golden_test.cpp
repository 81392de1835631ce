// The session writer against a session built here, field by field, from the format's layouts:
// two tracks, a crossfade, fade-in and fade-out, volume automation and three markers.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "formats/protools5/pt5_resource_file.hpp"
#include "formats/protools5/protools5_test_support.hpp"

namespace rw {
namespace {

using test::Be;
using test::Res;

// 48 kHz, 25 fps, 24 bit, offset 10 s (250 frames).
// Track "Dialog": A = take1 48000..96000 with a fade-in of 480 and a crossfade of 6000 into
// B (already in the session's shape); B = take2 90000..144000, fade-out 960 on the second curve
// type. Track "Music" (solo, muted): one clip without fades whose name holds a double quote.
void build_project(Session& s) {
    // Starts from the 48 kHz, 25 fps, 24-bit base of every writer test; the fields below extend or
    // override it.
    test::pt5_project(s);
    Project& p = s.project;
    // 480000 samples is 10 s at 48 kHz, which at 48000 / 25 = 1920 samples per frame is the 250
    // frames the expected PMsc resource carries.
    p.project_offset = 480000;
    // Only the file name part reaches the session: STRs 1008 holds "golden.edl" without the
    // folder.
    p.loaded_file_name = "D:\\Lists\\golden.edl";
    s.options.opt_UTF_DECODE = true;
    s.options.opt_save_automation = true;
    s.options.opt_clip_gain_as_automation = false;
    // Sources 1 and 2 become file indices 0 and 1 of the written file list, which is the first
    // field of each AREg region.
    test::pt5_add_media(p, 1, "Q:\\Audio\\take1.wav");
    test::pt5_add_media(p, 2, "Q:\\Audio\\take2.wav");

    trackliste* dialog = test::pt5_add_track(p, "Dialog");
    // A plays 48000..96000 from source offset 0, so its record range is 0..48000; its fade-out of
    // 6000 is the crossfade into B.
    eventliste a = test::pt5_clip(1, 48000, 96000, 0, "Take A", 480, 6000);
    // With the first curve type, -20 becomes the crossfade entry's second value, -300.
    a.fade_out_shape = -20;
    // The lock byte 1 shows on A's fade-in, A's body and the crossfade entry.
    a.locked = "1";
    // B starts 6000 before A ends, matching the crossfade length; its record range is 1000..55000.
    eventliste b = test::pt5_clip(2, 90000, 144000, 1000, "Take B", 6000, 960);
    // This shape gives the crossfade's first value, -600.
    b.fade_in_shape = 40;
    // The second curve type with shape 50 gives the fade-out entry flag 1 and value 750 in its
    // second curve.
    b.fade_out_curve = "\"*default2\"";
    b.fade_out_shape = 50;
    // The mute byte 1 shows on B's body and its fade-out entry, but not on the crossfade, which
    // takes A's bytes.
    b.muted = "1";
    test::pt5_add_clip(p, dialog, a);
    test::pt5_add_clip(p, dialog, b);
    // Volume points are written in tenths of a dB: -3.5 becomes -35 and 0.00 becomes 0 in the
    // first track's AUvl.
    test::pt5_add_point(p.gain_pool, dialog->gain_points, 0, "-3.5");
    test::pt5_add_point(p.gain_pool, dialog->gain_points, 48000, "0.00");

    trackliste* music = test::pt5_add_track(p, "Music");
    // Solo and mute reach the second track's TkIf and its mute automation, a single point of value
    // 1.
    music->solo = 1;
    music->mute = 1;
    // The double quote is dropped from the region name, so the third AREg entry reads "Music".
    test::pt5_add_clip(p, music, test::pt5_clip(1, 0, 24000, 5000, "Mu\"sic"));

    // The third marker lies before the second; MLc2 lists them in the order they are appended
    // here, with the converted positions.
    for (auto [index, name, position] : {std::tuple{1, "Start", 0}, {2, "Hit", 200}, {3, "End", 150}}) {
        markerliste m;
        m.marker_index = index;
        m.name = name;
        m.position = position;
        m.marker_type = "Marker";
        p.marker_list.append(m);
    }
}

// resize pads with spaces and also cuts longer text, giving the fixed 31-byte field that follows a
// length byte of 31.
std::string padded(std::string text) {
    text.resize(31, ' ');
    return text;
}

std::string expected_session() {
    std::vector<Res> r;
    // IDs 1000..1004, each a length byte and 7 bytes; with the length word that makes 12 bytes,
    // which gives the data offsets 0, 12, 24, 36 and 48 checked in the test.
    for (int k = 1; k <= 5; ++k) r.push_back({"STRs", static_cast<int16_t>(999 + k), "", Be().counted("Info #" + std::to_string(k), 7).b});
    r.push_back({"STRs", 1005, "", Be().counted("created by Reelwrangler", 23).b});
    r.push_back({"STRs", 1006, "", Be().counted("reelwrangler.io", 15).b});
    r.push_back({"STRs", 1007, "", Be().counted("convert source:", 15).b});
    // These carry a length byte of 31 whatever the text's length, unlike the counted strings
    // above.
    r.push_back({"STRs", 1008, "", Be().u8(31).text(padded("golden.edl")).b});
    r.push_back({"STRs", 1009, "", Be().u8(31).text(padded("volume Offset: 0dB")).b});
    r.push_back({"PTBD", 1000, "", test::ptbd(24)});
    r.push_back({"PMsc", 1000, "", test::pmsc(48000, 1, 250)});
    Be wnst;
    wnst.text("WnSt").bytes({0, 1, 0, 0, 0, 4}).u32(23).u32(1144).u32(769).bytes({1, 0, 0, 0, 0, 4});
    wnst.u32(23).u32(1142).u32(769).zeros(162).u32(309);
    wnst.bytes({0x2E, 0x42, 0x00, 0x12, 0x01, 0x00, 0x00, 0x00, 0x00, 0x79, 0x00,
                0x00, 0x02, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00});
    r.push_back({"WnSt", 1000, "", wnst.b});
    Be ddfp;
    ddfp.bytes({0, 0, 0, 1}).u32(2);
    // One entry per file in export-list order, holding only the name, not the folder.
    for (const char* name : {"take1.wav", "take2.wav"}) ddfp.counted(name, 31).counted("AUDIO", 31).bytes({0, 0}).text("WAVE");
    r.push_back({"ddFP", 1000, "", ddfp.b});
    r.push_back({"floc", 1000, "", test::floc({"take1.wav", "take2.wav"})});
    r.push_back({"TkIf", 1000, "", test::tkif("Dialog", 0, 0, 0)});
    r.push_back({"TkIf", 1001, "", test::tkif("Music", 1, 1, 1)});
    // Both types get one identical resource per track, IDs counting up from 1000 in track order.
    for (const char* type : {"TMem", "GMem"})
        for (int16_t id : {1000, 1001}) r.push_back({type, id, "", Be().text(type).bytes({0, 1, 3, 0xE7}).zeros(200).b});
    // Each region is file index, name, record start and end; each end is its start plus the play
    // length: 1000 + 54000 = 55000, 5000 + 24000 = 29000.
    r.push_back({"AREg", 1000, "", test::regn({{0, "Take A", 0, 48000}, {1, "Take B", 1000, 55000}, {0, "Music", 5000, 29000}})});
    // Fades are numbered in play-list order: A's fade-in, the crossfade, then B's fade-out, and
    // each name ends in that number.
    r.push_back({"XREg", 1000, "",
                 test::frgn({{"FadeI_1", 480, 3, 2, 0, 0, 0, 0},
                             {"FadeX_2", 6000, 1, 3, 0, -600, 0, -300},
                             {"FadeO_3", 960, 2, 2, 1, 7500, 1, 750}})});
    // Regions (kind 0, numbered into AREg) alternate with fades (kind 1, numbered into XREg). A's
    // body ends its third field at 90000, where the crossfade starts, and its fourth at 93000,
    // halfway through 90000..96000. B's body runs from 96000 to 143040, where its 960 fade-out
    // begins.
    r.push_back({"APla", 1000, "Dialog",
                 test::apla({{48000, 48000, 48480, 48480, 1, 1, 0, 1},
                             {48000, 48480, 90000, 93000, 1, 0, 0, 1},
                             {90000, 90000, 96000, 96000, 2, 1, 0, 1},
                             {90000, 96000, 143040, 144000, 2, 0, 1, 0},
                             {143040, 143040, 144000, 144000, 3, 1, 1, 0}})});
    r.push_back({"APla", 1001, "Music", test::apla({{0, 0, 24000, 24000, 3, 0, 0, 0}})});
    r.push_back({"AUvl", 1000, "", test::auto_resource("DIGIProTVol ", {{0, -35}, {48000, 0}})});
    // The second track has no volume points, so its resource holds a count of zero.
    r.push_back({"AUvl", 1001, "", test::auto_resource("DIGIProTVol ", {})});
    // Pan and mute get one point at 0 per track; the mute value follows the track's mute flag.
    r.push_back({"AUpl", 1000, "", test::auto_resource("DIGIProTPanL", {{0, 0}})});
    r.push_back({"AUpl", 1001, "", test::auto_resource("DIGIProTPanL", {{0, 0}})});
    r.push_back({"AUmt", 1000, "", test::auto_resource("DIGIProTMute", {{0, 0}})});
    r.push_back({"AUmt", 1001, "", test::auto_resource("DIGIProTMute", {{0, 1}})});
    for (int16_t id : {1000, 1001})
        r.push_back({"TkSt", id, "",
                     Be().bytes({0x3F, 0xE1, 0x08, 0x42, 0x10, 0x84, 0x21, 0x08}).u8(31).text(padded("volume Offset: 0dB")).fill(224, ' ').b});
    // 200 has the bit of value 128 set and lies 72 past 128: 256; 150 lies 22 past it: 127.
    r.push_back({"MLc2", 1000, "", test::melc({{1, "Start", 0}, {2, "Hit", 256}, {3, "End", 127}})});
    return test::resource_file(r);
}

TEST(Protools5Golden, WriterMatchesTheLayoutByteForByte) {
    test::TestSession t;
    build_project(*t);
    const std::string written = test::save_pt5(*t);
    const std::string expected = expected_session();
    // Checking the size first lets the loop below index both strings to the same end; an empty
    // result from a refused write fails here.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(static_cast<uint8_t>(written[k]), static_cast<uint8_t>(expected[k])) << "first difference at byte " << k;

    // The fixed places of the header and the map.
    std::string why;
    auto file = Pt5ResourceFile::open(written, why);
    ASSERT_TRUE(file) << why;
    std::vector<uint32_t> offsets;
    for (const Pt5Reference& ref : file->references("STRs")) offsets.push_back(ref.data_offset);
    // Each step is 4 bytes of length plus the content: five steps of 12, then 28 for a 23-byte
    // field, 20 and 20 for 15-byte fields, and 36 for a 31-byte one.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 12, 24, 36, 48, 60, 88, 108, 128, 164}));
    const auto plays = file->references("APla");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].name_offset, 0);
    EXPECT_EQ(plays[1].name_offset, 7);  // "Dialog" and its length byte
    // An unnamed reference stores 0xFFFF, read back as -1.
    EXPECT_EQ(file->references("TkIf").front().name_offset, -1);
}

TEST(Protools5Golden, OneSelectedTrackHasSeventeenTypesAndItsName) {
    test::TestSession t;
    test::pt5_project(*t);
    // A new track stays selected, so it is written.
    trackliste* track = test::pt5_add_track(t->project, "Solo take");
    test::pt5_add_media(t->project, 1, "Q:\\Audio\\take1.wav");
    test::pt5_add_clip(t->project, track, test::pt5_clip(1, 0, 1000, 0, "a"));
    trackliste* other = test::pt5_add_track(t->project, "Not written");
    // An unselected track is left out, so the session has one play list and one name.
    other->selected = 0;
    const std::string written = test::save_pt5(*t);
    std::string why;
    auto file = Pt5ResourceFile::open(written, why);
    ASSERT_TRUE(file) << why;
    ByteReader map(written);
    // 24 bytes into the map lie the type list offset, the name list offset and the type count less
    // one.
    map.seek(file->map_offset() + 24);
    EXPECT_EQ(map.u16be(), 28);
    const uint16_t name_list = map.u16be();
    EXPECT_EQ(map.u16be(), 16);  // 17 types
    const char* types[] = {"STRs", "PTBD", "PMsc", "WnSt", "ddFP", "floc", "TkIf", "TMem", "GMem",
                           "AREg", "XREg", "APla", "AUvl", "AUpl", "AUmt", "TkSt", "MLc2"};
    // The reference lists start after the count word and 17 type entries of 8 bytes: 2 + 136 =
    // 138.
    uint32_t list = 138;
    for (const char* type : types) {
        SCOPED_TRACE(type);
        EXPECT_EQ(map.bytes(4), type);
        const uint32_t count = map.u16be() + 1u;
        EXPECT_EQ(map.u16be(), list);
        // Each reference takes 12 bytes.
        list += 12 * count;
    }
    // Both offsets count from the map start, and the type list begins 28 bytes in.
    EXPECT_EQ(name_list, 28 + list);
    const auto plays = file->references("APla");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].name_offset, 0);
    EXPECT_EQ(plays[0].name, "Solo take");
    // The name list holds one name: its length byte and the 9 bytes of "Solo take".
    EXPECT_EQ(written.size() - file->map_offset(), name_list + 1u + 9u);
}

}  // namespace
}  // namespace rw
