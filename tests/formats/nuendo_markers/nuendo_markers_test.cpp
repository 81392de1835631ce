// The markers of a Nuendo arrangement, read from containers built byte by byte in the tests.

#include "formats/nuendo_markers/nuendo_markers.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

// One entry of the marker list that Arrangement::bytes writes; with the defaults it has ID 1, no
// flags, position and length 0, and a name field four bytes longer than the name.
struct Marker {
    std::string name;          // written into the name field with its zero
    int32_t field = -1;        // the name field's length; -1: the name, its zero and 3 padding zeros
    // Written after the name field and expected back as nuendo_index, while marker_index counts
    // the entries from 1 in file order.
    int32_t id = 1;
    // In the tests, 0x80 and 0x81 read as "Marker", and 0x00 and 0x7F read as "Cycle Marker".
    uint8_t flags = 0;         // the second flag byte
    // Both are in seconds and are multiplied by the sample rate, so at 48000 Hz a position of 1.5
    // becomes 72000 and a length of 4.0 becomes 192000.
    double position = 0, length = 0;
    bool extra = false;        // byte b = 1 and the 14 bytes it announces
};

// Copies the bit pattern instead of converting the value, so the sink writes the 8 IEEE bytes of
// the double, most significant first.
void f64be(ByteSink& b, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    b.u64be(bits);
}
// The 4-byte counterpart of f64be, used for the sample rate, which the setup stores as a float.
void f32be(ByteSink& b, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    b.u32be(bits);
}
// Writes a class definition as these tests lay it out: the tag, the name's length counting its
// terminating zero, the name, that zero and a 16-bit 1; for "PDocument" the length field is 10.
void class_entry(ByteSink& b, uint32_t tag, const std::string& name) {
    b.u32be(tag);
    b.u32be(static_cast<uint32_t>(name.size() + 1));
    b.append(name);
    b.u8(0);
    b.u16be(1);
}

// An arrangement as Nuendo lays it out, with the parts a test may change.
struct Arrangement {
    // Each tag is written as given, so a case that changes one letter makes the reader refuse with
    // the header message.
    std::string riff = "RIFF", nund = "NUND", root = "ROOT", arch = "ARCH";
    // Leaving out either object gives the format refusal rather than the header one.
    bool has_arrangement = true, has_setup = true;
    // The start of the arrangement in seconds; at 48000 Hz the default 10.0 gives project_offset
    // 480000.
    double start = 10.0;
    // Codes 0 and 4 read as 29 fps, 2 as 24, 3 as 25 and 5 as 30; 1, 6 and -1 are refused.
    int32_t frame_code = 3;
    float rate = 48000.0f;
    // Written before the first marker only; the reader also finds it in small letters.
    std::string marker_class = "MMarkerEvent";
    // When false, neither the count nor any marker is written, and the load ends with the status
    // that no marker was found.
    bool has_marker_list = true;
    std::optional<int32_t> count;  // none: the number of markers
    std::vector<Marker> markers;

