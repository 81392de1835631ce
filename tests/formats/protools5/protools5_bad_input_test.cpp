// Damaged and hostile Pro Tools 5 sessions: refused with a clear message, or read as far as they
// go, never a crash, a hang or a huge allocation.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "formats/protools5/pt5_resource_file.hpp"
#include "formats/protools5/protools5_test_support.hpp"

namespace rw {
namespace {

using test::Res;

// The PTBD body shared by the hand-built resource files.
std::string rates() { return test::ptbd(24); }

// A small but complete session, written by the writer.
std::string written_session() {
    // A known-good session made by the writer, with two clips and one marker. The tests below cut
    // and patch it.
    test::TestSession t;
    test::pt5_project(*t);
    Project& p = t->project;
    test::pt5_add_media(p, 1, "Q:\\Audio\\take1.wav");
    trackliste* track = test::pt5_add_track(p, "Track");
    test::pt5_add_clip(p, track, test::pt5_clip(1, 0, 1000, 0, "a", 100, 0));
    test::pt5_add_clip(p, track, test::pt5_clip(1, 900, 2000, 0, "b", 100, 200));
    test::pt5_add_point(p.gain_pool, track->gain_points, 0, "-3");
    markerliste m;
    m.marker_index = 1;
    m.name = "m";
    p.marker_list.append(m);
    return test::save_pt5(*t);
}

// Writes v big-endian at s[at..at+3], so 0x01020304 becomes bytes 01 02 03 04. at + 4 must not
// exceed s.size().
void patch32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

// Every refusal must leave exactly one message, and the sample rate stays 0, so nothing was read.
// looks_like_protools5_session must agree with the loader in each case.
TEST(Protools5BadInput, FilesThatAreNoResourceFileAreRefusedBeforeAnythingIsRead) {
    const std::string good = written_session();
    struct Case { const char* name; std::string bytes; const char* why; };
    std::vector<Case> cases = {
        {"empty", "", "the file is shorter than a resource-file header"},
        {"seven_bytes", std::string("\0\0\1\0\0\0\0", 7), "the file is shorter than a resource-file header"},
        {"later_version_magic", "\x03" "0010111100101011" + std::string(300, 'x'), "its data area does not begin at byte 256"},
        {"text_file", std::string(400, 'a'), "its data area does not begin at byte 256"},
    };
    std::string beyond = good;
    // The 32-bit value at byte 4 gives the map's position. Ten bytes past the file's end puts the
    // map outside it.
    patch32(beyond, 4, static_cast<uint32_t>(good.size() + 10));
    cases.push_back({"map_beyond_the_end", beyond, "its resource map lies outside the file"});
    std::string inside_header = good;
    // 16 lies inside the 256-byte header, where no map may begin.
    patch32(inside_header, 4, 16);
    cases.push_back({"map_inside_the_header", inside_header, "its resource map lies outside the file"});
    // 270 bytes keep the header and the start of the data area but leave out the map.
    cases.push_back({"map_cut_off", good.substr(0, 270), "its resource map lies outside the file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestSession t;
        EXPECT_FALSE(test::load_pt5(t, c.bytes));
        ASSERT_EQ(t.host.messages.size(), 1u);
        // The message is the reason text followed by "\r\nIO-Error Nr 0".
        EXPECT_EQ(t.host.messages[0].text, pt5_not_a_session_text(c.why) + "\r\nIO-Error Nr 0");
        EXPECT_EQ(t->project.project_sample_rate, 0);
        EXPECT_FALSE(looks_like_protools5_session(c.bytes));
    }
    EXPECT_TRUE(looks_like_protools5_session(good));
}

TEST(Protools5BadInput, EveryTruncationIsRefusedOrReadAsFarAsItGoes) {
    const std::string good = written_session();
    test::TestSession full;
    ASSERT_TRUE(test::load_pt5(full, good));
    ASSERT_EQ(full->project.clip_count, 2);
    // Every prefix, from 0 bytes to one short of the whole file, is loaded, and the result is not
    // checked. Only the counts are bounded by the full session's 2 clips and 1 marker.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        test::TestSession t;
        const std::string cut = good.substr(0, n);
        test::load_pt5(t, cut);
        EXPECT_LE(t->project.clip_count, 2);
        EXPECT_LE(t->project.marker_count, 1);
    }
}

TEST(Protools5BadInput, HostileCountsAndOffsetsStayInsideTheFile) {
    // 65 535 types, a reference list far outside, counts of 65 535 entries in tiny resources,
    // a name longer than its field, and a data offset past the end.
    std::string s = test::resource_file({
        {"PTBD", 1000, "", rates()},
        {"PMsc", 1000, "", test::pmsc(48000, 1)},
        {"AREg", 1000, "",
         test::Be().text("REGN").bytes({0, 1}).u16(65535).u16(0).fill(4, 0xFF).u8(200).text(std::string(31, 'n')).u32(0).u32(0).u32(100).zeros(18).b},
        {"XREg", 1000, "", test::Be().text("FRGN").bytes({0, 1}).u16(65535).b},
        {"APla", 1000, "T", test::Be().u16(65535).u32(0).u32(0).u32(100).u32(100).u16(1).u8(0).u8(0).u8(0).zeros(3).b},
        {"AUvl", 1000, "", test::Be().text("AUTO").bytes({0, 1, 0, 0}).text("DIGIProTVol ").zeros(92).u32(0xFFFFFFFF).b},
        {"MLc2", 1000, "", test::Be().text("MeLc").bytes({0, 2}).u16(65535).b},
        {"floc", 1000, "", test::Be().bytes({0, 0, 0, 2}).zeros(8).u32(0xFFFFFFFF).b},
    });
    std::string why;
    const auto file = Pt5ResourceFile::open(s, why);
    ASSERT_TRUE(file);
    std::string many_types = s;
    // The 16-bit count at map + 28 becomes 0xFFFF, and the same checks must hold for both files.
    many_types[file->map_offset() + 28] = '\xFF';
    many_types[file->map_offset() + 29] = '\xFF';
    for (const std::string& bytes : {s, many_types}) {
        test::TestSession t;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(test::load_pt5(t, bytes));
        // The five-second bound catches a loop that walks the claimed counts.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        const Project& p = t->project;
        ASSERT_EQ(p.track_count, 1);
        const auto clips = test::pt5_clips(p.track_list.head());
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0]->name, std::string(31, 'n'));  // the length byte claims 200, the field holds 31
        // play_out is 100, matching the 100 written in the region entry.
        EXPECT_EQ(clips[0]->play_out, 100);
        EXPECT_EQ(p.marker_count, 0);
        EXPECT_EQ(p.automation_point_count, 0);
        EXPECT_TRUE(p.media_list.size() <= 1);
    }
}

