// reelwrangler-cli conform on a generated recording day: the rows and Apply's tracks on stdout,
// the conformed list saved and read back, the Viewer CSV as the source of candidates, and the
// refusals of bad arguments.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "conform/recording_day.hpp"
#include "media/header_reader.hpp"
#include "media/viewer_csv.hpp"
#include "model/session.hpp"
#include "platform/file_ops.hpp"
#include "support/cli_runner.hpp"

namespace rw {
namespace {

using Strings = std::vector<std::string>;

class CliConform : public ::testing::Test {
protected:
    test::CliOutput conform(const std::string& args) {
        return test::run_cli(day.dir, "conform " + day.list.string() + " --rate 48000 --fps 25 " + args);
    }
    std::string err() const { return test::read_file_bytes(day.dir / "stderr.txt"); }

    // The saved list read back: per track "name: file rec_in-rec_out ...".
    Strings saved_tracks(const std::string& list) {
        auto r = test::run_cli(day.dir, "info " + list + " --rate 48000 --fps 25 --json");
        EXPECT_EQ(r.code, 0) << err();
        const auto j = nlohmann::json::parse(r.out);
        std::map<int64_t, std::string> files;
        for (const auto& m : j["media"]) files[m["file_index"].get<int64_t>()] = m["file_path"].get<std::string>();
        Strings out;
        for (const auto& t : j["tracks"]) {
            std::string line = t["name"].get<std::string>() + ":";
            for (const auto& c : t["clips"]) {
                const std::string path = files[c["source_index"].get<int64_t>()];
                line += " " + path.substr(path.find_last_of('\\') + 1) + " " + std::to_string(c["rec_in"].get<int64_t>()) +
                        "-" + std::to_string(c["rec_out"].get<int64_t>());
            }
            out.push_back(line);
        }
        return out;
    }

