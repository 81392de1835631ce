// Broken VIPs: truncated lists, sizes past the end, lists nested without end, zero sizes, numbers
// of four billion. Each loads without a crash, a hang or an allocation by a claimed size, keeping
// what can be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/format_registry.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"
#include "vip_test_support.hpp"

namespace rw::test {
namespace {

using namespace vip;

int clip_count(const Project& p) {
    int n = 0;
    for (const trackliste* t : each(p.track_list.head()))
        for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

TEST(VipBadInput, BrokenFilesLoadWhatIsThere) {
    const std::string track = list_of("trck", trci(0, 0, 0, "t") + object({0, 0, 10, 0, 10, 0, 0, 0, 65535, 0, 0, "a"}) +
                                                  object({0, 0, 10, 20, 30, 0, 0, 0, 65535, 0, 0, "b"}));
    const std::string good = riff(proi() + list("phys", {file("Q:\\a.wav")}) + list("trks", {track}) +
                                  list("crss", {crsr(5, 0, "m")}));

    std::string cut = good.substr(0, good.find("objc", good.find("objc") + 4) + 40);  // inside the second object
    std::string huge_size = good;
    put32(huge_size, good.find("trks") - 4, 0xFFFFFFFF);  // the size field in front of the type
    std::string huge_riff = good;
    put32(huge_riff, 4, 0xFFFFFFFF);
    std::string nested = riff(proi());
    for (int k = 0; k < 100000; ++k) nested += "LIST" + std::string("\xF0\xFF\xFF\xFF", 4) + "trks";
    std::string zeros = riff(proi());
    for (int k = 0; k < 100000; ++k) zeros += std::string("zero\0\0\0\0", 8);
    zeros += list("trks", {track});
    const std::string big_numbers = riff(
        proi() + list("trks", {list_of("trck", trci(0xFF, INT32_MIN, INT32_MAX, std::string(300, 'n')) +
                                                   cntr(0) + rubb(0xFFFFFFFF, INT32_MIN) + cntr(1) + rubb(0xFFFFFFFF, INT32_MIN) +
                                                   object({0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF,
                                                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, INT32_MIN, INT32_MAX, ""}))}));
    const std::string short_chunks =
        riff(chunk("PROI", "ab") + list("trks", {list_of("trck", chunk("trci", "") + list("objs", {chunk("objc", "x")}))}) +
             list("crss", {chunk("crsr", "")}) + list("rngs", {chunk("rnge", "1")}) + "LIST\2\0\0\0ab" + "LI");

    // `cut_off`: a record the end of the file cut short was left out, and the load says so.
    struct Case { const char* name; std::string bytes; int tracks, clips, markers; bool cut_off; };
    const Case cases[] = {
        {"truncated inside an object", cut, 1, 1, 0, true},
        {"truncated inside a marker", good.substr(0, good.size() - 3), 1, 2, 0, true},
        {"a list claiming four billion bytes", huge_size, 1, 2, 0, false},
        {"a RIFF size of four billion", huge_riff, 1, 2, 1, false},
        {"lists nested without end", nested, 0, 0, 0, false},
        {"zero-size chunks", zeros, 1, 2, 0, false},
        {"numbers of four billion", big_numbers, 1, 1, 0, false},
        {"chunks shorter than their fields", short_chunks, 1, 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        EXPECT_TRUE(load_vip(*t, ListFile{"Q:\\x.vip", c.bytes})) << (t.host.messages.empty() ? "" : t.host.messages.back().text);
        EXPECT_EQ(t->project.track_count, c.tracks);
        EXPECT_EQ(clip_count(t->project), c.clips);
        EXPECT_EQ(t->project.marker_count, c.markers);
        EXPECT_EQ(t->list_damage, c.cut_off ? kListCutOffInEvent : "");
        EXPECT_TRUE(t.host.unexpected.empty());
    }
}

TEST(VipBadInput, AFileCutInsideItsHeaderIsRefusedWithThePlace) {
    // The sample rate and the version number sit at fixed offsets of the SVIP chunk; a file that
    // ends before one of them is refused, not read with a rate or version of 0.
    const std::string full = riff(proi());
    struct Case { const char* name; size_t cut; bool importing; const char* message; };
    const Case cases[] = {
        {"load, before the rate", 38, false,
         "The VIP is damaged: Q:\\x.vip ends at byte 38, before its sample rate at byte 36.\r\nIO-Error Nr 0"},
        {"load, before the version", 300, false,
         "The VIP is damaged: Q:\\x.vip ends at byte 300, before its version number at byte 404.\r\nIO-Error Nr 0"},
        {"load, inside the version", 405, false,
         "The VIP is damaged: Q:\\x.vip ends at byte 405, before its version number at byte 404.\r\nIO-Error Nr 0"},
        {"import, before the rate", 20, true,
         "The VIP is damaged: Q:\\x.vip ends at byte 20, before its sample rate at byte 36.\r\nIO-Error Nr 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        t->project.project_sample_rate = 48000;
        const ListFile file{"Q:\\x.vip", full.substr(0, c.cut)};
        EXPECT_FALSE(c.importing ? import_vip(*t, file) : load_vip(*t, file));
        ASSERT_FALSE(t.host.messages.empty());
        EXPECT_EQ(t.host.messages.back().text, c.message);
        EXPECT_EQ(t.host.messages.size(), 1u);  // no question about a rate that is not there
        EXPECT_EQ(t->project.edl_version, "");
    }
    // A header that is whole (406 bytes and no chunk after the SVIP) loads.
    TestSession t;
    EXPECT_TRUE(load_vip(*t, ListFile{"Q:\\x.vip", riff("").substr(0, 406)}));
    EXPECT_EQ(t->project.edl_version, "11.50");
}

TEST(VipBadInput, TheWalkStaysInsideItsLists) {
    // A chunk claiming more than its list holds is cut at the list's end, and the walk goes on
    // with the list's next sibling.
    const std::string inner = chunk("aaaa", "12") + "bbbb" + std::string("\xFF\0\0\0", 4) + "xx";
    const std::string bytes = std::string("RIFF\0\0\0\0SEKD", 12) + list_of("outr", inner) + chunk("next", "");
    RiffWalker w(bytes, 12, bytes.size());
    std::vector<std::string> seen;
    RiffItem item;
    while (w.next(item))
        seen.push_back(item.name() + "@" + std::to_string(item.depth) + (item.truncated ? "!" : "") + ":" +
                       std::to_string(item.size));
    EXPECT_EQ(seen, (std::vector<std::string>{"LISToutr@0:20", "aaaa@1:2", "bbbb@1!:2", "next@0:0"}));
}

// Inputs the fuzz target found (tests/fixtures/vip/fuzz): each loads, and the marker export
// either refuses it with the damage named or writes a copy whose every chunk fits.
TEST(VipBadInput, FuzzFindingsStayMended) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(RW_FIXTURES) / "vip" / "fuzz";
    ASSERT_TRUE(fs::is_directory(folder));
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = read_file_bytes(entry.path());
        TempDir dir;
        TestSession t;
        t->volumes.build_volume_table("T:=" + dir.path().string());
        if (!load_vip(*t, ListFile{"T:\\in.vip", bytes})) continue;
        markerliste m;
        m.name = "m";
        t->project.marker_list.append(m);
        dir.write("in.vip", bytes);
        if (!write_markers_into_vip(*t, "T:\\in.vip", "T:\\out.vip")) {
            EXPECT_NE(t.host.messages.back().text.find("The VIP is damaged"), std::string::npos);
            EXPECT_FALSE(fs::exists(dir / "out.vip"));
            continue;
        }
        const std::string out = read_file_bytes(dir / "out.vip");
        RiffWalker w(out, 12, out.size());
        RiffItem item;
        while (w.next(item)) EXPECT_FALSE(item.truncated) << item.name() << " at " << item.offset;
    }
}

}  // namespace
}  // namespace rw::test
