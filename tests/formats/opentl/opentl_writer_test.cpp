// Writing OpenTL: the exact text of the list and a track file, the track file names, the rate
// checks, and round trips through the reader.

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/opentl/opentl.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "opentl_test_support.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

class OpenTlWriter : public ::testing::Test {
protected:
    // Every test starts with one media entry, index 1, at T:\Audio\take.wav. The file exists but
    // is empty and is marked offline, and clips refer to it through source_index 1.
    void SetUp() override {
        Session& s = *f.t;
        // Autofade is off so the fades written are exactly the ones the tests set.
        s.options.opt_autofade = false;
        s.options.opt_export_Only_Used_Files = false;  // the audio file is offline (empty)
        p.project_name = "Song";
        p.project_sample_rate = 48000;
        p.project_frame_rate = 25;
        f.write("Audio/take.wav", std::string());
        audioliste m;
        m.file_index = m.orig_file_index = 1;
        m.file_path = m.orig_file_path = "T:\\Audio\\take.wav";
        m.volume_serial = f.serial();
        m.volume_file_system = s.volumes.entry('T')->file_system;
        m.offline = 1;
        m.reference_count = 1;
        m.media_type = "AUDIO";
        ++p.media_counter;
        p.media_list.append(m);
    }
    // The out points come from the length. For example, play_in 48000 with length 96000 gives
    // play_out 144000, and rec_in 1000 gives rec_out 97000.
    eventliste* clip(trackliste* t, int64_t play_in, int64_t length, int64_t rec_in, const std::string& name) {
        eventliste c;
        c.source_index = c.orig_source_index = 1;
        c.play_in = play_in;
        c.play_out = play_in + length;
        c.rec_in = rec_in;
        c.rec_out = rec_in + length;
        c.name = c.orig_name = name;
        c.gain_db = "0.00";
        c.muted = "0";
        c.in_use = 1;
        eventliste* e = new_clip(p, c);
        append_clip(p, *t, e);
        return e;
    }
    // The point is stored in the project's gain_pool and linked at the tail of the track's list,
    // so points keep the order of the calls.
    void gain_point(trackliste* t, int64_t position, const std::string& value) {
        gain_liste* g = &p.gain_pool.emplace_back();
        g->position = position;
        g->value = value;
        gain_liste** at = &t->gain_points;
        while (*at) at = &(*at)->next;
        *at = g;
    }
    std::string text(const std::string& name) { return read_file_bytes(f.dir / name); }
    TlFolder f;
    // p is declared after f, so f and its session are constructed before this reference is bound.
    Project& p = f.t->project;
};

TEST_F(OpenTlWriter, WritesTheListAndTrackFileAsExpected) {
    // With the option off, the track file gets no extension, as in "Song_Track1".
    f.t->options.opt_OPENTL_useTrackExtension = false;
    trackliste* t = append_track(p);
    t->name = "Lead \"Vox\"";
    eventliste* c = clip(t, 48000, 96000, 1000, "one");
    c->fade_in = 4800;
    c->fade_in_shape = -80;
    c->fade_out_shape = 80;
    c->gain_db = "-6";
    gain_point(t, 0, "0");
    markerliste m;
    m.marker_index = 3;
    m.position = 96000;
    p.marker_list.append(m);
    // The project offset of 10 is added to every written position: STTM(10), EDPT 48000→48010,
    // MKPT 96000→96010 and GNPT 0→10. Lengths, fades and DSOF(1000), which comes from rec_in, are
    // written unshifted.
    p.project_offset = 10;
    ASSERT_TRUE(f.save("T:\\Song.tl"));

    const std::string serial = f.serial();
    const std::string fs_name = f.t->volumes.entry('T')->file_system;
    // The double quotes in the track name are written as "_". Shape -80 becomes RUSH(1) and shape
    // 80 becomes RDSH(3). A gain of -6 dB is written as the factor 0.501187 in both INGN and FNGN.
    // The gain point value "0" becomes the level 0.707945784384.
    EXPECT_EQ(text("Song.tl"),
              "PJNM(\"Song\")\r\nSMRT(4)\r\nFRRT(2)\r\nSASI(2)\r\nSNTY(\"WAV\")\r\nPUSQ(0)\r\nTKSQ(0)\r\nTKLS\r\n{\r\n"
              "   TRAK\r\n   {\r\n      TKNM(\"Lead _Vox_\")\r\n      TKIN(0)\r\n      TKOI(0)\r\n      TKDS\r\n"
              "      {\r\n         FILE\r\n         {\r\n            VLTY(\"" + fs_name + "\")\r\n"
              "            VLNM(\"" + serial + "\")\r\n            DSNM(\"\\\\Track Files\\\\Song_Track1\")\r\n"
              "         }\r\n      }\r\n   }\r\n}\r\nMKLS\r\n{\r\n   MARK\r\n   {\r\n      MKNB(3)\r\n"
              "      MKPT(96010)\r\n      MKNM(\"Empty Marker\")\r\n   }\r\n}\r\n#\r\n");
    // The default marker name is written into the file and also stored back on the marker in the
    // model.
    EXPECT_EQ(p.marker_list.head()->name, "Empty Marker");
    EXPECT_EQ(text("Track Files/Song_Track1"),
              "TKNM(\"Lead _Vox_\")\r\nSTTM(10)\r\nEDLS\r\n{\r\n   EVNT\r\n   {\r\n      EDNM(\"one\")\r\n"
              "      EDPT(48010)\r\n      EDLN(96000)\r\n      RULN(4800)\r\n      RUOF(4800)\r\n      RUSH(1)\r\n"
              "      RDLN(0)\r\n      RDOF(0)\r\n      RDSH(3)\r\n      INGN(0.501187)\r\n      FNGN(0.501187)\r\n"
              "      EVMU(0)\r\n      DSOF(1000)\r\n      SNTY(\"wav\")\r\n      EVDS\r\n      {\r\n         FILE\r\n"
              "         {\r\n            VLTY(\"" + fs_name + "\")\r\n            VLNM(\"" + serial + "\")\r\n"
              "            DSNM(\"\\\\Audio\\\\take.wav\")\r\n         }\r\n      }\r\n   }\r\n}\r\nGNLS\r\n{\r\n"
              "   GNEV\r\n   {\r\n      GNPT(10)\r\n      GNLV(0.707945784384)\r\n   }\r\n}\r\n#\r\n");
}

