// reelwrangler-cli split and bwf, run as the installed program on folders built in the test:
// their lines, JSON and CSV, exit codes, refused inputs, F8's edit and Ctrl+C during a split.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/riff_builder.hpp"
#include "support/cli_runner.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

// Builds a WAV take in memory: a format chunk, an iXML track list with one TRACK per
// comma-separated name, a bext chunk whose description carries scene and take, and noise data.
// With the defaults and two channels the data is 2 * 24 / 8 * 480 = 2880 bytes. The size is
// computed in size_t so long takes stay exact.
std::string take(uint16_t channels, const std::string& names = "", uint16_t bits = 24, size_t frames = 480) {
    std::string xml = "<BWFXML><TRACK_LIST>";
    size_t from = 0;
    while (from < names.size()) {
        const size_t comma = names.find(',', from);
        // For the last name, comma is npos, and substr with a count past the end takes the rest.
        // So "Boom,Lav1" gives Boom, then Lav1, and an empty names string gives an empty track
        // list.
        xml += "<TRACK><NAME>" + names.substr(from, comma - from) + "</NAME></TRACK>";
        from = comma == std::string::npos ? names.size() : comma + 1;
    }
    Bext b;
    b.description = "sSCENE=12A\r\nsTAKE=3\r\n";
    return riff(fmt_chunk(Fmt{1, channels, 48000, bits}) + ixml_chunk(xml + "</TRACK_LIST></BWFXML>") + bext_chunk(b) +
                chunk("data", noise(static_cast<size_t>(channels) * bits / 8 * frames, channels)));
}

class MediaToolsCli : public ::testing::Test {
protected:
    // Every test starts from the same folder: a mono WAV and a stereo WAV with track names, an
    // AIFF the split cannot handle, a text file that is not media, and a four-channel WAV without
    // names in a subfolder.
    MediaToolsCli() {
        dir.write("Rec/a_mono.wav", take(1, "Boom"));
        dir.write("Rec/b_stereo.wav", take(2, "Boom,Lav1"));
        dir.write("Rec/c.aif", aiff(comm_chunk(2, 10, 16, 0x0E, 0xBB80) + ssnd_chunk(40)));
        dir.write("Rec/notes.txt", "x");
        dir.write("Rec/Day2/d_poly.wav", take(4));
    }
    std::string rec() const { return (dir / "Rec").string(); }
    // Runs the installed program against the temporary folder and returns its exit code, stdout
    // and stderr.
    CliOutput cli(const std::string& args) { return run_cli(dir, args); }

    // Members are built before the constructor body runs, so dir exists when the constructor
    // writes the files.
    TempDir dir;
};

TEST_F(MediaToolsCli, SplitPrintsOneLinePerFileAndNumbersOn) {
    auto r = cli("split " + shell_quote(rec()));
    EXPECT_EQ(r.code, 1) << r.err;  // the AIFF file cannot be split
    const std::string R = rec();
    // The status column is padded to 15 characters: "no splitting" plus three spaces, "Splitted.
    // ok." plus two, "Error" plus ten. Mono files are left as they are, notes.txt gets no line,
    // and the file in Day2 comes after the folder's own files.
    EXPECT_EQ(r.out, "no splitting   " + R + "/a_mono.wav\n" +
                         "Splitted. ok.  " + R + "/b_stereo.wav -> b_stereo#1.wav b_stereo#2.wav\n" +
                         "Error          " + R + "/c.aif\n" +
                         "Splitted. ok.  " + R + "/Day2/d_poly.wav -> d_poly#1.wav d_poly#2.wav d_poly#3.wav d_poly#4.wav\n");
    EXPECT_NE(r.err.find("c.aif"), std::string::npos) << r.err;

    // The Python check compares the stereo source with its two mono outputs.
    const auto check = run_python(python_check_split, {R + "/b_stereo.wav", R + "/b_stereo#1.wav", R + "/b_stereo#2.wav"});
    EXPECT_EQ(check.code, 0) << check.out;

    // A second split of the file numbers on; JSON names every output.
    r = cli("split --json " + shell_quote(R + "/b_stereo.wav"));
    EXPECT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0]["status"], "Splitted. ok.");
    EXPECT_EQ(j[0]["channels"], 2);
    // b_stereo#1 and #2 exist from the first split, so this run writes #3 and #4.
    EXPECT_EQ(j[0]["outputs"], nlohmann::json::array({R + "/b_stereo#3.wav", R + "/b_stereo#4.wav"}));
}

