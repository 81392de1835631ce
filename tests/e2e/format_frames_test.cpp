// Load and Save through the frames for the formats whose round trip differs only in its data:
// the dialogs, options steps, rate chooser and status texts of each, with a scripted user, then
// what the written list holds and how it loads or imports again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_table.hpp"
#include "app/frames.hpp"
#include "formats/aes31/aes31_test_support.hpp"
#include "formats/nuendo_xml/nuendo_xml_test_support.hpp"
#include "formats/opentl/opentl_test_support.hpp"
#include "formats/samplitude/samplitude_test_support.hpp"
#include "formats/vegas/vegas_edl.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

// Declared ahead because the fixture takes RoundTrip as its parameter, while RoundTrip's functions
// take the fixture by reference.
struct RoundTrip;

// Each instance runs one format through load, the checks and save. Setup must first map T: and
// read its serial.
class FormatFrames : public ::testing::TestWithParam<RoundTrip> {
public:
    void SetUp() override {
        // T: is the temporary folder, so every list's "T:\" paths resolve to files this fixture
        // wrote.
        s->volumes.build_volume_table("T:=" + dir.path().string());
        // Kept for the OpenTL case, whose track entry names its volume by this serial through
        // tl_trak.
        serial = s->volumes.entry('T')->serial;
    }
    // A Load or Import of `file` through its dialog, with the options step answered OK.
    CommandResult open(const char* component, const fs::path& file, std::optional<Rates> rates = std::nullopt) {
        s.host.open_files.push_back({file.string()});
        s.host.options_answers.push_back(true);
        if (rates) s.host.rate_answers.push_back(*rates);
        const MenuCommand& c = *find_command(component);
        return c.kind == CommandKind::load ? run_load_command(app, c) : run_import_command(app, c);
    }

    test::TempDir dir;
    test::TestSession s;
    App app{*s};
    std::string serial;
};

// One row per format, used in this order: write_list, then the load and its dialog texts,
// after_load, the save and its texts, and after_save.
struct RoundTrip {
    const char* format;
    std::function<fs::path(FormatFrames&)> write_list;  // the list and its audio; returns the list
    const char* load;
    std::optional<Rates> rates;  // the rate chooser's answer; nullopt: the list carries its rates
    // Checked only when `rates` is set, because otherwise no rate chooser may appear.
    std::string rate_caption;
    std::string open_title, filter_caption, load_options_caption;
    std::vector<std::string> load_pages;  // empty: not checked
    // The list's path under T:, used in the expected status text and window caption.
    std::string list_name;
    std::function<void(FormatFrames&)> after_load;
    const char* save;
    std::string saved_name;  // under the folder of the test
    bool offline_audio;      // the save keeps offline clips and is asked about them
    std::string save_title, save_options_caption;
    std::function<void(FormatFrames&)> after_save;
};

// Lets gtest name a failing case by its format instead of printing the struct's bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.format; }