    test::RecordingDay day{2000};  // with 2 000 unrelated files beside the takes
};

TEST_F(CliConform, FolderOfRecordingsGivesBoomAndLavTracks) {
    const std::string out = (day.dir / "conformed.adl").string();
    // Without automatic fades the saved cuts are the list's to the sample.
    auto r = conform("--media " + day.rec.string() + " --set RECON_USE_MONOFILES=1 --set autofade=0 --to aes31 -o " + out);
    ASSERT_EQ(r.code, 0) << err();
    const std::string rec = day.z_path("Rec");
    EXPECT_EQ(r.out,
              "Current EDL audio files;locate in;Tracks;Takes;files in folder\n"
              "T12_Mix.wav;" + rec + ";2;1;2\n"
              "  take T12: Boom=" + rec + "\\T12_Boom.wav Lav=" + rec + "\\T12_Lav.wav\n"
              "T13_Mix.wav;" + rec + ";2;1;2\n"
              "  take T13: Boom=" + rec + "\\T13_Boom.wav Lav=" + rec + "\\T13_Lav.wav\n"
              "Apply: 2 conformed tracks\n"
              "  2 Track 1 A1#Boom: 3 clips\n"
              "  3 Track 1 A2#Lav: 3 clips\n"
              "  clips re-pointed: 6\n" +
                  out + "\n");
    // The editor's mixes are not on the disk, so the source track is written without its clips;
    // the conformed tracks play the recorder's files from the sample of the cut.
    EXPECT_EQ(saved_tracks(out), (Strings{"Track 1 A:", "Track 1 A1#Boom: T12_Boom.wav 48000-192000 T12_Boom.wav 307200-384000 "
                                          "T13_Boom.wav 96000-192000",
                                          "Track 1 A2#Lav: T12_Lav.wav 48000-192000 T12_Lav.wav 307200-384000 "
                                          "T13_Lav.wav 96000-192000"}))
        << test::read_file_bytes(out);
}

// The dialog's options come from the settings file; --preset and --set come on top.
TEST_F(CliConform, OptionsFromTheSettingsFile) {
    day.dir.write("settings.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\software\\mirabeat\\Reelwrangler\\6]\r\n"
                                  "\"conform_options\"=\"RECON_USE_MONOFILES=1;SPLITSIGN_MEDIA=_\"\r\n");
    auto r = conform("--media " + day.rec.string() + " --to aes31 -o " + (day.dir / "a.adl").string());
    ASSERT_EQ(r.code, 0) << err();
    EXPECT_NE(r.out.find("Apply: 2 conformed tracks\n"), std::string::npos) << r.out;  // no polyphonic file
    r = conform("--media " + day.rec.string() + " --set RECON_USE_MONOFILES=0 --to aes31 -o " +
                (day.dir / "b.adl").string());
    ASSERT_EQ(r.code, 0) << err();
    EXPECT_NE(r.out.find("Apply: 3 conformed tracks\n  2 Track 1 A1#0: 2 clips\n"), std::string::npos) << r.out;
    // Preset 0 matches the tape names, which are no file's take: nothing is found.
    // (The mix's own files are offline here, so the list holds no clip: --allow-empty accepts that.)
    r = conform("--media " + day.rec.string() + " --preset 0 --allow-empty --to aes31 -o " + (day.dir / "c.adl").string());
    ASSERT_EQ(r.code, 0) << err();
    EXPECT_NE(r.out.find("T12_Mix.wav;" + day.z_path("Rec") + ";0;0;0\n"), std::string::npos) << r.out;
}

TEST_F(CliConform, ViewerCsvListInsteadOfTheFolder) {
    // The Viewer's list of the recorder's folder, as the Viewer saves it.
    test::TestSession ts;
    Session& s = ts.session;
    s.volumes.build_volume_table("");
    RecordList<audioliste> records;
    int64_t size = 0;
    for (const char* name : {"T12_Boom.wav", "T12_Lav.wav", "T13_Boom.wav", "T13_Lav.wav", "Poly\\T12_Poly.wav"}) {
        audioliste r;
        r.file_path = day.z_path("Rec") + "\\" + name;
        read_media_header(s, r.file_path, r);
        size += r.file_size;
        records.append(std::move(r));
    }
    const auto csv = day.dir.write("rec.csv", viewer_csv_text(s, records, day.z_path("Rec") + "\\", size));

    const std::string out = (day.dir / "from_csv.edl").string();
    auto r = conform("--csv " + csv.string() + " --set RECON_USE_MONOFILES=1 --to samplitude -o " + out);
    ASSERT_EQ(r.code, 0) << err();
    EXPECT_NE(r.out.find("Apply: 2 conformed tracks\n"), std::string::npos) << r.out;
    EXPECT_EQ(saved_tracks(out).size(), 3u);

    // A list from another program version: no header line the reader knows, so no candidates.
    const auto other = day.dir.write("other.csv", "BWF list 2.0\r\nname,tc\r\nT12_Boom.wav,01:00:00:00\r\n");
    const std::string out2 = (day.dir / "other.edl").string();
    r = conform("--csv " + other.string() + " --allow-empty --to samplitude -o " + out2);
    ASSERT_EQ(r.code, 0) << err();
    EXPECT_NE(r.out.find("T12_Mix.wav;;0;0;0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Apply: 0 conformed tracks\n"), std::string::npos) << r.out;
}

TEST_F(CliConform, BadArgumentsAreRefused) {
    struct Case {
        const char* name;
        std::string args;
        int code;
        const char* message;
    };
    const std::string out = " --to samplitude -o " + (day.dir / "x.edl").string();
    const Case cases[] = {
        {"neither_folder_nor_list", out, 2, "conform takes exactly one of --media and --csv"},
        {"bad_conform_value", "--media " + day.rec.string() + " --set RECON_TC=perhaps" + out, 2,
         "--set RECON_TC=perhaps: RECON_TC takes 1 or 0, not \"perhaps\""},
        {"unknown_setting", "--media " + day.rec.string() + " --set NoSuchThing=1" + out, 2, "NoSuchThing"},
        {"track_number", "--media " + day.rec.string() + " --tracks 7" + out, 2,
         "--tracks 7: the project has 1 tracks"},
        {"missing_folder", "--media " + (day.dir / "nowhere").string() + out, 1, "could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = conform(c.args);
        EXPECT_EQ(r.code, c.code) << err();
        EXPECT_NE(err().find(c.message), std::string::npos) << err();
        EXPECT_FALSE(std::filesystem::exists(day.dir / "x.edl"));
    }
}

}  // namespace
}  // namespace rw