    // Lays the container out in a fixed order: the RIFF tag and size, the NUND, ROOT and ARCH
    // tags, the document and arrangement classes, an object of another class and a reference, the
    // setup, free text, then the count and the markers; every multi-byte number is big-endian.
    std::string bytes() const {
        ByteSink b;
        b.append(riff);
        b.u32be(0);  // the size, patched below
        b.append(nund);
        b.append(root);
        // A 4-byte length followed by that many bytes of text.
        b.u32be(4);
        b.append("root");
        b.append(arch);
        b.u32be(0);
        class_entry(b, 0xFFFFFFFF, "PDocument");
        if (has_arrangement) class_entry(b, 0xFFFFFFFF, "PArrangement");
        // Written whether or not the arrangement class entry is, so dropping the class changes
        // nothing else in the layout.
        b.u32be(500);  // the arrangement's object size
        class_entry(b, 0xFFFFFFFF, "PTrackList");  // an object of another class, stepped over
        b.u32be(6);
        b.append("tracks");
        class_entry(b, 0x00000004, "PRef");        // a reference: no object size
        if (has_setup) {
            class_entry(b, 0xFFFFFFFF, "PArrangeSetup");
            // 52 bytes: the 8-byte start, 36 zero bytes, the 4-byte frame code and the 4-byte
            // rate.
            b.u32be(52);
            f64be(b, start);
            b.zeros(36);
            b.u32be(static_cast<uint32_t>(frame_code));
            f32be(b, rate);
        }
        // These bytes belong to no object, so the marker list does not follow the setup directly
        // and the reader has to look for it.
        b.append("padding between the objects");
        if (has_marker_list) {
            // An explicit count may differ from the markers written, for example 3 for two
            // markers, or a negative value written as its 32-bit pattern.
            b.u32be(static_cast<uint32_t>(count.value_or(static_cast<int32_t>(markers.size()))));
            bool first = true;
            for (const Marker& m : markers) {
                // The class definition comes only before the first marker; the entries after it
                // have the number 9 in its place.
                if (first) {
                    class_entry(b, 0xFFFFFFFF, marker_class);
                    b.u32be(200);  // w above 3: no further class definition
                    first = false;
                } else {
                    b.u32be(9);    // v: no class definitions
                }
                // -1 gives the name length plus 4, so "Intro" gets a 9-byte field; a field of 0
                // writes no name bytes at all.
                const int32_t field = m.field >= 0 ? m.field : static_cast<int32_t>(m.name.size() + 4);
                b.u32be(static_cast<uint32_t>(field));
                std::string text = m.name;
                // Pads with zeros up to the field, or cuts the name when the field is shorter than
                // it.
                text.resize(static_cast<size_t>(field), '\0');
                b.append(text);
                b.u32be(static_cast<uint32_t>(m.id));
                // The first flag byte is always 0 here.
                b.u8(0);
                b.u8(m.flags);
                f64be(b, m.position);
                f64be(b, m.length);
                // Fifteen zero bytes come before byte b, which tells whether 14 more bytes follow.
                b.zeros(15);
                b.u8(m.extra ? 1 : 0);
                if (m.extra) b.zeros(14);
                b.u32be(0);  // t = 0: the next value takes its place
                b.u32be(0xFFFFFFFF);  // and a class definition follows
                // 11 is the ten letters of "MEventPart" and its zero; these four writes give the
                // same bytes as class_entry with the tag 0xFFFFFFFF.
                b.u32be(11);
                b.append(std::string("MEventPart") + '\0');
                b.u16be(1);
            }
        }
        std::string out = b.take();
        // The RIFF size counts everything after the tag and the size field, hence the minus 8.
        const uint32_t size = static_cast<uint32_t>(out.size() - 8);
        // Stores the size big-endian at bytes 4 to 7, so 292 (0x124) becomes 00 00 01 24.
        for (int k = 0; k < 4; ++k) out[4 + k] = static_cast<char>(size >> (24 - 8 * k));
        return out;
    }
};

// Collects the text of each host message in order, so a test can compare the whole sequence at
// once.
std::vector<std::string> texts(const ScriptedHost& h) {
    std::vector<std::string> v;
    for (const auto& m : h.messages) v.push_back(m.text);
    return v;
}