// Built once on first use; ValuesIn then copies the cases into the suite.
const std::vector<RoundTrip>& round_trips() {
    static const std::vector<RoundTrip> cases = {
        {"AES31",
         [](FormatFrames& f) {
             f.dir.write("take.wav", test::wav_bytes(1, 48000, 96000));
             // The source is named by a URL on localhost under T:, which the volume table maps to
             // the temporary folder.
             return f.dir.write("cut.adl", test::adl_head() +
                                               "<TRACKLIST>\r\n (Track) 1 \"Dialog\"\r\n</TRACKLIST>\r\n"
                                               "<SOURCE_INDEX>\r\n (Index) 1 (F) \"URL:file://localhost/T:/take.wav\" _ "
                                               "00:00:00:00/0000 _ \"take.wav\" N\r\n</SOURCE_INDEX>\r\n"
                                               "<EVENT_LIST>\r\n (Entry) 1 (Cut) I 1 1 1 00:00:00:00/0000 "
                                               "00:00:01:00/0000 00:00:01:10/0000 _\r\n  (Rem) NAME \"one\"\r\n"
                                               "</EVENT_LIST>\r\n</ADL>\r\n");
         },
         "LoadAES311", std::nullopt, "", "Open AES31 EDLs", "AES31 files (*.adl)", "Set options to load EDL", {},
         "cut.adl",
         [](FormatFrames& f) {
             ASSERT_NE(f.s->project.track_list.head()->clips, nullptr);
             EXPECT_EQ(f.s->project.media_list.head()->offline, 0);
         },
         "SaveAES_1", "again.adl", false, "Save as AES31 EDL", "Set options to save AES31 EDL",
         [](FormatFrames& f) {
             const std::string written = test::read_file_bytes(f.dir / "again.adl");
             EXPECT_NE(written.find("\"URL:file://localhost/T:/take.wav\""), std::string::npos);
             // The import adds the saved track to the loaded one, which gives two tracks.
             // import_mode 1 is what the import frame leaves behind.
             ASSERT_EQ(f.open("ImportAES31", f.dir / "again.adl"), CommandResult::done);
             EXPECT_EQ(f.s.host.file_dialogs.back().title, "improt AES31 EDLs");
             EXPECT_EQ(f.s->project.track_count, 2);
             EXPECT_EQ(f.s->project.import_mode, 1);
         }},
        {"OpenTL",
         [](FormatFrames& f) {
             // The event's x.wav is never written, so the clip's audio is offline. That is why
             // this case sets offline_audio.
             f.dir.write("Track Files/Song_Track1",
                         test::tl_track_file("Lead", test::tl_event("one", 48000, 96000, 0, 0, 0, "\\\\Audio\\\\x.wav")));
             // Made beforehand, so the save to Out/Copy.tl has a folder to write into.
             fs::create_directory(f.dir / "Out");
             // One track, whose track file is the one written above, and a marker list with a
             // single marker.
             return f.dir.write("Song.tl", test::tl_list(test::tl_trak("Lead", f.serial, "\\\\Track Files\\\\Song_Track1"),
                                                         "MKLS{ MARK{ MKNB(1) MKPT(100) MKNM(\"m\") } }\r\n"));
         },
         "LoadOpenTL1", std::nullopt, "", "Open OpenTL files", "OpenTL files (*.tl)", "Set options to load EDL",
         {"Load/Import", "OpenTL"}, "Song.tl",
         [](FormatFrames& f) {
             const auto statuses = f.s.host.status_texts(0);
             EXPECT_NE(std::find(statuses.begin(), statuses.end(), "loading OpenTL ..."), statuses.end());
             ASSERT_NE(f.s->project.track_list.head()->clips, nullptr);
         },
         "SaveOpenTL", "Out/Copy.tl", true, "Save as OpenTL EDL", "Set options to save OpenTL EDL",
         [](FormatFrames& f) {
             // The save writes the track file beside the list, in a "Track Files" folder named
             // after the saved list.
             EXPECT_TRUE(fs::is_regular_file(f.dir / "Out" / "Track Files" / "Copy_Track.trk"));
             ASSERT_EQ(f.open("ImportOpenTL", f.dir / "Out" / "Copy.tl"), CommandResult::done);
             EXPECT_EQ(f.s.host.file_dialogs.back().title, "import OpenTL files");
             EXPECT_EQ(f.s.host.last_status(0), "..." + test::on_host(f.s.session, "T:\\Out\\Copy.tl") + " is imported");
             ASSERT_EQ(f.s->project.track_count, 2);
             EXPECT_EQ(test::tl_clips(f.s->project.track_list.head()->next).size(), 1u);
             // Two markers are expected after the load and the import of a list that carries one
             // marker.
             EXPECT_EQ(f.s->project.marker_count, 2);
         }},
        {"Vegas",
         [](FormatFrames& f) {
             // A two-channel take, which is why the loaded track has has_multichannel set to 1.
             f.dir.write("take.wav", test::wav_bytes(2, 48000, 4800));
             // A header and one AUDIO event. Vegas lists carry no rates, so this case answers the
             // rate chooser.
             return f.dir.write("cut.txt", std::string(vegas_header_line) +
                                               "\r\n1; 0;    0.0000;  100.0000; 1.0000; TRUE; FALSE; 0; FALSE; FALSE; "
                                               "AUDIO; \"T:\\take.wav\"; 0;    0.0000;  100.0000;   10.0000;    0.0000;  "
                                               "1.000000; 2; 0; 1; 0; 0; -1; -2; 1; 0.000000; FALSE; 0; 0\r\n");
         },
         "LoadVegasEDL1", Rates{48000, 25}, "Select samplerate and framerate:", "Open Vegas EDLs",
         "Text files (*.txt)", "Set options to load Vegas EDL", {"Load/Import"}, "cut.txt",
         [](FormatFrames& f) {
             EXPECT_EQ(f.s->project.project_name, "cut.txt");
             EXPECT_EQ(f.s->project.track_list.head()->name, "Track 0 AUDIO");
             EXPECT_EQ(f.s->project.track_list.head()->has_multichannel, 1);
         },
         "SaveVegasEDL2", "again.txt", false, "Save as Vegas Text EDL", "Set options to save Vegas EDL",
         [](FormatFrames& f) {
             // The options step reports one track and one online file, which match the single
             // event above.
             EXPECT_EQ(f.s.host.options_requests.back().save_status,
                       "1/1 Tracks selected to save, 1/1 Media Files online. 1 are used (0 MB).");
             // The saved list is byte for byte the list that was loaded.
             EXPECT_EQ(test::read_file_bytes(f.dir / "again.txt"), test::read_file_bytes(f.dir / "cut.txt"));
         }},
        {"Nuendo XML",
         [](FormatFrames& f) {
             using namespace test;
             f.dir.write("take.wav", wav_bytes(1, 48000, 96000));
             return f.dir.write("cut.xml", xml_head() +
                                               xml_clip(100, 10, 11, "take.wav", "T:\\", xml_segment(11, 0, 96000, 0)) +
                                               xml_tracks(xml_track("Dialog", xml_event(5, "0.5", 48000, 0, 100))));
         },
         "NuendoXMLTrackArchive1", std::nullopt, "", "Open Nuendo XML files", "XML files (*.xml)",
         "Set options to load EDL", {}, "cut.xml",
         [](FormatFrames& f) {
             EXPECT_TRUE(f.s.host.messages.empty());
             EXPECT_EQ(f.s->project.media_list.head()->offline, 0);
             EXPECT_EQ(f.s->project.track_list.head()->clips->source_path, "T:\\take.wav");
         },
         "SaveNuendoXMLTrackArchive1", "again.xml", false, "Save as Steinberg XML",
         "Set options to save Steinberg XML Track Archive",
         [](FormatFrames& f) {
             ASSERT_FALSE(f.s.host.messages.empty());
             EXPECT_EQ(f.s.host.messages.back().title, "Steinberg XML");
             EXPECT_EQ(f.s.host.messages.back().text,
                       "Please save in Nuendo or Cubase AND reopen it to correct replaying!");
             EXPECT_EQ(f.s.host.messages.back().icon, Icon::warning);
             const std::string written = test::read_file_bytes(f.dir / "again.xml");
             // An empty complaint means xmllint accepted the written archive.
             EXPECT_EQ(test::xmllint_complaint(written), "");
             EXPECT_NE(written.find("<string name=\"Path\" value=\"T:\\\" wide=\"true\"/>"), std::string::npos);
             // The data of the online file is in the archive.
             EXPECT_NE(written.find("<int name=\"FrameCount\" value=\"96000\"/>"), std::string::npos);
             // The archive this program wrote loads again.
             f.s.host.answers.push_back(button_yes);  // "Load new EDL?"
             ASSERT_EQ(f.open("NuendoXMLTrackArchive1", f.dir / "again.xml"), CommandResult::done);
             EXPECT_EQ(f.s->project.track_list.head()->name, "Dialog");
         }},
    };
    return cases;
}

