// Reading OpenTL lists and their track files: events, gains, automation, markers, the rate codes
// and their refusals, finding the track files, and Import.

#include <gtest/gtest.h>

#include "formats/opentl/opentl.hpp"
#include "model/session.hpp"
#include "opentl_test_support.hpp"

namespace rw::test {
namespace {

class OpenTlReader : public ::testing::Test {
protected:
    // A list of one track whose file lies in "Track Files" beside it.
    std::string one_track(const std::string& events, const std::string& gains = "", const std::string& tail = "") {
        // The list refers to its track file by the folder's own volume serial.
        f.write("Track Files/Song_Track1", tl_track_file("Lead", events, gains));
        return f.write("Song.tl", tl_list(tl_trak("Lead", f.serial(), "\\\\Track Files\\\\Song_Track1"), tail));
    }
    TlFolder f;
    // p binds to f's project, so it has to be declared after f. If the two were swapped, p would
    // refer to a session that has not been built yet.
    Project& p = f.t->project;
};

TEST_F(OpenTlReader, AnEventBecomesAClipWithItsFadesAndPositions) {
    const std::string events =
        tl_event("one", 48000, 96000, 4800, 0, 0, "\\\\Audio\\\\a.wav", "RUSH(1) RDSH(3) INGN(0.5) EVMU(1) SNTY(\"wav\")") +
        tl_event("two", 200000, 1000, 100, 200, 5000, "\\\\Audio\\\\b.wav", "RUSH(3) RDSH(2) INGN(1.000000)");
    // Each clip's play_out is its position plus its length, for example 48000 + 96000 = 144000.
    // Its rec_out is rec_in plus the length: 0 + 96000, and 5000 + 1000 = 6000.
    ASSERT_TRUE(f.load(one_track(events)));
    const auto clips = tl_clips(p.track_list.head());
    ASSERT_EQ(clips.size(), 2u);
    const eventliste& a = *clips[0];
    EXPECT_EQ(a.name, "one");
    EXPECT_EQ(a.play_in, 48000);
    EXPECT_EQ(a.play_out, 144000);
    EXPECT_EQ(a.rec_in, 0);
    EXPECT_EQ(a.rec_out, 96000);
    EXPECT_EQ(a.fade_in, 4800u);
    EXPECT_EQ(a.fade_out, 0u);
    // The shape codes map like this: RUSH(1) gives -75, code 3 gives 75 and code 2 gives 0, both
    // for fade-in (RUSH) and for fade-out (RDSH).
    EXPECT_EQ(a.fade_in_shape, -75);
    EXPECT_EQ(a.fade_out_shape, 75);
    EXPECT_EQ(a.fade_in_curve, "\"*default\"");
    // INGN(0.5) is read as 20·log10(0.5), which rounds to -6.02 dB. INGN(1.000000) is read as
    // 0.00.
    EXPECT_EQ(a.gain_db, "-6.02");
    EXPECT_EQ(a.muted, "1");
    EXPECT_EQ(a.locked, "1");
    EXPECT_EQ(a.source_volume_serial, "wav");
    EXPECT_EQ(a.source_volume_id, "DEADBEEF");
    // No mounted volume has that serial.
    EXPECT_EQ(a.source_path, "?:\\Audio\\a.wav");
    const eventliste& b = *clips[1];
    EXPECT_EQ(b.play_in, 200000);
    EXPECT_EQ(b.play_out, 201000);
    EXPECT_EQ(b.rec_in, 5000);
    EXPECT_EQ(b.rec_out, 6000);
    EXPECT_EQ(b.fade_in_shape, 75);
    EXPECT_EQ(b.fade_out_shape, 0);
    EXPECT_EQ(b.gain_db, "0.00");
    EXPECT_NE(a.source_index, b.source_index);
    EXPECT_EQ(p.clip_count, 2);
    // The project starts at the earliest play_in (48000) and ends at the latest play_out (201000).
    EXPECT_EQ(p.project_start, 48000);
    EXPECT_EQ(p.project_end, 201000);
    EXPECT_EQ(p.fade_in_count, 2);
    EXPECT_EQ(p.fade_out_count, 1);
    EXPECT_EQ(p.hard_cut_count, 1);
    EXPECT_EQ(p.media_counter, 2);
}

TEST_F(OpenTlReader, MediaOnAMountedVolumeIsFoundByItsSerial) {
    f.write("Audio/a.wav", std::string());
    const std::string event = "EVNT{ EDNM(x) EDPT(0) EDLN(10) DSOF(0) EVDS{ FILE{ VLNM(\"" + f.serial() +
                              "\") DSNM(\"\\\\Audio\\\\a.wav\") } } }";
    ASSERT_TRUE(f.load(one_track(event)));
    // The event's VLNM matches the folder's serial, and a/wav exists under it, so the path is
    // resolved to the volume mounted as T: and no longer starts with "?:".
    EXPECT_EQ(p.track_list.head()->clips->source_path, "T:\\Audio\\a.wav");
    EXPECT_EQ(p.media_list.head()->file_path, "T:\\Audio\\a.wav");
}

TEST_F(OpenTlReader, ReadsTheListTrackNamesMarkersAndVolumePoints) {
    f.write("Track Files/Song_Track1", tl_track_file("Vocal (take 2)", tl_event("a", 0, 100, 0, 0, 0, "x.wav"),
                                                     "GNLS{ GNEV{ GNPT(0) GNLV(0.707946) } GNEV{ GNPT(48000) "
                                                     "GNLV(0) } GNEV{ GNPT(96000) GNLV(1.000000000000) } }\r\n"));
    f.write("Track Files/Song_Track2", tl_track_file("Bass", ""));
    const std::string markers =
        "MKLS\r\n{\r\n MARK{ MKNB(7) MKPT(96000) MKNM(\"Verse \"1\"\") }\r\n MARK{ MKPT(1000) MKNM() }\r\n}\r\n";
    // Rate codes "68" and "3" give 96000 Hz, 24 fps and version 3.0. The list's own TPMD line
    // comes before the rest.
    const std::string list = "TPMD(1)\r\n" + tl_list(tl_trak("first name", "0", "\\\\Track Files\\\\Song_Track1") +
                                                          tl_trak("B", "0", "\\\\Track Files\\\\Song_Track2"),
                                                      markers, "68", "3");
    ASSERT_TRUE(f.load(f.write("Song.tl", list)));
    EXPECT_EQ(p.project_name, "Song");
    EXPECT_EQ(p.edl_version, "OpenTL version 3.0");
    EXPECT_EQ(p.project_sample_rate, 96000);
    EXPECT_EQ(p.project_frame_rate, 24);
    const auto tracks = tl_tracks(p);
    ASSERT_EQ(tracks.size(), 2u);
    // The track file's name replaces the list's, and the ")" inside the quotes belongs to it.
    EXPECT_EQ(tracks[0]->name, "Vocal (take 2)");
    // The serial "0" given in the list is stored as eight zeros.
    EXPECT_EQ(tracks[0]->text3, "00000000");
    EXPECT_EQ(tracks[0]->text4, "T:\\Track Files\\Song_Track1");
    EXPECT_EQ(tracks[1]->name, "Bass");
    EXPECT_EQ(tracks[1]->track_number, 2);
    EXPECT_EQ(p.selected_track_count, 2);

    std::vector<std::pair<int64_t, std::string>> gains;
    for (const gain_liste* g : each(tracks[0]->gain_points)) gains.emplace_back(g->position, g->value);
    // The linear levels come back as dB with three decimals: 0.707946 reads as 0.000, 0 as
    // -314.000, and 1.0 as 6.000.
    const std::vector<std::pair<int64_t, std::string>> want = {{0, "0.000"}, {48000, "-314.000"}, {96000, "6.000"}};
    EXPECT_EQ(gains, want);
    EXPECT_EQ(p.automation_point_count, 3);

    ASSERT_EQ(p.marker_count, 2);
    const markerliste* m = p.marker_list.head();
    EXPECT_EQ(m->position, 96000);
    EXPECT_EQ(m->name, "Verse 1");  // the double quotes are taken out
    // MKNB(7) is not kept as the number. The marker that has an MKNB gets 1, the one without gets
    // 0, and markers stay in file order instead of being sorted by position.
    EXPECT_EQ(m->marker_index, 1);
    EXPECT_EQ(m->marker_type, "Marker");
    EXPECT_EQ(m->next->marker_index, 0);  // no MKNB
    // An empty MKNM() gives the name "_".
    EXPECT_EQ(m->next->name, "_");
}

TEST_F(OpenTlReader, UnknownRateCodesAreRefusedBeforeAnythingIsRead) {
    struct Case { const char* smrt; const char* frrt; const char* status; const char* message; };
    const Case cases[] = {
        {"7", "2", "ERROR !!  Force Samplerate.", "force Samplerate.\r\n\r\nIO-Error Nr 0"},
        {"4", "1", "ERROR !! force Framerate.", "force Framerate!\r\n\r\nIO-Error Nr 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smrt + std::string("/") + c.frrt);
        TlFolder g;
        g.write("Track Files/Song_Track1", tl_track_file("Lead", tl_event("a", 0, 100, 0, 0, 0, "x.wav")));
        const std::string list = g.write(
            "Song.tl", tl_list(tl_trak("Lead", "0", "\\\\Track Files\\\\Song_Track1"), "", c.smrt, c.frrt));
        // The load fails on the rate codes before any track is read, so the track list stays empty
        // and the sample rate stays at 0.
        EXPECT_FALSE(g.load(list));
        EXPECT_EQ(g.t.host.last_status(0), c.status);
        ASSERT_EQ(g.t.host.messages.size(), 1u);
        EXPECT_EQ(g.t.host.messages[0].text, c.message);
        EXPECT_EQ(g.t->project.track_count, 0);
        EXPECT_TRUE(g.t->project.track_list.empty());
        EXPECT_EQ(g.t->project.project_sample_rate, 0);
    }
}

TEST_F(OpenTlReader, SmrtFourWithFrrtTwoIs48kAt25) {
    ASSERT_TRUE(f.load(one_track("")));
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    EXPECT_EQ(p.edl_version, "OpenTL version 2.0");
}

TEST_F(OpenTlReader, TrackFilesAreFoundBelowTheListOrWhereTheUserPoints) {
    // The first lies deeper below the list's folder; the second only where the user points; the
    // third then in the folder the user pointed at, without another question.
    f.write("Lists/Backup/Song_Track1", tl_track_file("One", tl_event("a", 0, 100, 0, 0, 0, "x.wav")));
    f.write("Elsewhere/Song_Track2", tl_track_file("Two", tl_event("b", 0, 100, 0, 0, 0, "x.wav")));
    f.write("Elsewhere/Song_Track3", tl_track_file("Three", tl_event("c", 0, 100, 0, 0, 0, "x.wav")));
    const std::string list = f.write(
        "Lists/Song.tl", tl_list(tl_trak("1", "0", "\\\\Track Files\\\\Song_Track1") +
                                     tl_trak("2", "0", "\\\\Track Files\\\\Song_Track2") +
                                     tl_trak("3", "0", "\\\\Track Files\\\\Song_Track3")));
    // This queued answer is the one file dialog. The folder picked there is then searched for
    // Song_Track3 as well, so no second dialog is needed.
    f.t.host.open_files.push_back({(f.dir / "Elsewhere" / "anything").string()});
    ASSERT_TRUE(f.load(list));
    ASSERT_EQ(f.t.host.file_dialogs.size(), 1u);
    EXPECT_EQ(f.t.host.file_dialogs[0].kind, FileDialogKind::locate_missing);
    EXPECT_EQ(f.t.host.file_dialogs[0].title, "show file: Song_Track2");
    EXPECT_EQ(f.t.host.file_dialogs[0].file_name, "Song_Track2");
    const auto tracks = tl_tracks(p);
    ASSERT_EQ(tracks.size(), 3u);
    // Song_Track1 is found under Lists/Backup below the list's folder, even though the list's path
    // points to "Track Files".
    EXPECT_EQ(tracks[0]->text4, "T:\\Lists\\Backup\\Song_Track1");
    EXPECT_EQ(tracks[1]->text4, "T:\\Elsewhere\\Song_Track2");
    EXPECT_EQ(tracks[2]->text4, "T:\\Elsewhere\\Song_Track3");
    for (const auto* t : tracks) EXPECT_EQ(tl_clips(t).size(), 1u) << t->name;
    EXPECT_TRUE(f.t.host.unexpected.empty());
}

TEST_F(OpenTlReader, AMissingTrackFileIsReportedAndTheOthersAreStillRead) {
    f.write("Track Files/Song_Track2", tl_track_file("Two", tl_event("b", 0, 100, 0, 0, 0, "x.wav")));
    const std::string list = f.write("Song.tl", tl_list(tl_trak("One", f.serial(), "\\\\Track Files\\\\Song_Track1") +
                                                        tl_trak("Two", f.serial(), "\\\\Track Files\\\\Song_Track2")));
    // An empty entry means the dialog is cancelled. The first track is kept with no clips, and a
    // status line names the missing path.
    f.t.host.open_files.push_back({});  // the user cancels the question for the first
    ASSERT_TRUE(f.load(list));
    const auto tracks = tl_tracks(p);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(tl_clips(tracks[0]).empty());
    EXPECT_EQ(tl_clips(tracks[1]).size(), 1u);
    const auto texts = f.t.host.status_texts(0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "FEHLER 2 !! find no file ! T:\\Track Files\\Song_Track1"),
              texts.end());
}

TEST_F(OpenTlReader, ImportAppendsAndAsksAboutRatesAndMarkers) {
    const std::string markers = "MKLS{ MARK{ MKNB(1) MKPT(10) MKNM(\"m\") } }\r\n";
    ASSERT_TRUE(f.load(one_track(tl_event("a", 0, 100, 0, 0, 0, "\\\\A\\\\x.wav"), "", markers)));
    f.write("Other/Track Files/Other_Track1", tl_track_file("Imported", tl_event("b", 500, 100, 0, 0, 0, "\\\\A\\\\y.wav")));
    const std::string other =
        f.write("Other/Other.tl", tl_list(tl_trak("Imported", "0", "\\\\Track Files\\\\Other_Track1"), markers, "1", "0"));

    // No to the rate question: nothing changes.
    f.t.host.answers.push_back(button_no);
    // Answering no to the rate question makes the import return false and leaves the loaded
    // project exactly as it was.
    EXPECT_FALSE(f.load(other, true));
    EXPECT_EQ(f.t.host.messages.back().text, "Different samplerate!\r\n\nDo you wish to continue really?");
    EXPECT_EQ(p.track_count, 1);
    EXPECT_EQ(p.project_sample_rate, 48000);

    // With the prefix option on, imported marker names get "IMPORT " put in front of them.
    f.t->options.opt_prefix_import = true;
    f.t.host.answers.push_back(button_yes);  // rates
    f.t.host.answers.push_back(button_yes);  // mix markers
    ASSERT_TRUE(f.load(other, true));
    EXPECT_EQ(f.t.host.messages.back().text.substr(0, 30), "Do you want mix markers from i");
    // The imported list's rate codes ("1", "0") are ignored, and the project keeps 48000 Hz and 25
    // fps.
    EXPECT_EQ(p.project_sample_rate, 48000);
    EXPECT_EQ(p.project_frame_rate, 25);
    EXPECT_EQ(p.project_name, "Song");
    // import_track_base holds the track count from before the import (1), and the imported track
    // is numbered 2.
    EXPECT_EQ(p.import_track_base, 1);
    const auto tracks = tl_tracks(p);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[1]->name, "Imported");
    EXPECT_EQ(tracks[1]->track_number, 2);
    ASSERT_EQ(tl_clips(tracks[1]).size(), 1u);
    EXPECT_EQ(tl_clips(tracks[1])[0]->play_in, 500);
    EXPECT_EQ(tl_clips(tracks[0]).size(), 1u);  // the loaded track was not read again
    ASSERT_EQ(p.marker_count, 2);
    EXPECT_EQ(p.marker_list.head()->next->name, "IMPORT m");
    EXPECT_EQ(p.marker_list.head()->next->imported, 1);
}

TEST(OpenTlFixture, TheExampleListLoads) {
    // tests/fixtures/opentl: the list and its one track file, as a fuzzing seed and as a check that
    // a list as hand-written files lay it out (blocks on one line, LF line ends) reads.
    TestSession t;
    // Mapping T: to the fixture folder lets the list's track file path resolve.
    t->volumes.build_volume_table(std::string("T:=") + RW_FIXTURES + "/opentl");
    auto bytes = t->files.read_file("T:\\Song.tl");
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(load_opentl_list(*t, ListFile{"T:\\Song.tl", bytes.value}));
    const Project& p = t->project;
    ASSERT_EQ(p.track_count, 1);
    EXPECT_EQ(p.track_list.head()->name, "Vocal (take 2)");
    const auto clips = tl_clips(p.track_list.head());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->play_in, 48000);
    EXPECT_EQ(clips[0]->play_out, 144000);
    EXPECT_EQ(clips[0]->fade_in, 4800u);
    EXPECT_EQ(clips[0]->gain_db, "-6.02");
    // No mounted volume matches the fixture's serial, so the source path starts with "?:".
    EXPECT_EQ(clips[0]->source_path, "?:\\Audio\\take.wav");
    EXPECT_EQ(p.marker_count, 2);
    EXPECT_EQ(p.automation_point_count, 1);
}

}  // namespace
}  // namespace rw::test
