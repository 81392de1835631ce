// The marker export: a copy of a VIP with the project's markers merged into its marker list,
// checked by our own RIFF walk and by Python's chunk module.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/samplitude_vip/vip.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"
#include "vip_test_support.hpp"

namespace rw::test {
namespace {

using namespace vip;
namespace fs = std::filesystem;

// Walks a RIFF file with Python's chunk module, into every LIST, and fails on any chunk that
// does not fit its container; the RIFF size must be the file length - 8. -1 when there is no
// Python to ask.
int python_riff_check(const fs::path& file) {
    // A quick probe comes first, so a machine without python3, or a Python without the chunk
    // module, returns -1 and the test skips instead of failing.
    if (std::system("python3 -c 'import chunk' >/dev/null 2>&1") != 0) return -1;
    // The script asserts the size field in the RIFF header, then walks from byte 12, past "RIFF",
    // the size and the form type. Each chunk body must read back at its declared size. A LIST body
    // is walked again past its four-byte type.
    const std::string script =
        "import chunk, io, os, sys, warnings\n"
        "warnings.simplefilter('ignore')\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "assert data[:4] == b'RIFF' and int.from_bytes(data[4:8], 'little') == len(data) - 8, 'riff size'\n"
        "def walk(buf):\n"
        "    f = io.BytesIO(buf)\n"
        "    while f.tell() < len(buf):\n"
        "        c = chunk.Chunk(f, bigendian=False)\n"
        "        body = c.read()\n"
        "        assert len(body) == c.getsize(), 'short chunk ' + repr(c.getname())\n"
        "        if c.getname() == b'LIST': walk(body[4:])\n"
        "        c.close()\n"
        "walk(data[12:])\n";
    // The script is written beside the checked file, inside the test's temporary directory.
    const fs::path py = file.parent_path() / "riffcheck.py";
    std::ofstream(py) << script;
    // Both paths are put in single quotes for the shell. Exit status 0 gives 1, and any failed
    // assertion gives 0.
    return std::system(("python3 -W ignore '" + py.string() + "' '" + file.string() + "'").c_str()) == 0 ? 1 : 0;
}

// The top-level names and the marker positions and names of a written VIP, by our walk.
struct Walked {
    // Top-level item names in file order, as item.name() gives them, for example "SVIP" or
    // "LISTcrss".
    std::vector<std::string> top;
    // One pair per crsr chunk: the u32 at offset 0 and the text at offset 76, the long name field.
    std::vector<std::pair<uint32_t, std::string>> markers;
};
// The walk starts at byte 12, after the RIFF header. Only "LISTcrss" is entered, and its children
// are read without checking their ids.
Walked walk(const std::string& b) {
    Walked w;
    RiffWalker top(b, 12, b.size());
    RiffItem item;
    while (top.next(item)) {
        w.top.push_back(item.name());
        if (item.is("LISTcrss")) {
            RiffWalker in(b, item.data, item.data + item.size);
            RiffItem m;
            while (in.next(m)) w.markers.emplace_back(riff_u32(b, m, 0), riff_text(b, m, 76));
        }
        // leave is called for every list, "LISTcrss" included, before the next top-level step.
        if (item.is_list()) top.leave(item);
    }
    return w;
}

// "T:" is mapped to the temporary directory, so "T:\\src.vip" is dir / "src.vip". The project runs
// at 48000 Hz and 25 fps.
class VipMarkerExport : public ::testing::Test {
protected:
    void SetUp() override {
        t->volumes.build_volume_table("T:=" + dir.path().string());
        t->project.project_sample_rate = 48000;
        t->project.project_frame_rate = 25;
    }
    // Only the position and the name are set on the appended project marker.
    void marker(int64_t position, const std::string& name) {
        markerliste m;
        m.position = position;
        m.name = name;
        t->project.marker_list.append(m);
    }
    // Members are destroyed in reverse order, so the session goes before the directory it points
    // at.
    TempDir dir;
    TestSession t;
};

// Two source markers (48000, 144000) and two project markers (96000, 200000) must come out as one
// list sorted by position. The empty name is written as "Empty Marker".
TEST_F(VipMarkerExport, MergesTheProjectsMarkersAndCarriesTheRestOver) {
    // "odd!" holds 3 bytes, so chunk pads it with a zero. The byte-for-byte tail check therefore
    // covers the pad as well.
    const std::string tail = list("rngs", {rnge(0, 10, "range")}) + chunk("odd!", "123");
    const std::string source = riff(proi() + list("trks", {list_of("trck", trci(0, 0, 0, "x"))}) +
                                    list("crss", {crsr(48000, 0, "one s"), crsr(144000, 512, "three s")}) + tail);
    dir.write("src.vip", source);
    marker(96000, "two s");
    marker(200000, "");
    ASSERT_TRUE(write_markers_into_vip(*t, "T:\\src.vip", "T:\\out.vip"));
    EXPECT_EQ(t.host.last_status(0), "...T:\\out.vip is created !");
    EXPECT_EQ(read_file_bytes(dir / "src.vip"), source);  // the source is only read

    const std::string out = read_file_bytes(dir / "out.vip");
    const Walked w = walk(out);
    EXPECT_EQ(w.top, (std::vector<std::string>{"SVIP", "PROI", "LISTtrks", "LISTcrss", "LISTrngs", "odd!"}));
    const std::vector<std::pair<uint32_t, std::string>> want = {
        {48000, "one s"}, {96000, "two s"}, {144000, "three s"}, {200000, "Empty Marker"}};
    EXPECT_EQ(w.markers, want);
    // The project's own second marker is renamed too, not only its copy in the file.
    EXPECT_EQ(t->project.marker_list.head()->next->name, "Empty Marker");
    // What followed the marker list is carried over byte for byte, the odd chunk's pad included.
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    // The first 420 bytes (the 12-byte RIFF header, the 8-byte SVIP header and the 400-byte SVIP
    // body) must match the source. The only exception is the RIFF size at bytes 4 to 7, which
    // grows with the added markers.
    EXPECT_EQ(out.substr(0, 12 + 8 + 400), source.substr(0, 12 + 8 + 400).replace(4, 4, out.substr(4, 4)));
    uint32_t riff_size = 0;
    // Builds the little-endian u32 at bytes 4 to 7 from its highest byte down.
    for (int k = 3; k >= 0; --k) riff_size = riff_size << 8 | static_cast<unsigned char>(out[4 + static_cast<size_t>(k)]);
    EXPECT_EQ(riff_size, out.size() - 8);
    const int python = python_riff_check(dir / "out.vip");
    if (python < 0) GTEST_SKIP() << "no python3 with the chunk module";
    EXPECT_EQ(python, 1);
}

// Traced: 5 * 48000 = 240000, minus 2000 ms at 48000 Hz = 96000, gives 144000, which is 3 * 48000.
TEST_F(VipMarkerExport, NewMarkerChunkLayoutAndTheStartOfTheVip) {
    // The VIP starts at 2 s (2000 ms at 48 kHz): a project marker at 5 s lands at 3 s.
    Proi pr;
    pr.start_ms = 2000;
    pr.start_rate = 48000;
    dir.write("src.vip", riff(proi(pr) + list("crss", {})));
    const std::string long_name(200, 'n');
    marker(5 * 48000, long_name);
    marker(-1000000, "before the start");
    ASSERT_TRUE(write_markers_into_vip(*t, "T:\\src.vip", "T:\\out.vip"));
    const std::string out = read_file_bytes(dir / "out.vip");
    // The source's marker list is empty, so the first "crsr" in the output is an exported one.
    const size_t at = out.find("crsr");
    ASSERT_NE(at, std::string::npos);
    // Expected body of 232 bytes: the position at 0, the first 29 characters of the name at 12,
    // and 156 characters at 76. 76 + 156 fills the body to its end with no terminator, and
    // everything else stays zero.
    std::string want(232, '\0');
    put32(want, 0, 3 * 48000);
    want.replace(12, 29, long_name.substr(0, 29));
    want.replace(76, 156, long_name.substr(0, 156));
    // "\xE8\0\0\0" is 232 in little-endian, the body size.
    EXPECT_EQ(out.substr(at, 8 + 232), "crsr" + std::string("\xE8\0\0\0", 4) + want);
    // A position in front of the VIP's start is held at 0.
    EXPECT_EQ(walk(out).markers.at(1).first, 0u);
}

TEST_F(VipMarkerExport, ASourceWithoutMarkerListGetsOneAtTheEnd) {
    // Without a "LISTcrss" in the source, the new list comes after every existing top-level chunk.
    dir.write("src.vip", riff(proi() + chunk("abcd", "x")));
    marker(10, "m");
    ASSERT_TRUE(write_markers_into_vip(*t, "T:\\src.vip", "T:\\out.vip"));
    const Walked w = walk(read_file_bytes(dir / "out.vip"));
    EXPECT_EQ(w.top, (std::vector<std::string>{"SVIP", "PROI", "abcd", "LISTcrss"}));
    EXPECT_EQ(w.markers, (std::vector<std::pair<uint32_t, std::string>>{{10, "m"}}));
}

TEST_F(VipMarkerExport, RefusalsWriteNothing) {
    // Traced: 12 header + 408 SVIP + 736 PROI + 252 marker list = 1408. That is where the appended
    // LIST header sits, claiming 0xFFFF bytes. The RIFF size is then patched to cover it.
    std::string damaged = riff(proi() + list("crss", {crsr(1, 0, "a")}));
    damaged += "LIST";
    damaged += std::string("\xFF\xFF\x00\x00", 4) + "crss";
    put32(damaged, 4, static_cast<uint32_t>(damaged.size() - 8));
    dir.write("damaged.vip", damaged);
    // 44100 differs from the project's 48000, so this case asks a question, and the case answers
    // No.
    dir.write("other_rate.vip", riff(proi(), 44100));
    // The form type is "WAVE", not "SEKD".
    dir.write("not.vip", "RIFF\4\0\0\0WAVE");
    dir.write("cut.vip", riff(proi()).substr(0, 30));  // ends before the sample rate at byte 36
    marker(10, "m");

    struct Case { const char* name; const char* source; const char* target; const char* message; };
    const Case cases[] = {
        {"damaged", "T:\\damaged.vip", "T:\\out.vip",
         "The VIP is damaged, no marker was exported: the chunk \"LISTcrss\" at byte 1408 of T:\\damaged.vip claims "
         "more bytes than its list holds.\r\nIO-Error Nr 0"},
        {"not a VIP", "T:\\not.vip", "T:\\out.vip", "force Samplitude EDL Header!\r\nIO-Error Nr 0"},
        {"over its source", "T:\\damaged.vip", "T:\\damaged.vip",
         "The markers cannot be written into the VIP they are merged with:\r\nT:\\damaged.vip"},
        {"missing", "T:\\none.vip", "T:\\out.vip", nullptr},
        {"other rate, No", "T:\\other_rate.vip", "T:\\out.vip",
         "Different samplerate!\r\n\nDo you wish to continue really?"},
        {"cut before its rate", "T:\\cut.vip", "T:\\out.vip",
         "The VIP is damaged: T:\\cut.vip ends at byte 30, before its sample rate at byte 36. No marker was "
         "exported.\r\nIO-Error Nr 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One No is queued per case, though only the rate case asks. Clearing the answers
        // afterwards stops a leftover one reaching the next case.
        t.host.answers.push_back(button_no);
        EXPECT_FALSE(write_markers_into_vip(*t, c.source, c.target));
        ASSERT_FALSE(t.host.messages.empty());
        if (c.message) EXPECT_EQ(t.host.messages.back().text, c.message);
        else EXPECT_EQ(t.host.messages.back().text.substr(0, 29), "file is offline: T:\\none.vip\r");
        EXPECT_FALSE(fs::exists(dir / "out.vip"));
        t.host.answers.clear();
    }
    // The damaged source stays unchanged, including after the case that names it as its own
    // target.
    EXPECT_EQ(read_file_bytes(dir / "damaged.vip"), damaged);
}

}  // namespace
}  // namespace rw::test