TEST(NuendoMarkers, HeaderAndContainerChecks) {
    struct Case { const char* name; Arrangement a; const char* refusal; };
    // Every case starts from an arrangement with one marker named "M" and applies its own change.
    auto with = [](auto change) { Arrangement a; a.markers = {{"M"}}; change(a); return a; };
    const Case cases[] = {
        {"good", with([](Arrangement&) {}), nullptr},
        {"riff_one_letter_off", with([](Arrangement& a) { a.riff = "RIFX"; }), "force Nuendo Header!"},
        {"nund_one_letter_off", with([](Arrangement& a) { a.nund = "NUNE"; }), "force Nuendo Header!"},
        {"root_one_letter_off", with([](Arrangement& a) { a.root = "ROOt"; }), "force Nuendo Header!"},
        {"no_arch", with([](Arrangement& a) { a.arch = "ARCX"; }), "force Nuendo Header!"},
        {"no_arrangement", with([](Arrangement& a) { a.has_arrangement = false; }), "force Nuendo Format!"},
        {"no_setup", with([](Arrangement& a) { a.has_setup = false; }), "force Nuendo Format!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        // The reader returns true only for a load; each refusal case expects false.
        EXPECT_EQ(read_nuendo_markers(*t, c.a.bytes()), c.refusal == nullptr);  // a refusal is no load
        if (c.refusal) {
            // A refusal shows exactly one message, its text followed by the IO error line, and
            // leaves no sample rate and no markers behind.
            EXPECT_EQ(texts(t.host), std::vector<std::string>{std::string(c.refusal) + "\r\nIO-Error Nr 0"});
            EXPECT_EQ(t->project.project_sample_rate, 0);
            EXPECT_TRUE(t->project.marker_list.empty());
        } else {
            EXPECT_TRUE(t.host.messages.empty());
            // The good file loads its one marker without any message.
            EXPECT_EQ(t->project.marker_count, 1);
        }
    }
}

TEST(NuendoMarkers, FrameRateCodes) {
    struct Case { int32_t code; int32_t fps; };  // 0: refused
    // Codes 0 and 4 give the same 29.
    const Case cases[] = {{0, 29}, {2, 24}, {3, 25}, {4, 29}, {5, 30}, {1, 0}, {6, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TestSession t;
        Arrangement a;
        a.frame_code = c.code;
        a.markers = {{"M"}};
        EXPECT_EQ(read_nuendo_markers(*t, a.bytes()), c.fps != 0);
        EXPECT_EQ(t->project.project_frame_rate, c.fps);
        if (c.fps) {
            EXPECT_TRUE(t.host.messages.empty());
            // A 10 s start at 48000 Hz.
            EXPECT_EQ(t->project.project_offset, 480000);
            EXPECT_EQ(t->project.marker_count, 1);
        } else {
            // A refused frame code shows a message with a status text different from it, and reads
            // no markers.
            EXPECT_EQ(texts(t.host), std::vector<std::string>{"force framerate.\r\n\r\nIO-Error Nr 0"});
            EXPECT_EQ(t.host.last_status(0), "ERROR ! force Framerate.");
            // The start is already stored when the code is refused, and 10 s in those units is
            // 1000000.
            EXPECT_EQ(t->project.project_offset, 1000000);  // still in 1/100000 s
            EXPECT_TRUE(t->project.marker_list.empty());
        }
    }
}

// project_offset is the start times the rate: 10 s at 96000 Hz gives 960000, at 44100 Hz it gives
// 441000, and a negative start keeps its sign, -2.5 × 48000 = -120000.
TEST(NuendoMarkers, SampleRateAndStart) {
    struct Case { float rate; double start; int32_t sample_rate; int64_t offset; };
    // 0.29 has no exact binary value, yet the expected offset is the whole 13920 = 0.29 × 48000.
    const Case cases[] = {
        {96000.0f, 10.0, 96000, 960000},
        {44100.0f, 10.0, 44100, 441000},
        {48000.0f, 0.29, 48000, 13920},
        {48000.0f, -2.5, 48000, -120000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        TestSession t;
        Arrangement a;
        a.rate = c.rate;
        a.start = c.start;
        EXPECT_TRUE(read_nuendo_markers(*t, a.bytes()));
        EXPECT_EQ(t->project.project_sample_rate, c.sample_rate);
        EXPECT_EQ(t->project.project_offset, c.offset);
    }
}

TEST(NuendoMarkers, AFractionalSampleRateIsAnError) {
    TestSession t;
    // With error messages shown, the refusal reaches the host as a single message under the
    // program's title.
    t->options.opt_ShowErrorMessages = true;
    Arrangement a;
    // A rate with a fraction is refused, although 48000 alone is accepted.
    a.rate = 48000.5f;
    EXPECT_FALSE(read_nuendo_markers(*t, a.bytes()));
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].title, "Reelwrangler");
}

TEST(NuendoMarkers, MarkerEntries) {
    TestSession t;
    // This option is what turns the empty name of the fourth marker into "_empty".
    t->options.opt_FillEmptyClipNames = true;
    Arrangement a;
    // At 48000 Hz, 2.0 s is 96000 and a length of 3.0 is 144000, so each expected number can be
    // traced from these values.
    a.markers = {
        {"Intro", -1, 11, 0x00, 1.5, 4.0},
        {"Hit", -1, 12, 0x80, 2.0, 3.0},              // a point marker, whatever its length
        {"Verse \"2\"", 40, 13, 0x7F, 3.0, 0.0, true}, // padded field; a cycle marker of length 0
        {"", 0, 14, 0x81, 4.0, 0.0},                   // no name field at all
        {"Out", -1, 15, 0x00, 5.0, 1.0},
    };
    EXPECT_TRUE(read_nuendo_markers(*t, a.bytes()));
    EXPECT_TRUE(t.host.messages.empty());
    const Project& p = t->project;
    struct Want { std::string name; std::string type; int64_t position, length; int32_t index, nuendo; };
    // Hit keeps its length of 144000 although its 0x80 flag makes it a point marker; the quotes of
    // "Verse \"2\"" are dropped, and neither the 40-byte field nor the 14 extra bytes disturbs the
    // entries after them.
    const std::vector<Want> want = {
        {"Intro", "Cycle Marker", 72000, 192000, 1, 11}, {"Hit", "Marker", 96000, 144000, 2, 12},
        {"Verse 2", "Cycle Marker", 144000, 0, 3, 13},   {"_empty", "Marker", 192000, 0, 4, 14},
        {"Out", "Cycle Marker", 240000, 48000, 5, 15},
    };
    std::vector<Want> got;
    // each() walks the list from its head, so got keeps the file order.
    for (const markerliste* m : each(p.marker_list.head()))
        got.push_back({m->name, m->marker_type, m->position, m->length, m->marker_index, m->nuendo_index});
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(want[k].name);
        EXPECT_EQ(got[k].name, want[k].name);
        EXPECT_EQ(got[k].type, want[k].type);
        EXPECT_EQ(got[k].position, want[k].position);
        EXPECT_EQ(got[k].length, want[k].length);
        EXPECT_EQ(got[k].index, want[k].index);
        EXPECT_EQ(got[k].nuendo, want[k].nuendo);
    }
    EXPECT_EQ(p.marker_count, 5);
    EXPECT_EQ(p.project_offset, 480000);  // not taken from the marker positions
    // The markers come alone: no tracks and no media.
    EXPECT_EQ(p.track_count, 0);
    EXPECT_TRUE(p.media_list.empty());
}

