// The Audio File Splitter's core: the rows of a mixed folder, sub folders and link loops, splits
// beside the source checked with sox and mediainfo, a second split numbering on, skipped rows,
// files that cannot be split, and breaks while listing and while splitting.

#include "media/splitter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/media_files.hpp"
#include "media/riff_builder.hpp"

namespace rw::test {
namespace {

// m is declared before splitter, so it is constructed first and m.s exists when the splitter is
// built from it; reordering the members would pass an unconstructed session. Every caption the
// view shows is recorded.
class Splitter : public ::testing::Test {
protected:
    Splitter() : splitter(m.s) {
        splitter.view.caption = [this](const std::string& c) { captions.push_back(c); };
    }
    std::vector<std::vector<std::string>> columns() const {
        std::vector<std::vector<std::string>> v;
        for (const auto& r : splitter.rows()) v.push_back(r.columns(m.s.volumes));
        return v;
    }
    // Unlike the other fixture, this returns a string, ready to be compared with row columns and
    // captions.
    std::string host(const std::string& relative) const { return (m.dir / relative).string(); }

    MediaFolder m;
    AudioSplitter splitter;
    std::vector<std::string> captions;
};

// A take whose channels hold different samples, so a channel dealt wrongly shows.
std::string noisy_take(uint16_t channels, uint16_t bits, uint32_t frames, const std::string& names) {
    Bext b;
    b.description = "sSCENE=12A\r\nsTAKE=3\r\n";
    b.time_reference = 172800000;
    // Bytes per frame; the data holds whole frames only, so every take is splittable.
    const size_t block = channels * bits / 8;
    std::string body = fmt_chunk(Fmt{1, channels, 48000, bits}) + bext_chunk(b);
    // An iXML chunk is added only when track names are given.
    if (!names.empty()) body += ixml_chunk(names);
    return riff(body + chunk("data", noise(block * frames, channels)));
}

TEST_F(Splitter, RowsOfAMixedFolder) {
    m.put("Rec\\a_mono.wav", wav_bytes(1, 48000, 24, 1000));
    m.put("Rec\\b_stereo.BWF", wav_bytes(2, 48000, 24, 200000));
    m.put("Rec\\c_notes.txt", "not audio");
    m.put("Rec\\d_stereo.aiff", aiff(comm_chunk(2, 10, 16, 0x0E, 0xBB80) + ssnd_chunk(40)));
    m.put("Rec\\Day2\\e_poly.wav", wav_bytes(4, 48000, 24, 10));
    m.put("Rec\\f_after.wav", wav_bytes(1));

    // With subfolders on, Day2 is listed between d_stereo.aiff and f_after.wav; the text file is
    // not listed, and the AIFF is listed as splittable even though split_to_mono itself refuses
    // AIFF.
    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", true));
    // The folders as this machine names them.
    const std::string rec = host("Rec");
    const std::vector<std::vector<std::string>> expected = {
        {"1", "a_mono.wav", rec, "2 kB", "1", "no splitting"},
        {"2", "b_stereo.BWF", rec, "1 MB", "2", "can split"},
        {"3", "d_stereo.aiff", rec, "0 kB", "2", "can split"},
        {"4", "e_poly.wav", host("Rec/Day2"), "0 kB", "4", "can split"},  // where its folder is met
        {"5", "f_after.wav", rec, "0 kB", "1", "no splitting"},
    };
    EXPECT_EQ(columns(), expected);
    // The caption names the folder by host path without a trailing separator.
    EXPECT_EQ(captions.front(), "Split all files in " + rec);
    // Every listed row starts highlighted, the "no splitting" ones included.
    for (const auto& row : splitter.rows()) EXPECT_TRUE(row.highlighted);

    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", false));
    EXPECT_EQ(splitter.rows().size(), 4u);
    // Without subfolders Day2 is left out and the rows' file indices start again from 1.
    EXPECT_EQ(splitter.rows()[3].record->file_index, 4);  // numbered anew

    // A folder that is not there is said so, and lists nothing.
    EXPECT_FALSE(splitter.list_folder("T:\\Nowhere\\", true));
    EXPECT_TRUE(splitter.rows().empty());
    ASSERT_EQ(m.host.messages.size(), 1u);
    EXPECT_EQ(m.host.messages[0].title, "Attention");
}

TEST_F(Splitter, LinkLoopsAreListedOnce) {
    m.put("Rec\\take.wav", wav_bytes(2));
    m.put("Rec\\Sub\\other.wav", wav_bytes(1));
    // One link leads back to Rec and one to Sub itself; either would revisit folders endlessly if
    // links were followed blindly.
    std::filesystem::create_directory_symlink(m.dir / "Rec", m.dir / "Rec" / "Sub" / "loop");
    std::filesystem::create_directory_symlink(m.dir / "Rec" / "Sub", m.dir / "Rec" / "Sub" / "self");
    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", true));
    std::vector<std::string> files;
    for (const auto& row : splitter.rows()) files.push_back(row.record->file_path);
    EXPECT_EQ(files, (std::vector<std::string>{"T:\\Rec\\Sub\\other.wav", "T:\\Rec\\take.wav"}));
}

TEST_F(Splitter, SplitsBesideTheSourceAndNumbersOnAtASecondSplit) {
    const std::string source = noisy_take(2, 24, 4800, "<BWFXML><TRACK_LIST><TRACK><NAME>Boom</NAME></TRACK>"
                                                       "<TRACK><NAME>Lav1</NAME></TRACK></TRACK_LIST></BWFXML>");
    m.put("Rec\\take5.wav", source);
    m.put("Rec\\mono.wav", noisy_take(1, 24, 10, ""));
    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", true));
    ASSERT_EQ(splitter.rows().size(), 2u);

    auto counts = splitter.split_highlighted();
    EXPECT_EQ(counts.split, 1);
    EXPECT_EQ(counts.failed, 0);
    // Row 0 is mono.wav, which sorts before take5.wav.
    const SplitterRow& take = splitter.rows()[1];
    EXPECT_EQ(take.status, "Splitted. ok.");
    // A split row is unhighlighted, so the second split below needs highlight_all.
    EXPECT_FALSE(take.highlighted);
    // Outputs go beside the source, and since take5.wav itself is taken, the first channel gets
    // #1.
    EXPECT_EQ(take.produced, (std::vector<std::string>{"T:\\Rec\\take5#1.wav", "T:\\Rec\\take5#2.wav"}));
    EXPECT_EQ(splitter.rows()[0].status, "no splitting");  // a mono row is left alone
    EXPECT_EQ(read_file_bytes(host("Rec/take5.wav")), source);
    EXPECT_EQ(captions.back(), "splitting is ready. " + host("Rec"));
    EXPECT_NE(std::find(captions.begin(), captions.end(), "splitting take5.wav"), captions.end());

    // sox reads each output's samples as the source's channel.
    for (int ch = 1; ch <= 2; ++ch) {
        SCOPED_TRACE(ch);
        // "remix n" keeps only channel n; the raw samples' checksums of that and of the mono
        // output must be identical.
        const auto whole = run_command("sox " + shell_quote(host("Rec/take5.wav")) + " -t raw - remix " +
                                       std::to_string(ch) + " | md5sum");
        const auto mono = run_command("sox " + shell_quote(host("Rec/take5#" + std::to_string(ch) + ".wav")) +
                                      " -t raw - | md5sum");
        ASSERT_EQ(whole.code, 0) << whole.out;
        EXPECT_EQ(mono.out, whole.out);
    }
    // mediainfo finds the bext and iXML of an output.
    const auto info = run_command("mediainfo --Output=XML " + shell_quote(host("Rec/take5#2.wav")));
    ASSERT_EQ(info.code, 0) << info.out;
    EXPECT_NE(info.out.find("<bext_Present>Yes</bext_Present>"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("dTRK2=Lav1"), std::string::npos) << info.out;
    // mediainfo reports the originator reference as Producer_Reference, which the split set to the
    // channel's name.
    EXPECT_NE(info.out.find("<Producer_Reference>Lav1</Producer_Reference>"), std::string::npos) << info.out;
    const auto details = run_command("mediainfo --Details=1 " + shell_quote(host("Rec/take5#2.wav")));
    EXPECT_NE(details.out.find("<CHANNEL_INDEX>2</CHANNEL_INDEX>"), std::string::npos) << details.out;
    EXPECT_NE(details.out.find("<NAME>Lav1</NAME>"), std::string::npos) << details.out;

    // The listed record still describes the source: a second split numbers on.
    splitter.highlight_all();
    counts = splitter.split_highlighted();
    EXPECT_EQ(counts.split, 1);
    // The listing still holds the source record, and #1 and #2 are now taken, so numbering moves
    // on to #3 and #4.
    EXPECT_EQ(splitter.rows()[1].produced, (std::vector<std::string>{"T:\\Rec\\take5#3.wav", "T:\\Rec\\take5#4.wav"}));
    // folder_names returns names sorted, which is why '#' (0x23) puts take5#1 before take5.wav
    // (with '.', 0x2E).
    EXPECT_EQ(folder_names(m.dir / "Rec"),
              (std::vector<std::string>{"mono.wav", "take5#1.wav", "take5#2.wav", "take5#3.wav", "take5#4.wav",
                                        "take5.wav"}));
}

TEST_F(Splitter, SkipsRowsThatAreNotHighlightedAndMarksWhatCannotBeSplit) {
    m.put("Rec\\a.wav", noisy_take(2, 16, 100, ""));
    m.put("Rec\\b.aif", aiff(comm_chunk(2, 10, 16, 0x0E, 0xBB80) + ssnd_chunk(40)));
    m.put("Rec\\c.wav", noisy_take(2, 16, 100, ""));
    m.put("Rec\\d.wav", noisy_take(3, 24, 100, ""));
    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", true));
    ASSERT_EQ(splitter.rows().size(), 4u);
    // An unhighlighted row is skipped and keeps its "can split" status.
    splitter.rows()[0].highlighted = false;
    std::filesystem::remove(m.dir / "Rec" / "d.wav");  // gone between listing and splitting

    // b.aif was listed as splittable but fails in split_to_mono, and d.wav is gone, so both count
    // as failed and show "Error".
    const auto counts = splitter.split_highlighted();
    EXPECT_EQ(counts.split, 1);
    EXPECT_EQ(counts.failed, 2);
    std::vector<std::string> statuses;
    for (const auto& r : splitter.rows()) statuses.push_back(r.status);
    EXPECT_EQ(statuses, (std::vector<std::string>{"can split", "Error", "Splitted. ok.", "Error"}));
    // Failed rows leave no output files behind.
    EXPECT_EQ(folder_names(m.dir / "Rec"), (std::vector<std::string>{"a.wav", "b.aif", "c#1.wav", "c#2.wav", "c.wav"}));
}

TEST_F(Splitter, BreaksStopListingAndSplittingCleanly) {
    for (int i = 0; i < 5; ++i) m.put("Rec\\t" + std::to_string(i) + ".wav", noisy_take(2, 24, 48000, ""));
    int events = 0;
    m.host.on_process_events = [&] {
        // The third event pump of the listing requests a break.
        if (++events == 3) m.s.break_requested = true;
    };
    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", true));
    // A break stops listing after two rows, yet list_folder still returns true and keeps the rows
    // found so far.
    EXPECT_EQ(splitter.rows().size(), 2u);
    EXPECT_FALSE(m.s.break_requested);  // cleared for the next command

    m.host.on_process_events = nullptr;
    ASSERT_TRUE(splitter.list_folder("T:\\Rec\\", true));
    ASSERT_EQ(splitter.rows().size(), 5u);
    // The break comes while the second file's samples are dealt out.
    events = 0;
    int splits_started = 0;
    // The hook now counts only the captions of splits starting, replacing the recorder set in the
    // constructor.
    splitter.view.caption = [&](const std::string& c) {
        if (c.rfind("splitting t", 0) == 0) ++splits_started;
    };
    m.host.on_process_events = [&] {
        // Events are counted only after the second split has started; the second such event breaks
        // it.
        if (splits_started == 2 && ++events == 2) m.s.break_requested = true;
    };
    const auto counts = splitter.split_highlighted();
    EXPECT_EQ(counts.split, 1);
    EXPECT_EQ(counts.failed, 0);
    // One split finished and one stopped; the rows after the stop are not attempted, and none of
    // them count as failed.
    EXPECT_EQ(counts.stopped, 1);
    EXPECT_FALSE(m.s.break_requested);
    // The stopped row keeps its status and highlight, so it can be split again.
    EXPECT_EQ(splitter.rows()[1].status, "can split");
    EXPECT_TRUE(splitter.rows()[1].highlighted);
    std::vector<std::string> expected{"t0#1.wav", "t0#2.wav"};
    for (int i = 0; i < 5; ++i) expected.push_back("t" + std::to_string(i) + ".wav");
    // Sorted to match folder_names, which returns names in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_names(m.dir / "Rec"), expected);  // no partial output of t1 is left
}

TEST_F(Splitter, BrowseAsksForTheFolderWhereItLastWas) {
    m.put("Rec\\a.wav", wav_bytes(2));
    m.s.options.opt_source_path = "T:\\Rec\\";
    // Answers to the folder chooser are taken in order; nullopt stands for a cancelled chooser,
    // which makes browse return false.
    m.host.folders.push_back(std::nullopt);
    EXPECT_FALSE(splitter.browse(true));
    m.host.folders.push_back(host("Rec"));
    EXPECT_TRUE(splitter.browse(true));
    EXPECT_EQ(splitter.splitter_folder, "T:\\Rec\\");
    EXPECT_EQ(splitter.rows().size(), 1u);
    m.put("Other\\x.wav", wav_bytes(1));
    // The source path changes, but the third chooser still opens where the last listing was; being
    // cancelled, it leaves the folder and its rows unchanged.
    m.s.options.opt_source_path = "T:\\Other\\";
    m.host.folders.push_back(std::nullopt);
    splitter.browse(true);
    ASSERT_EQ(m.host.folder_requests.size(), 3u);
    for (const auto& r : m.host.folder_requests) EXPECT_EQ(r.prompt, "Select an audio folder:");
    // The first chooser starts at the source path, the later ones where the last listing was.
    EXPECT_EQ(m.host.folder_requests[0].start_folder, host("Rec"));
    EXPECT_EQ(m.host.folder_requests[2].start_folder, host("Rec"));
    EXPECT_EQ(splitter.splitter_folder, "T:\\Rec\\");
}

}  // namespace
}  // namespace rw::test