TEST(Protools5BadInput, ReferencesOutsideTheDataAreaArePassedOverWithAWord) {
    std::string s = test::resource_file({{"PTBD", 1000, "", rates()},
                                         {"PMsc", 1000, "", test::pmsc(48000, 1)},
                                         {"APla", 1000, "One", test::apla({})},
                                         {"APla", 1001, "Two", test::apla({})}});
    std::string why;
    const auto file = Pt5ResourceFile::open(s, why);
    ASSERT_TRUE(file);
    // The second APla reference: the last of the reference lists, 12 bytes before the name list.
    const size_t map = file->map_offset();
    // The 16-bit value at map + 26 is the name list's offset within the map. The last 12-byte
    // reference entry ends there, and its data offset starts 4 bytes into it, hence name_list - 8.
    const size_t name_list = (static_cast<uint8_t>(s[map + 26]) << 8) | static_cast<uint8_t>(s[map + 27]);
    // 0x7FFFFFF0 is far past the file's end, so only APla 1001 becomes unreadable.
    patch32(s, map + name_list - 8, 0x7FFFFFF0);
    test::TestSession t;
    ASSERT_TRUE(test::load_pt5(t, s));
    EXPECT_EQ(t->project.track_count, 2);  // the track is made, its clips are not read
    ASSERT_NE(t->project.log_messages.head(), nullptr);
    EXPECT_EQ(t->project.log_messages.head()->name,
              "Loading: APla 1001 lies outside the session or inside another resource; it is passed over");
}