// In every case the third track is unselected, and each save writes two track files. A second save
// continues the numbering instead of overwriting, so four files end up in Track Files. With the
// .trk extension, the first name carries no number and the later ones take #1, #2 and so on. Only
// the ".tl" is dropped from the list name, so "My.Song" keeps its dot.
TEST_F(OpenTlWriter, NamesTrackFilesFreely) {
    struct Case { const char* name; bool trk; const char* list; std::vector<std::string> first, second; };
    const Case cases[] = {
        {"plain", false, "Song.tl", {"Song_Track1", "Song_Track2"}, {"Song_Track3", "Song_Track4"}},
        {"trk", true, "Song.tl", {"Song_Track.trk", "Song_Track#1.trk"}, {"Song_Track#2.trk", "Song_Track#3.trk"}},
        {"dot in the name", false, "My.Song.tl", {"My.Song_Track1", "My.Song_Track2"},
         {"My.Song_Track3", "My.Song_Track4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTlWriter::TearDown();
        // Each case gets a fresh folder, so the numbering starts from an empty Track Files
        // directory.
        TlFolder g;
        g.t->options.opt_OPENTL_useTrackExtension = c.trk;
        Project& q = g.t->project;
        q.project_sample_rate = 48000;
        q.project_frame_rate = 25;
        append_track(q);
        append_track(q);
        append_track(q)->selected = 0;
        for (const auto* round : {&c.first, &c.second}) {
            ASSERT_TRUE(g.save("T:\\" + std::string(c.list)));
            for (const auto& name : *round) EXPECT_TRUE(fs::is_regular_file(g.dir / "Track Files" / name)) << name;
            const std::string list = read_file_bytes(g.dir / c.list);
            // The list must name the second file of the same save, which shows it points at the
            // files just written.
            EXPECT_NE(list.find("DSNM(\"\\\\Track Files\\\\" + round->at(1) + "\")"), std::string::npos) << list;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(g.dir / "Track Files"), fs::directory_iterator()), 4);
    }
}

TEST_F(OpenTlWriter, RatesAreCheckedBeforeAnyFileIsMade) {
    append_track(p);
    p.project_frame_rate = 29;
    // Answers are queued before the save, and the convert question takes the next one. "No" must
    // leave the project's frame rate and the folder exactly as they were.
    f.t.host.answers.push_back(button_no);
    EXPECT_FALSE(f.save("T:\\Song.tl"));
    EXPECT_EQ(f.t.host.messages.back().title, "convert?");
    EXPECT_EQ(f.t.host.messages.back().text, "no supported Framerate!\r\r\nconvert to 25 fps frame rate?");
    EXPECT_FALSE(fs::exists(f.dir / "Song.tl"));
    EXPECT_FALSE(fs::exists(f.dir / "Track Files"));
    EXPECT_EQ(p.project_frame_rate, 29);

    // "Yes" converts the project to 25 fps before writing, so the list carries FRRT(2).
    f.t.host.answers.push_back(button_yes);
    ASSERT_TRUE(f.save("T:\\Song.tl"));
    EXPECT_NE(text("Song.tl").find("FRRT(2)"), std::string::npos);
    EXPECT_EQ(p.project_frame_rate, 25);

    // 32000 has no sample-rate code. No question is asked here: the save fails with a message and
    // writes no list.
    p.project_sample_rate = 32000;
    EXPECT_FALSE(f.save("T:\\Other.tl"));
    EXPECT_EQ(f.t.host.messages.back().text, "force Samplerate.\r\n\r\nIO-Error Nr 0");
    EXPECT_FALSE(fs::exists(f.dir / "Other.tl"));
}

TEST_F(OpenTlWriter, ARoundTripKeepsTracksClipsFadesGainsAutomationAndMarkers) {
    f.t->options.opt_prefix_import = false;
    const int32_t shapes[] = {-75, 0, 75};
    for (int k = 0; k < 3; ++k) {
        trackliste* t = append_track(p);
        t->name = "Track (" + std::to_string(k) + ")";
        for (int n = 0; n < 4; ++n) {
            // Clip n of a track starts at 48000 + 100000·n, is 50000 + n long and has rec_in 7·n.
            // The fades are 100·n and 50·n, and the shapes cycle through -75, 0 and 75, the only
            // values that read back unchanged.
            eventliste* c = clip(t, 48000 + n * 100000, 50000 + n, n * 7, "clip " + std::to_string(k) + std::to_string(n));
            c->fade_in = static_cast<uint32_t>(n * 100);
            c->fade_out = static_cast<uint32_t>(n * 50);
            c->fade_in_shape = shapes[n % 3];
            c->fade_out_shape = shapes[(n + 1) % 3];
            // The gain text is (-3n + k) followed by ".25". For example, k = 1 and n = 2 give
            // "-5.25". The comparison below is numeric because the text written back may differ.
            c->gain_db = std::to_string(-3 * n + k) + ".25";
            // A muted text that is no plain word must not break the entry syntax.
            c->muted = n == 2 ? "1" : n == 3 ? "x) {y" : "0";
        }
        // Gain point values are compared below as exact text, so level text → dB text must give
        // back the same three-decimal string.
        gain_point(t, 0, "0.000");
        gain_point(t, 48000, "-12.500");
        gain_point(t, 96000, "4.250");
    }
    for (int k = 0; k < 3; ++k) {
        markerliste m;
        m.marker_index = k + 1;
        m.position = 1000 * k;
        m.name = "M " + std::to_string(k);
        p.marker_list.append(m);
    }
    ASSERT_TRUE(f.save("T:\\Out\\Song.tl"));

    TlFolder g;
    g.t->volumes.build_volume_table("T:=" + f.dir.path().string());
    auto bytes = g.t->files.read_file("T:\\Out\\Song.tl");
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(load_opentl_list(*g.t, ListFile{"T:\\Out\\Song.tl", bytes.value}));
    // The load must not raise any host message that the test did not expect.
    EXPECT_TRUE(g.t.host.unexpected.empty());
    const Project& q = g.t->project;
    EXPECT_EQ(q.project_name, "Song");
    EXPECT_EQ(q.project_sample_rate, 48000);
    EXPECT_EQ(q.project_frame_rate, 25);
    const auto a = tl_tracks(p), b = tl_tracks(q);
    ASSERT_EQ(b.size(), a.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(b[k]->name, a[k]->name);
        const auto ca = tl_clips(a[k]), cb = tl_clips(b[k]);
        ASSERT_EQ(cb.size(), ca.size());
        for (size_t n = 0; n < ca.size(); ++n) {
            SCOPED_TRACE(ca[n]->name);
            EXPECT_EQ(cb[n]->name, ca[n]->name);
            EXPECT_EQ(cb[n]->play_in, ca[n]->play_in);
            EXPECT_EQ(cb[n]->play_out, ca[n]->play_out);
            EXPECT_EQ(cb[n]->rec_in, ca[n]->rec_in);
            EXPECT_EQ(cb[n]->rec_out, ca[n]->rec_out);
            EXPECT_EQ(cb[n]->fade_in, ca[n]->fade_in);
            EXPECT_EQ(cb[n]->fade_out, ca[n]->fade_out);
            EXPECT_EQ(cb[n]->fade_in_shape, ca[n]->fade_in_shape);
            EXPECT_EQ(cb[n]->fade_out_shape, ca[n]->fade_out_shape);
            EXPECT_DOUBLE_EQ(std::stod(cb[n]->gain_db), std::stod(ca[n]->gain_db));
            EXPECT_EQ(cb[n]->muted, ca[n]->muted);
            // Every clip must resolve its file entry back to the one media path on T:.
            EXPECT_EQ(cb[n]->source_path, "T:\\Audio\\take.wav");
        }
        std::vector<std::pair<int64_t, std::string>> pa, pb;
        for (const gain_liste* x : each(a[k]->gain_points)) pa.emplace_back(x->position, x->value);
        for (const gain_liste* x : each(b[k]->gain_points)) pb.emplace_back(x->position, x->value);
        EXPECT_EQ(pb, pa);
    }
    std::vector<std::tuple<int32_t, int64_t, std::string>> ma, mb;
    for (const markerliste* m : each(p.marker_list.head())) ma.emplace_back(m->marker_index, m->position, m->name);
    for (const markerliste* m : each(q.marker_list.head())) mb.emplace_back(m->marker_index, m->position, m->name);
    EXPECT_EQ(mb, ma);
}

}  // namespace
}  // namespace rw::test