TEST_F(MediaToolsCli, SplitOptionsAndRefusedPaths) {
    auto r = cli("split --no-recursive --bits 16 --json " + shell_quote(rec()));
    const auto j = nlohmann::json::parse(r.out);
    // With --no-recursive only a_mono, b_stereo and c.aif are listed; notes.txt is not counted.
    ASSERT_EQ(j.size(), 3u);  // no Day2
    // sox reports the bit depth of an output written with --bits 16, though the source is 24-bit.
    const auto info = run_command("sox --i -b " + shell_quote(rec() + "/b_stereo#1.wav"));
    EXPECT_EQ(info.out, "16\n");

    struct Case {
        const char* name;
        std::string args;
        int code;
        std::string err_part;
    };
    // Usage errors (bad option values, a missing PATH, conflicting or bad bwf options) exit with
    // 2, and paths or files that do not exist exit with 1. Each case also checks that stderr names
    // the problem.
    const Case cases[] = {
        {"missing_path", "split " + shell_quote((dir / "nothing").string()), 1, "no such file or folder"},
        {"bad_bits", "split --bits 20 " + shell_quote(rec()), 2, "--bits"},
        {"no_path", "split", 2, "PATH"},
        {"bwf_two_modes", "bwf " + shell_quote(rec()) + " --read-csv x.csv", 2, "exactly one of"},
        {"bwf_bad_separator", "bwf --separator '|' " + shell_quote(rec()), 2, "--separator"},
        {"bwf_missing_folder", "bwf " + shell_quote((dir / "nothing").string()), 1, "no such folder"},
        {"bwf_missing_csv", "bwf --read-csv " + shell_quote((dir / "nothing.csv").string()), 1, "cannot read"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure with the case name.
        SCOPED_TRACE(c.name);
        r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    }
}

// A file the split cannot read, or whose header gives no sample rate, is an error with its
// reason: never "no splitting" with success, never mono files of rate 0.
TEST_F(MediaToolsCli, SplitOfAFileItCannotReadIsAnError) {
    const fs::path bad = dir / "Bad";
    // The third Fmt value, 48000 in take(), is 0 here, so the header gives no sample rate.
    dir.write("Bad/zero_rate.wav", riff(fmt_chunk(Fmt{1, 2, 0, 16}) + chunk("data", noise(2 * 2 * 480, 2))));
    // A symlink to a file that does not exist, so opening it fails with not found.
    fs::create_symlink(dir / "nowhere.wav", bad / "gone.wav");
    auto r = cli("split " + shell_quote(bad.string()));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "Error          " + (bad / "gone.wav").string() + "\n" + "Error          " +
                         (bad / "zero_rate.wav").string() + "\n");
    EXPECT_NE(r.err.find("cannot open " + (bad / "gone.wav").string() + ": not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("zero_rate.wav: its header gives no sample rate"), std::string::npos) << r.err;
    // Only the two inputs remain, so neither failure leaves output files behind.
    EXPECT_EQ(folder_names(bad), (std::vector<std::string>{"gone.wav", "zero_rate.wav"}));

    // Given on its own, a pipe is refused the same way, without waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    // A FIFO opened for reading normally waits for a writer. This run ends only because the pipe
    // is refused by its file type.
    r = cli("split " + shell_quote((dir / "pipe.wav").string()));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "Error          " + (dir / "pipe.wav").string() + "\n");
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

TEST_F(MediaToolsCli, BwfListsAsTableJsonAndCsvAndReadsTheCsvBack) {
    auto r = cli("bwf " + shell_quote(rec()));
    ASSERT_EQ(r.code, 0) << r.err;
    // The table: the columns that hold anything, the file relative to the folder.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')).substr(0, 44), "ID  File             Size  Typ  Channels  Sa");
    // The file is shown relative to the folder with a backslash separator and numbered 4, as the
    // fourth media file.
    EXPECT_NE(r.out.find("4   Day2\\d_poly.wav"), std::string::npos) << r.out;
    // The takes are small, so the summed size rounds to 0 MB.
    EXPECT_NE(r.out.find("complete Media size: 0 MB\n"), std::string::npos);

    r = cli("bwf --json " + shell_quote(rec()));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto listed = nlohmann::json::parse(r.out);
    // There are four entries, the three WAVs and the AIFF; notes.txt is not one of them.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1]["File"], "b_stereo.wav");
    EXPECT_EQ(listed[1]["Channels"], 2);
    // Each track name is followed by a tilde, the last one included.
    EXPECT_EQ(listed[1]["Tracks"], "Boom~Lav1~");
    // 480 frames at 48000 per second last a hundredth of a second, which is under one frame, so
    // the length reads all zero.
    EXPECT_EQ(listed[1]["Lenght"], "00:00:00:00");
    EXPECT_EQ(listed[2]["Typ"], "AIF");
    // host_path is the full path, unlike File.
    EXPECT_EQ(listed[1]["host_path"], rec() + "/b_stereo.wav");

    const std::string csv = (dir / "list.csv").string();
    r = cli("bwf --csv " + shell_quote(csv) + " " + shell_quote(rec()));
    ASSERT_EQ(r.code, 0) << r.err;
    // With --csv the list goes to the file and nothing goes to stdout.
    EXPECT_EQ(r.out, "");
    r = cli("bwf --read-csv " + shell_quote(csv) + " --json");
    ASSERT_EQ(r.code, 0) << r.err;
    // Reading the CSV back gives the same JSON as listing the folder, so every field survives the
    // round trip.
    EXPECT_EQ(nlohmann::json::parse(r.out), listed);

    // An existing file is not replaced without --force.
    r = cli("bwf --csv " + shell_quote(csv) + " " + shell_quote(rec()));
    // The file exists from the run above, so without --force the run fails and names the option.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--force"), std::string::npos);

    // A list saved with another separator is read back with the separator of its header.
    for (const char* separator : {",", "#"}) {
        SCOPED_TRACE(separator);
        r = cli("bwf --force --separator " + shell_quote(separator) + " --csv " + shell_quote(csv) + " " + shell_quote(rec()));
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string s(separator);
        // The header row starts with ID, File, Path and Size, joined by the chosen separator.
        EXPECT_NE(read_file_bytes(csv).find("ID" + s + "File" + s + "Path" + s + "Size" + s), std::string::npos);
        r = cli("bwf --read-csv " + shell_quote(csv) + " --json");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out), listed);
    }
}

