// Conforming through the real command frames on a generated recording day: a CMX list cut from
// the editor's two-track mixes is loaded, the "Conforming" command builds its rows, the locate
// step scans the recorder's folder and Apply adds the boom and radio-mic tracks.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_table.hpp"
#include "app/conform_command.hpp"
#include "app/frames.hpp"
#include "app/reports.hpp"
#include "conform/conform.hpp"
#include "conform/conform_controls.hpp"
#include "conform/recording_day.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Names = std::vector<std::string>;

class ConformFrames : public ::testing::Test {
protected:
    void SetUp() override {
        s->volumes.build_volume_table("");  // Z: is the host's root
        s.host.open_files.push_back({day.list.string()});
        s.host.options_answers.push_back(true);
        s.host.rate_answers.push_back(Rates{48000, 25});
        ASSERT_EQ(run_load_command(app, *find_command("LoadCMXEDLs1")), CommandResult::done)
            << (s.host.messages.empty() ? "" : s.host.messages.back().text);
    }
    // The clips of every track as "track: file rec_in-rec_out".
    Names tracks() const {
        Names out;
        const Project& p = s.session.project;
        for (const trackliste* t : each(p.track_list.head())) {
            std::string line = t->name + ":";
            for (const eventliste* c = t->clips; c; c = c->next) {
                const audioliste* m = p.media_index.find_by_file_index(p.media_list, c->source_index);
                const std::string path = m ? m->file_path : "?";
                line += " " + path.substr(path.find_last_of('\\') + 1) + " " + std::to_string(c->rec_in) + "-" +
                        std::to_string(c->rec_out);
            }
            out.push_back(line);
        }
        return out;
    }
    bool shown(const std::string& text) const {
        const auto texts = s.host.status_texts(0);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Runs the command: the dialog's steps are the locate step on the recorder's folder and Apply.
    LocateResult conform(bool mono_only) {
        LocateResult located = LocateResult::cancelled;
        const bool shown_dialog = run_conform_command(app, [&] {
            ConformControls controls(*s);
            controls.set_use_monofiles(mono_only);
            located = locate_candidates(*s, LocateSource::folder);
            if (located == LocateResult::done) apply_conform(*s);
        });
        EXPECT_TRUE(shown_dialog);
        return located;
    }

    test::RecordingDay day;
    test::TestSession s;
    App app{*s};
};

TEST_F(ConformFrames, MonoFilesBecomeBoomAndLavTracks) {
    const std::string track = s->project.track_list.head()->name;
    s.host.folders.push_back(day.rec.string());
    ASSERT_EQ(conform(true), LocateResult::done);

    EXPECT_EQ(tracks(), (Names{track + ": T12_Mix.wav 172848000-172992000 T12_Mix.wav 173107200-173184000 "
                                       "T13_Mix.wav 201696000-201792000",
                               track + "1#Boom: T12_Boom.wav 48000-192000 T12_Boom.wav 307200-384000 "
                                       "T13_Boom.wav 96000-192000",
                               track + "2#Lav: T12_Lav.wav 48000-192000 T12_Lav.wav 307200-384000 "
                                       "T13_Lav.wav 96000-192000"}));
    // The rows, as the dialog's list shows them.
    Names rows;
    for (const bandliste* r : each(s->project.conform.conform_rows.head())) {
        Names columns;
        for (int c = 0; c < 6; ++c) columns.push_back(conform_row_column(s->volumes, *r, c));
        rows.push_back(columns[0] + "|" + columns[2] + "|" + columns[3] + "|" + columns[4] + "|" + columns[5]);
        EXPECT_EQ(r->locate_in, day.z_path("Rec"));
        EXPECT_EQ(columns[1], (day.dir.path() / "Rec").string());  // the folder as this machine names it
    }
    EXPECT_EQ(rows, (Names{"T12_Mix.wav|2|1|4|2", "T13_Mix.wav|2|1|2|2"}));
    EXPECT_EQ(s.host.folders.size(), 0u);
    EXPECT_TRUE(shown("check media for file: T12_Mix.wav"));
    EXPECT_TRUE(shown("Media files are checked."));
    EXPECT_TRUE(shown("reconform for " + track + " ..."));
    EXPECT_TRUE(shown("reconform ready. Press OK "));
    // The views were filled again with the new tracks.
    EXPECT_EQ(app.views.tracks.size(), 3u);
    EXPECT_EQ(s->project.project_loaded, 1);

    // The log file tells the rows and their takes (sample counts).
    const std::string log = log_file_text(*s, s->project.media_list, false);
    const std::string rec = day.z_path("Rec");
    const std::string row12 = "Reconform takes:\r\n" + rec + "\r\nfoundfiles: 2\r\nrighttakes: 1\r\nmaxtracks: 2\r\n"
                              "foundpath: " + rec + "\r\ntimestamp: 0\r\nmissingtakes: 4\r\nminin: 172848000\r\n"
                              "maxout: 173184000\r\nname: T12_Mix.wav\r\n"
                              "TAKE: T12 recin: 172800000 recout: 173280000 tracks:  2\r\n" + rec + "\\T12_Boom.wav TC: ";
    EXPECT_NE(log.find(row12), std::string::npos) << log.substr(log.find("Reconform takes:"));
    EXPECT_NE(log.find("\r\n" + rec + "\\T12_Lav.wav TC: 172800000 date: 2024-05-06 time: 07:08:09 lenght: 480000 "
                       "ubit:  scene: 12 take: 12 tape: DAY1 speed:  tag:  originator: Recorder reference: REF01 "
                       "Orig-Track: Lav Orig-Take: T12\r\n"),
              std::string::npos);
}

TEST_F(ConformFrames, APolyphonicFileJoinsTheTakeAsTrackZero) {
    const std::string track = s->project.track_list.head()->name;
    s.host.folders.push_back(day.rec.string());
    ASSERT_EQ(conform(false), LocateResult::done);
    const Names got = tracks();
    ASSERT_EQ(got.size(), 4u);
    // The sub folder is listed where it is met, before the files behind it.
    EXPECT_EQ(got[1], track + "1#0: T12_Poly.wav 48000-192000 T12_Poly.wav 307200-384000");
    EXPECT_EQ(got[2].substr(0, track.size() + 7), track + "2#Boom:");
    EXPECT_EQ(got[3].substr(0, track.size() + 6), track + "3#Lav:");

    // The mixes are offline (mono to the program); the copy that plays the two-channel file is
    // a multichannel track, so that a save splits both channels; the mono copies are not.
    std::vector<int> flags;
    for (const trackliste* t : each(s->project.track_list.head())) {
        flags.push_back(t->has_multichannel);
        for (const eventliste* c = t->clips; c; c = c->next) EXPECT_EQ(c->multichannel, t->has_multichannel) << t->name;
    }
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(s->project.multichannel_track_count, 1);
}

// F6/F8 of the dialog: the log file through a save dialog that proposes a free name.
TEST_F(ConformFrames, LogFileFromTheDialog) {
    s->program_path = day.z_path("");
    day.dir.write("Reelwrangler.log", "an older log");
    s.host.folders.push_back(day.rec.string());
    ASSERT_EQ(conform(true), LocateResult::done);

    const std::string target = (day.dir / "conform.log").string();
    s.host.save_files.push_back(target);
    EXPECT_EQ(save_conform_log(*s), CommandResult::done);
    ASSERT_FALSE(s.host.file_dialogs.empty());
    const FileDialog& d = s.host.file_dialogs.back();
    EXPECT_EQ(d.title, "Save as Log file");
    EXPECT_EQ(d.file_name, "Reelwrangler#1.log");
    EXPECT_EQ(d.filters.size(), 3u);
    EXPECT_TRUE(shown("save Log file ...          "));
    EXPECT_TRUE(shown("creating Log file ..."));
    EXPECT_EQ(s->project.save_file_name, day.z_path("conform.log"));
    const std::string log = test::read_file_bytes(target);
    EXPECT_NE(log.find("name: T13_Mix.wav\r\n"), std::string::npos);
    EXPECT_EQ(test::read_file_bytes(day.dir / "Reelwrangler.log"), "an older log");

    s->project.project_loaded = 0;
    EXPECT_EQ(save_conform_log(*s), CommandResult::refused);
}

TEST_F(ConformFrames, CancellingTheFolderChooserLeavesTheProject) {
    s.host.folders.push_back(std::nullopt);
    EXPECT_EQ(conform(true), LocateResult::cancelled);
    EXPECT_EQ(tracks().size(), 1u);
    EXPECT_EQ(s->project.conform.conform_rows.head()->take_count, 0);
    EXPECT_FALSE(s->project.conform.apply_enabled);
}

TEST_F(ConformFrames, NoCheckedTrackNoDialog) {
    for (trackliste* t : each(s->project.track_list.head())) t->selected = 0;
    bool shown_dialog = false;
    EXPECT_FALSE(run_conform_command(app, [&] { shown_dialog = true; }));
    EXPECT_FALSE(shown_dialog);
}

}  // namespace
}  // namespace rw