TEST(NuendoMarkers, FindingTheMarkerList) {
    // list tells whether the count and markers are written; count is the written count, none
    // meaning the number of markers; markers is how many are expected; status is the last status
    // text, nullptr when it is not checked.
    struct Case {
        const char* name;
        const char* marker_class;
        bool list;
        std::optional<int32_t> count;
        size_t markers;
        const char* status;
    };
    // A count of 0 or a negative count reads nothing and gives no status; a count of 1 reads only
    // "A"; a wrong class name reads nothing and reports it.
    const Case cases[] = {
        {"small_letters", "mmarkerevent", true, std::nullopt, 2, nullptr},
        {"no_marker_class", "MMarkerEvenX", true, std::nullopt, 0, "no marker in  Nuendo Session!"},
        {"no_marker_list", "MMarkerEvent", false, std::nullopt, 0, "no marker in  Nuendo Session!"},
        {"count_zero", "MMarkerEvent", true, 0, 0, nullptr},
        {"count_negative", "MMarkerEvent", true, -7, 0, nullptr},
        {"count_one", "MMarkerEvent", true, 1, 1, nullptr},
        // A count far beyond the file: the list ends with the file.
        {"count_two_billion", "MMarkerEvent", true, 0x7FFFFFFF, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        Arrangement a;
        a.marker_class = c.marker_class;
        a.has_marker_list = c.list;
        a.markers = {{"A", -1, 1, 0, 1.0, 1.0}, {"B", -1, 2, 0, 2.0, 1.0}};
        a.count = c.count;
        // A missing list is no failure: every case loads.
        EXPECT_TRUE(read_nuendo_markers(*t, a.bytes()));
        EXPECT_EQ(t->project.marker_list.size(), c.markers);
        EXPECT_EQ(t->project.marker_count, static_cast<int32_t>(c.markers));
        if (c.status) EXPECT_EQ(t.host.last_status(0), c.status);
        // No case shows a message; a missing list is reported only on the status panel.
        EXPECT_TRUE(t.host.messages.empty());
    }
}

TEST(NuendoMarkers, DamagedFilesReadWithoutCrashOrHang) {
    Arrangement a;
    // Two markers, the second a point marker, so the cuts fall inside both kinds.
    a.markers = {{"One", -1, 1, 0, 1.0, 1.0}, {"Two", -1, 2, 0x80, 2.0, 0.0}};
    const std::string good = a.bytes();
    // Every shorter piece of a good file.
    for (size_t n = 0; n < good.size(); ++n) {
        TestSession t;
        read_nuendo_markers(*t, std::string_view(good).substr(0, n));
        EXPECT_LE(t->project.marker_list.size(), 2u);
    }
    // The class name as the last bytes of the file.
    {
        TestSession t;
        // The class name the reader looks for is placed at the very end, with nothing after it to
        // read.
        std::string bytes = good.substr(0, 200) + "MMarkerEvent";
        read_nuendo_markers(*t, bytes);  // read or refused, but never beyond the file
        EXPECT_LE(t->project.marker_list.size(), 1u);
    }
    // Name fields longer than the file, and negative.
    for (int32_t field : {0x7FFFFFFF, -5, -0x7FFFFFFF}) {
        SCOPED_TRACE(field);
        TestSession t;
        Arrangement b;
        // The 8-byte field for "Long" is overwritten below.
        b.markers = {{"Long", 8, 1, 0, 1.0, 1.0}};
        std::string bytes = b.bytes();
        // The name field's length is the 4 bytes just before the name.
        const size_t at = bytes.find("Long") - 4;
        // Writes the value big-endian over that length; -5 and -0x7FFFFFFF become their 32-bit
        // patterns.
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(static_cast<uint32_t>(field) >> (24 - 8 * k));
        // Even with such a length, the load succeeds and yields at most the one marker.
        EXPECT_TRUE(read_nuendo_markers(*t, bytes));
        EXPECT_LE(t->project.marker_list.size(), 1u);
    }
}

// A file that ends inside a marker, or before the count's last one, keeps the markers it holds
// whole and says it was cut off; a whole file says nothing.
TEST(NuendoMarkers, AFileCutInsideTheListSaysSo) {
    Arrangement a;
    a.markers = {{"One", -1, 1, 0, 1.0, 1.0}, {"Two", -1, 2, 0x80, 2.0, 0.0}};
    const std::string good = a.bytes();
    {
        TestSession t;
        ASSERT_TRUE(read_nuendo_markers(*t, good));
        EXPECT_EQ(t->project.marker_list.size(), 2u);
        // list_damage stays empty when the file is whole.
        EXPECT_EQ(t->list_damage, "");
    }
    // Name field (the name, its zero, three zeros), ID, two flag bytes, then the position.
    const size_t position_of_two = good.find("Two") + 7 + 4 + 2;
    {
        TestSession t;
        // The cut falls three bytes into the 8-byte position of "Two": the first marker is whole
        // and kept, and the second is dropped.
        ASSERT_TRUE(read_nuendo_markers(*t, good.substr(0, position_of_two + 3)));
        ASSERT_EQ(t->project.marker_list.size(), 1u);
        EXPECT_EQ(t->project.marker_list.head()->name, "One");
        EXPECT_EQ(t->list_damage, kListCutOffInEvent);
    }
    {
        Arrangement more = a;
        // Three markers are announced and two are written, so the file ends where the third should
        // start; this is reported the same way as a cut inside a marker.
        more.count = 3;
        TestSession t;
        // The load still succeeds and keeps both whole markers.
        ASSERT_TRUE(read_nuendo_markers(*t, more.bytes()));
        EXPECT_EQ(t->project.marker_list.size(), 2u);
        EXPECT_EQ(t->list_damage, kListCutOffInEvent);
    }
}

// Both menu items run the same Load: "Load new EDL?", the reset, a project of markers only.
TEST(NuendoMarkers, BothMenuItemsLoad) {
    TempDir dir;
    TestSession t;
    // Maps the volume T: to the temporary directory, so the file is reported as T:\song.npr.
    t->volumes.build_volume_table("T:=" + dir.path().string());
    Arrangement a;
    a.markers = {{"A", -1, 1, 0, 1.0, 1.0}};
    const auto file = dir.write("song.npr", a.bytes());
    App app(*t);
    for (const char* item : {"LoadNuendoMarker1", "ImportNuendoArrangement"}) {
        SCOPED_TRACE(item);
        const MenuCommand* command = find_command(item);
        ASSERT_NE(command, nullptr);
        // The second run finds the first project loaded and is asked "Load new EDL?", which is
        // answered yes here; the first run is not asked.
        if (t->project.project_loaded) t.host.answers.push_back(button_yes);
        // Each run takes one queued file name and one queued options answer.
        t.host.open_files.push_back({file.string()});
        t.host.options_answers.push_back(true);
        ASSERT_EQ(run_command(app, *command), CommandResult::done);
        EXPECT_EQ(t.host.file_dialogs.back().title, "Open Nuendo Arrangements");
        // on_host turns the volume path into the host's form of it.
        EXPECT_EQ(t.host.last_status(0), "... " + on_host(t.session, "T:\\song.npr") + " is loaded");
        EXPECT_EQ(t->project.marker_count, 1);
        EXPECT_EQ(t->project.track_count, 0);
    }
    // The only message across both runs is that question.
    EXPECT_EQ(t.host.messages.front().text, "Load new EDL?");

    // A project of markers only is saved with its markers (here as a Samplitude EDL).
    t.host.options_answers.push_back(true);
    // Answers for the save command's options and file dialogs.
    t.host.save_files.push_back((dir / "song.edl").string());
    ASSERT_EQ(run_command(app, *find_command("SaveSamplitudeEDL1")), CommandResult::done);
    const std::string saved = read_file_bytes(dir / "song.edl");
    EXPECT_NE(saved.find("Markerlist:"), std::string::npos);
    // 528000 is the marker at 1 s, 48000, plus the 480000 of the 10 s start; the saved text is
    // printed on failure.
    EXPECT_NE(saved.find("      528000       0                      \"A\""), std::string::npos) << saved;
}

}  // namespace
}  // namespace rw::test