TEST_F(MediaToolsCli, ChannelNamesAreWrittenOnlyWhenConfirmedAndOnlyIntoMonoFiles) {
    // Both files are read before anything runs, so any change can be detected.
    const std::string mono_before = read_file_bytes(dir / "Rec/a_mono.wav");
    const std::string stereo_before = read_file_bytes(dir / "Rec/b_stereo.wav");
    auto r = cli("bwf --write-channel-names " + shell_quote(rec()));
    // Without --yes the program only asks the question on stderr, exits with 1 and leaves the
    // files as they were.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Edit BWF Originator with Channel Names?"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("give --yes"), std::string::npos) << r.err;
    EXPECT_EQ(read_file_bytes(dir / "Rec/a_mono.wav"), mono_before);

    r = cli("bwf --write-channel-names " + shell_quote(rec()) + " --yes");
    EXPECT_EQ(r.code, 0) << r.err;
    // Only a_mono counts; every other WAV in the folder has more than one channel.
    EXPECT_EQ(r.out, "channel names written: 1, mono files without a channel name: 0, failed: 0\n");
    const std::string mono_after = read_file_bytes(dir / "Rec/a_mono.wav");
    // The size is unchanged, so the name is written in place without changing the chunk layout.
    ASSERT_EQ(mono_after.size(), mono_before.size());
    size_t first = 0, last = 0;
    for (size_t i = 0; i < mono_after.size(); ++i)
        if (mono_after[i] != mono_before[i]) {
            // first stays 0 until a difference is found. 0 can serve as unset because byte 0 is
            // part of the RIFF id.
            if (!first) first = i;
            last = i;
        }
    const auto chunks = riff_chunks(mono_after);
    ASSERT_NE(find_chunk(chunks, "bext"), nullptr);
    // The bext body is located by searching the file for its bytes, which gives its offset in the
    // file.
    const size_t bext_body = mono_after.find(find_chunk(chunks, "bext")->body);
    // Every changed byte must lie within the 32 bytes at offset 288 of the bext body, and those
    // bytes must equal field("Boom", 32).
    EXPECT_GE(first, bext_body + 288);
    EXPECT_LT(last, bext_body + 288 + 32);
    EXPECT_EQ(find_chunk(chunks, "bext")->body.substr(288, 32), field("Boom", 32));
    // The stereo file must be left untouched.
    EXPECT_EQ(read_file_bytes(dir / "Rec/b_stereo.wav"), stereo_before);
}

TEST_F(MediaToolsCli, CtrlCDuringASplitLeavesNoPartialOutput) {
    // Large enough that the split is still running when the interrupt comes.
    const fs::path big = dir / "Big";
    // Six channels of 24-bit noise for 48000 * 60 frames: 6 * 3 * 2,880,000 = 51,840,000 data
    // bytes.
    dir.write("Big/long.wav", take(6, "", 24, 48000 * 60));
    // The shell starts the split in the background with stderr sent to a file. It polls every 5
    // ms, up to 4000 times (about 20 seconds), until Big holds more than the source, meaning the
    // first output has appeared. It then sends SIGINT, waits, and prints the exit status.
    const std::string script = "RW_SETTINGS=" + shell_quote((dir / "settings.reg").string()) + " " + shell_quote(RW_CLI_PATH) +
                               " split " + shell_quote(big.string()) + " >/dev/null 2>" +
                               shell_quote((dir / "stderr.txt").string()) +
                               " & pid=$!; for i in $(seq 1 4000); do [ $(ls -A " + shell_quote(big.string()) +
                               " | wc -l) -gt 1 ] && break; sleep 0.005; done; kill -INT $pid; wait $pid; echo $?";
    const auto r = run_command(script);
    const std::string said = read_file_bytes(dir / "stderr.txt");
    // On a loaded machine the interrupt may come only after the last mono file was written, or even
    // after the program ended: then the split is whole and says so; otherwise nothing of it stays.
    if (r.out == "0\n" || said.find("the files split before it stay") != std::string::npos) {
        // Seven entries: the source and its six mono files.
        EXPECT_EQ(folder_names(big).size(), 7u) << said;
    } else {
        // 130 is 128 plus 2, the number of SIGINT, the usual status for an interrupt.
        EXPECT_EQ(r.out, "130\n") << said;
        // Only the source is left.
        EXPECT_EQ(folder_names(big), (std::vector<std::string>{"long.wav"}));
        EXPECT_NE(said.find("stopped (Ctrl+C); the file being split was removed again"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace rw::test