TEST(Protools5BadInput, PlayListsSharingOneResourceAreReadOnce) {
    // 400 play lists whose references all point at one list of 2000 entries: the entries are
    // read once, not once per reference.
    std::vector<test::PlayEntry> entries;
    // Each of the 2000 entries is 5 long and 10 apart from the next.
    for (uint32_t k = 0; k < 2000; ++k) entries.push_back({k * 10, k * 10, k * 10 + 5, k * 10 + 5, 1, 0});
    std::vector<Res> r = {{"PTBD", 1000, "", rates()}, {"PMsc", 1000, "", test::pmsc(48000, 1)},
                          {"AREg", 1000, "", test::regn({{0, "r", 0, 5}})}, {"APla", 1000, "Self", test::apla(entries)}};
    for (int k = 1; k < 400; ++k) r.push_back({"APla", static_cast<int16_t>(1000 + k), "Self", test::apla({})});
    std::string s = test::resource_file(r);
    std::string why;
    const auto file = Pt5ResourceFile::open(s, why);
    ASSERT_TRUE(file);
    const size_t map = file->map_offset();
    const size_t entry = map + 30 + 8 * 3;  // PTBD, PMsc, AREg, APla
    ASSERT_EQ(s.compare(entry, 4, "APla"), 0);
    // The 16-bit reference-list offset at entry + 6 counts from map + 28, where the type list
    // begins.
    const size_t list = map + 28 + ((static_cast<uint8_t>(s[entry + 6]) << 8) | static_cast<uint8_t>(s[entry + 7]));
    const uint32_t shared = file->references("APla").front().data_offset;
    // The data offset of each reference after the first is rewritten to the first one's.
    for (size_t k = 1; k < 400; ++k) patch32(s, list + 12 * k + 4, shared);

    test::TestSession t;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::load_pt5(t, s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // 400 tracks holding only 2000 clips show that the shared list is read once. Each of the 399
    // reused references leaves one log line.
    EXPECT_EQ(t->project.track_count, 400);
    EXPECT_EQ(t->project.clip_count, 2000);
    EXPECT_EQ(t->project.log_messages.size(), 399u);
}

TEST(Protools5BadInput, PlayListsNamingMissingFadesOrUnknownKindsAreLogged) {
    test::TestSession t;
    // The first two entries are passed over, each with its own log line. The first names fade 4,
    // which the empty fade list lacks, and the second has kind 9.
    ASSERT_TRUE(test::load_pt5(t, test::resource_file({{"PTBD", 1000, "", rates()},
                                                      {"PMsc", 1000, "", test::pmsc(48000, 1)},
                                                      {"APla", 1000, "T", test::apla({{0, 0, 10, 10, 4, 1},
                                                                                      {0, 0, 10, 10, 1, 9},
                                                                                      {0, 0, 10, 10, 1, 0}})}})));
    std::vector<std::string> log;
    for (const markerliste* m : each(t->project.log_messages.head())) log.push_back(m->name);
    EXPECT_EQ(log, (std::vector<std::string>{"Loading: Track T plays fade 4, which the fade list does not hold; passed over",
                                             "Loading: Track T has a play-list entry of unknown kind 9; passed over"}));
    const auto clips = test::pt5_clips(t->project.track_list.head());
    ASSERT_EQ(clips.size(), 1u);
    // The one clip kept comes from the third entry and carries clip_id 3, matching its place in
    // the list.
    EXPECT_EQ(clips[0]->clip_id, 3);
}

}  // namespace
}  // namespace rw