TEST_P(FormatFrames, LoadAndSaveWithTheirTexts) {
    const RoundTrip& c = GetParam();
    // The case writes its files and returns the list that the load must open.
    const fs::path list = c.write_list(*this);
    ASSERT_EQ(open(c.load, list, c.rates), CommandResult::done);
    // at() makes a missing dialog fail the test instead of reading past the end.
    EXPECT_EQ(s.host.file_dialogs.at(0).title, c.open_title);
    EXPECT_EQ(s.host.file_dialogs.at(0).filters.at(0).caption, c.filter_caption);
    EXPECT_EQ(s.host.options_requests.at(0).caption, c.load_options_caption);
    if (!c.load_pages.empty()) EXPECT_EQ(s.host.options_requests.at(0).pages, c.load_pages);
    if (c.rates) EXPECT_EQ(s.host.rate_requests.at(0).caption, c.rate_caption);
    else EXPECT_TRUE(s.host.rate_requests.empty());  // the list carries its rates
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, "T:\\" + c.list_name) + " is loaded");
    EXPECT_EQ(app.window.caption, "Reelwrangler6 .. " + c.list_name);
    // Each case's list holds one track.
    ASSERT_EQ(s->project.track_count, 1);
    c.after_load(*this);

    // Offline clips are kept only when the save exports all files and not only the used ones. The
    // Yes answers the question about offline files.
    if (c.offline_audio) {
        s->options.opt_export_Only_Used_Files = false;
        s.host.answers.push_back(button_yes);  // "Offline Files in Project!"
    }
    s.host.options_answers.push_back(true);
    s.host.save_files.push_back((dir / c.saved_name).string());
    ASSERT_EQ(run_save_command(app, *find_command(c.save)), CommandResult::done);
    EXPECT_EQ(s.host.file_dialogs.back().title, c.save_title);
    EXPECT_EQ(s.host.options_requests.back().caption, c.save_options_caption);
    // The saved name uses '/' so it works as a host path, and it is turned into a model path:
    // "Out/Copy.tl" becomes "T:\Out\Copy.tl".
    std::string saved = "T:\\" + c.saved_name;
    for (char& ch : saved)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(s.host.last_status(0), "... " + test::on_host(s.session, saved) + " is created ! ");
    c.after_save(*this);
    // No dialog was left unanswered or asked beyond the script.
    EXPECT_TRUE(s.host.unexpected.empty());
}

// Test names must be alphanumeric, so each format's name is stripped: "Nuendo XML" becomes
// "NuendoXML".
INSTANTIATE_TEST_SUITE_P(Formats, FormatFrames, ::testing::ValuesIn(round_trips()),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             std::string name;
                             // The cast keeps isalnum defined for bytes above 127.
                             for (const char* p = info.param.format; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace rw
