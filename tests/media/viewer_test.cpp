// The BWF Viewer's core: the rows and their IDs, unreadable files, Save and F5 through the Host,
// and F8 writing only the 32 OriginatorReference bytes of mono files.

#include "media/viewer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/media_files.hpp"
#include "media/riff_builder.hpp"

namespace rw::test {
namespace {

// The fixture is a MediaFolder and a BwfViewer on its session. host() turns a relative path into
// the real path under the test directory, for the Host's dialogs and status texts.
class Viewer : public ::testing::Test {
protected:
    // m is declared before viewer, so it is built first. viewer(m.s) depends on that order.
    Viewer() : viewer(m.s) { m.s.project.project_frame_rate = 25; }
    std::string host(const std::string& relative) const { return (m.dir / relative).string(); }

    MediaFolder m;
    BwfViewer viewer;
};

// The time reference is 1 h and 3 frames at 48000 Hz and 25 fps (1920 samples per frame). The Tape
// value "T 01" appears in the row as "T_01".
Bext take_bext(const std::string& reference = "REF01") {
    Bext b;
    b.description = "sSCENE=12A\r\nsTAKE=3\r\nsTAPE=T 01\r\nsTRK1=Boom\r\n";
    b.originator_reference = reference;
    b.time_reference = 172800000 + 1920 * 3;
    b.coding_history = "A=PCM,F=48000";
    return b;
}

TEST_F(Viewer, RowsShowEveryColumn) {
    m.put("Rec\\take5.wav", bwf(take_bext(), Fmt{1, 1, 48000, 24}, 480000 * 3));
    m.put("Rec\\take6.aif", aiff(comm_chunk(2, 10, 16, 0x0E, 0xBB80) + ssnd_chunk(40)));
    m.put("Rec\\readme.txt", "x");
    // A link to nothing is listed, and cannot be read.
    std::filesystem::create_symlink(m.dir / "gone.wav", m.dir / "Rec" / "vanished.wav");

    ASSERT_TRUE(viewer.list_folder("T:\\Rec\\", true));
    const auto rows = viewer.rows();
    ASSERT_EQ(rows.size(), 3u);
    // The 25 columns follow the CSV header's order. The size 1440668 bytes shows as "1 MB" and
    // again as the last column.
    const ViewerRow wav{"1",          "take5.wav", "T:\\Rec\\",   "1 MB",     "WAV",        "1",     "48000",
                        "24",         "00:00:10:00", "01:00:00:03", "2024-05-06", "07:08:09", "",      "12A",
                        "3",          "T_01",      "",            "",         "Recorder",   "REF01", "Boom~",
                        "",           "A=PCM,F=48000", "",        "1440668"};
    EXPECT_EQ(rows[0], wav);
    EXPECT_EQ(rows[1][4], "AIF");
    EXPECT_EQ(rows[1][5], "2");
    EXPECT_EQ(rows[2][1], "vanished.wav");
    EXPECT_EQ(rows[2][4], "Access denieded!");
    EXPECT_EQ(rows[2][3], "0 kB");
    // The total counts take5.wav (1440668) and take6.aif (94). readme.txt gives no row, and the
    // broken link adds 0.
    EXPECT_EQ(viewer.viewer_size_bytes, 1440668 + 94);
    EXPECT_EQ(viewer.size_label(), "complete Media size: 1 MB");

    const auto& captions = viewer_column_captions();
    // The captions keep these spellings, which differ from the CSV header's "Length" and "Sequoia
    // Take".
    EXPECT_EQ(captions[8], "Lenght");
    EXPECT_EQ(captions[23], "Sequioa Take ID");
}

// With 120 rows the count has three digits, so every ID is zero-padded to three: 1 → "001", 120 →
// "120".
TEST_F(Viewer, IdsArePaddedToTheDigitsOfTheCount) {
    // Named so that the listing order is the number order.
    for (int i = 1000; i < 1120; ++i) m.put("Many\\f" + std::to_string(i) + ".wav", wav_bytes(1, 48000, 16, 1));
    ASSERT_TRUE(viewer.list_folder("T:\\Many\\", false));
    const auto rows = viewer.rows();
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows[0][0], "001");
    EXPECT_EQ(rows[9][0], "010");
    EXPECT_EQ(rows[119][0], "120");
}

TEST_F(Viewer, SaveAndReadBackThroughTheDialogs) {
    m.put("Day1\\a.wav", bwf(take_bext(), Fmt{1, 1, 48000, 24}, 1920 * 3));
    m.put("Day1\\b.wav", bwf(take_bext("REF02"), Fmt{1, 2, 48000, 24}, 1920 * 6));
    ASSERT_TRUE(viewer.list_folder("T:\\Day1\\", true));
    const auto listed = viewer.rows();

    // The queued path answers the save dialog. The viewer hands back the model path T:\Day1\... .
    m.host.save_files.push_back(host("Day1/Day1_FileList.csv"));
    const auto saved = viewer.save_csv();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, "T:\\Day1\\Day1_FileList.csv");
    ASSERT_EQ(m.host.file_dialogs.size(), 1u);
    const FileDialog& d = m.host.file_dialogs[0];
    EXPECT_EQ(d.title, "Save as CSV file");
    EXPECT_EQ(d.file_name, "Day1_FileList.csv");
    ASSERT_EQ(d.filters.size(), 3u);
    EXPECT_EQ(d.filters[0].caption, "CSV file (*.csv)");
    // The status texts name the host path, not the model path.
    EXPECT_EQ(m.host.status_texts(0), (std::vector<std::string>{"creating CSV file ...",
                                                                "... " + (m.dir / "Day1/Day1_FileList.csv").string() + " is created ! "}));

    // F5 in a fresh window.
    BwfViewer again(m.s);
    again.viewer_csv_import = true;
    m.host.open_files.push_back({host("Day1/Day1_FileList.csv")});
    ASSERT_TRUE(again.browse(true));
    EXPECT_EQ(m.host.file_dialogs.back().title, "Open csv file");
    EXPECT_EQ(m.host.file_dialogs.back().filters[0].caption, "csv files (*.csv)");
    EXPECT_EQ(again.viewer_folder, "T:\\Day1\\");
    EXPECT_EQ(again.rows(), listed);
    EXPECT_EQ(again.size_label(), viewer.size_label());
    EXPECT_EQ(m.s.project.save_file_name, "T:\\Day1\\Day1_FileList.csv");

    // Cancel reads nothing and keeps the list empty.
    m.host.open_files.push_back({});
    EXPECT_FALSE(again.browse(true));
    EXPECT_TRUE(again.rows().empty());
}

TEST_F(Viewer, ChannelNamesGoIntoTheReferenceOfMonoFilesOnly) {
    struct File {
        const char* name;
        std::string bytes;
        bool changed;
    };
    Bext no_name = take_bext();
    no_name.description = "sSCENE=1\r\n";
    // Files that name their channel in iXML only.
    const std::string named = ixml_chunk("<BWFXML><TRACK_LIST><TRACK><NAME>Boom</NAME></TRACK></TRACK_LIST></BWFXML>");
    // The 300-byte bext cannot reach the end of OriginatorReference at 256 + 32 + 32 = 320 bytes.
    const std::string short_bext =
        riff(fmt_chunk(Fmt{1, 1, 48000, 24}) + named + chunk("bext", std::string(300, 'x')) + data_chunk(30));
    const std::vector<File> files = {
        {"mono.wav", bwf(take_bext(), Fmt{1, 1, 48000, 24}, 30), true},
        {"stereo.wav", bwf(take_bext(), Fmt{1, 2, 48000, 24}, 60), false},
        {"no_bext.wav", riff(fmt_chunk(Fmt{1, 1, 48000, 24}) + named + data_chunk(30)), false},
        {"short_bext.wav", short_bext, false},
        {"no_name.wav", bwf(no_name, Fmt{1, 1, 48000, 24}, 30), false},
    };
    for (const auto& f : files) m.put(std::string("F8\\") + f.name, f.bytes);
    ASSERT_TRUE(viewer.list_folder("T:\\F8\\", true));

    // No leaves every file as it was.
    m.host.answers.push_back(button_no);
    EXPECT_FALSE(viewer.write_channel_names(true).asked_yes);
    for (const auto& f : files) EXPECT_EQ(read_file_bytes(m.dir / "F8" / f.name), f.bytes) << f.name;

    m.host.answers.push_back(button_yes);
    // After Yes, only mono.wav is written. The counts are one written, one skipped, and two failed
    // (no_bext and short_bext), each failure with its reason in the same order.
    const auto counts = viewer.write_channel_names(true);
    EXPECT_TRUE(counts.asked_yes);
    EXPECT_EQ(counts.written, 1);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(counts.failed, (std::vector<std::string>{"T:\\F8\\no_bext.wav", "T:\\F8\\short_bext.wav"}));
    // The question is the second-to-last message, and the note that editing is done is the last.
    const MessageBox& ask = m.host.messages[m.host.messages.size() - 2];
    EXPECT_EQ(ask.title, "BWF Meta Data");
    EXPECT_EQ(ask.text, "Edit BWF Originator with Channel Names?\r\n");
    EXPECT_EQ(ask.icon, Icon::warning);
    EXPECT_EQ(m.host.messages.back().text, "Ready BWF data editing");
    const auto statuses = m.host.status_texts(0);
    // Each failure says why.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        "Error in " + host("F8/no_bext.wav") + ": not a RIFF/WAVE file with a fmt and a bext chunk"),
              statuses.end());
    EXPECT_EQ(counts.reasons, (std::vector<std::string>{"not a RIFF/WAVE file with a fmt and a bext chunk",
                                                        "its bext chunk is too short to hold the OriginatorReference"}));

    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string now = read_file_bytes(m.dir / "F8" / f.name);
        if (!f.changed) {
            EXPECT_EQ(now, f.bytes);
            continue;
        }
        // Only the 32 bytes of OriginatorReference differ: fmt (8 + 16) and the bext header
        // come first, then Description (256) and Originator (32).
        const size_t at = 12 + 24 + 8 + 288;
        ASSERT_EQ(now.size(), f.bytes.size());
        EXPECT_EQ(now.substr(0, at), f.bytes.substr(0, at));
        // field("Boom", 32) is the name padded to the fixed 32-byte width.
        EXPECT_EQ(now.substr(at, 32), field("Boom", 32));
        EXPECT_EQ(now.substr(at + 32), f.bytes.substr(at + 32));
    }
    // The list was read again and shows the new reference.
    EXPECT_EQ(viewer.rows()[0][1], "mono.wav");
    EXPECT_EQ(viewer.rows()[0][19], "Boom");
}

// The third event sets viewer_closed. The listing stops with three of the six files and still
// returns true.
TEST_F(Viewer, ClosingStopsAListing) {
    for (int i = 0; i < 6; ++i) m.put("Rec\\t" + std::to_string(i) + ".wav", wav_bytes(1));
    int events = 0;
    m.host.on_process_events = [&] {
        if (++events == 3) viewer.viewer_closed = true;
    };
    ASSERT_TRUE(viewer.list_folder("T:\\Rec\\", true));
    EXPECT_EQ(viewer.rows().size(), 3u);
}

}  // namespace
}  // namespace rw::test
