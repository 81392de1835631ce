// reelwrangler-cli probe, run as the installed program on fixture files.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "media/riff_builder.hpp"
#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

// Holds the result of one run: code stays -1 when popen fails or the program ends without a normal
// exit, such as by a signal.
struct ProgramRun {
    int code = -1;
    std::string out, err;
};


// Each test gets its own TempDir, and run points RW_SETTINGS at settings.reg inside it. A test can
// write that file before running the program, as the volume map test does, and no test sees
// another's settings.
class Probe : public ::testing::Test {
protected:
    // Runs the program in `folder` with its settings file in the temporary folder.
    ProgramRun run(const std::vector<std::string>& args, const fs::path& folder = fs::current_path()) {
        // Changing into `folder` first makes relative file arguments resolve there. RW_SETTINGS is
        // set for this one command only. Every piece is shell-quoted so spaces, quotes and
        // non-UTF-8 bytes in paths reach the program unchanged through /bin/sh.
        std::string cmd = "cd " + shell_quote(folder.string()) + " && RW_SETTINGS=" + shell_quote((dir / "settings.reg").string()) +
                          " " + shell_quote(RW_CLI_PATH);
        for (const auto& a : args) cmd += " " + shell_quote(a);
        // popen only gives stdout, so stderr is redirected to a file in the temporary folder. Each
        // run overwrites the file, and it is read back only after pclose, when the program has
        // finished writing.
        cmd += " 2>" + shell_quote((dir / "stderr.txt").string());
        ProgramRun r;
        FILE* p = popen(cmd.c_str(), "r");
        // If the shell cannot be started, the result keeps code -1 and empty output.
        if (!p) return r;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        // pclose waits for the child and returns its wait status; only a normal exit yields a code
        // (0–255), anything else maps to -1.
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = read_file_bytes(dir / "stderr.txt");
        return r;
    }
    static std::string fixture(const std::string& name) { return (fs::path(RW_FIXTURES) / "audio" / name).string(); }
    static std::string corpus(const std::string& name) { return (fs::path(RW_CORPUS) / "bwf" / name).string(); }
    // Gives a host path in the form the program reports it: prefixed with "Z:" and every '/'
    // turned into '\', so "/tmp/a.wav" becomes "Z:\tmp\a.wav".
    static std::string model_path(const std::string& host) {
        std::string m = "Z:" + host;
        for (char& c : m)
            if (c == '/') c = '\\';
        return m;
    }

    // Holds settings.reg and stderr.txt for run, plus any files the test writes.
    TempDir dir;
};

TEST_F(Probe, JsonForFilesOfOtherPrograms) {
    // Files written by different tools go into one run, and the JSON array holds one object per
    // file in argument order.
    ProgramRun r = run({"probe", "--json", fixture("ffmpeg_bwf_48k_stereo.wav"), fixture("ffmpeg_rf64_44k1_mono.wav"),
                 fixture("sox_96k_stereo.aif"), corpus("wavinfo_sounddevices_A101_3.WAV")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // ordered_json keeps the keys in the order the program printed them, which the key check at
    // the end relies on.
    const auto j = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(j.size(), 4u);

    const auto& bwf = j[0];
    EXPECT_EQ(bwf["file_path"], model_path(fixture("ffmpeg_bwf_48k_stereo.wav")));
    EXPECT_EQ(bwf["offline"], 0);
    EXPECT_EQ(bwf["file_format"], 1);
    EXPECT_EQ(bwf["sample_rate"], 48000);
    EXPECT_EQ(bwf["channels"], 2);
    EXPECT_EQ(bwf["bits"], 24);
    EXPECT_EQ(bwf["length"], 960);
    EXPECT_EQ(bwf["data_offset"], 718);
    // 172800000 is 3600 s × 48000 Hz: one hour at the file's own rate.
    EXPECT_EQ(bwf["time_reference"], 172800000);
    EXPECT_EQ(bwf["scene"], "12");
    EXPECT_EQ(bwf["tape"], "DAY_1");
    // Channel names are joined with '~', and every name is followed by one, including the last.
    EXPECT_EQ(bwf["channel_names"], "Boom~");
    EXPECT_EQ(bwf["originator"], "ffmpeg test");
    EXPECT_EQ(bwf["coding_history"], "A=PCM,F=48000,W=24,M=stereo,T=ffmpeg");
    // Only the length is checked, because the serial depends on the volume the fixtures sit on.
    EXPECT_EQ(bwf["volume_serial"].get<std::string>().size(), 8u);

    const auto& rf = j[1];
    // 5000000000 is above 2^32, so the RF64 time reference must come through as a 64-bit value.
    EXPECT_EQ(rf["time_reference"], 5000000000ll);
    EXPECT_EQ(rf["length"], 2205);
    EXPECT_EQ(rf["scene"], "");

    const auto& aif = j[2];
    EXPECT_EQ(aif["file_format"], 2);
    EXPECT_EQ(aif["sample_rate"], 96000);
    EXPECT_EQ(aif["length"], 1922);

    const auto& sd = j[3];
    EXPECT_EQ(sd["scene"], "A101");
    EXPECT_EQ(sd["speed"], "24000/1001");
    EXPECT_EQ(sd["channel_names"], "MKH516 A~Boom~");
    EXPECT_EQ(sd["originator"], "Sound Dev_ 702T S#GR1112089007");

    // Every field the reader fills, in one order.
    std::vector<std::string> keys;
    // Walking the ordered object yields keys in output order, so the comparison checks both which
    // fields appear and their order.
    for (auto it = j[0].begin(); it != j[0].end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> want = {
        "file_path", "offline", "file_format", "file_size", "channels", "multichannel", "sample_rate", "bits",
        "length", "data_offset", "time_reference", "user_bits", "scene", "take", "tape", "speed", "tag", "notes",
        "channel_names", "originator", "originator_reference", "origination_date", "origination_time",
        "coding_history", "sequoia_take_id", "volume_serial", "volume_label", "volume_file_system"};
    EXPECT_EQ(keys, want);
}

TEST_F(Probe, RateConvertsTimeReferences) {
    // The time reference is rescaled to the given rate: 172800000 / 48000 = 3600 s, and 3600 ×
    // 44100 = 158760000.
    ProgramRun r = run({"probe", "--json", "--rate", "44100", fixture("ffmpeg_bwf_48k_stereo.wav")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)[0]["time_reference"], 158760000);  // one hour at 44.1 kHz

    // A zero rate is rejected with a nonzero exit and an error that names the option.
    ProgramRun bad = run({"probe", "--rate", "0", fixture("ffmpeg_bwf_48k_stereo.wav")});
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("--rate"), std::string::npos);
}

TEST_F(Probe, PlainOutputIsOneBlockPerFile) {
    // Bare file names, run from the fixture folder: the expected file_path is the full model path,
    // so names are resolved against the working directory.
    ProgramRun r = run({"probe", "ffmpeg_plain_44k1_mono.wav", "sox_22k05_mono.aifc"}, fs::path(RW_FIXTURES) / "audio");
    ASSERT_EQ(r.code, 0) << r.err;
    // Plain output prints one "key: value" line per field, in the same order as the JSON keys.
    const std::string first = "file_path: " + model_path(fixture("ffmpeg_plain_44k1_mono.wav")) +
                              "\noffline: 0\nfile_format: 1\nfile_size: 4488\nchannels: 1\nmultichannel: 0\n"
                              "sample_rate: 44100\nbits: 16\nlength: 2205\ndata_offset: 78\ntime_reference: 0\n";
    EXPECT_EQ(r.out.substr(0, first.size()), first);
    // A blank line separates the blocks, hence the "\n\n" before the second file's first line.
    EXPECT_NE(r.out.find("\n\nfile_path: " + model_path(fixture("sox_22k05_mono.aifc")) + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nsample_rate: 22050\n"), std::string::npos);
}

TEST_F(Probe, OfflineFilesAndLoggedMessagesGoToStderr) {
    // The data chunk's size field is 0 while 60 bytes follow it; the file stays online and gets a
    // length of 10, with a logged message.
    const auto zero_data = dir.write("zero.wav", riff(fmt_chunk() + "data" + le32(0) + std::string(60, '\0')));
    // A directory with a .wav name has to be reported offline, just like a missing file.
    fs::create_directory(dir / "folder.wav");
    ProgramRun r = run({"probe", "--json", zero_data.string(), (dir / "missing.wav").string(), (dir / "folder.wav").string()});
    // Exit code 1 marks a run with offline files, yet all three files still appear in the output.
    EXPECT_EQ(r.code, 1);
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0]["offline"], 0);
    EXPECT_EQ(j[0]["length"], 10);
    EXPECT_EQ(j[1]["offline"], 1);
    EXPECT_EQ(j[2]["offline"], 1);
    const std::string zero_model = model_path(zero_data.string());
    // Messages follow argument order. The first names the file in model form.
    EXPECT_EQ(r.err, "Audio size 0 byte error in data Chunk in file " + zero_model + "\n" +
                         model_path((dir / "missing.wav").string()) + ": offline (missing, not a file, or not readable)\n" +
                         model_path((dir / "folder.wav").string()) + ": offline (missing, not a file, or not readable)\n");
}

// Headers that claim what the file cannot hold are printed as they are, with a warning each;
// the channel count is the header's, not the low byte the media record keeps.
TEST_F(Probe, ImpossibleHeaderValuesAreWarnedAbout) {
    // 3 × 3600 × 48000 samples × 4 bytes is 2073600000, which still fits in the 32-bit size field.
    const uint32_t three_hours = 3u * 3600 * 48000 * 4;  // 16-bit stereo
    const auto long_claim =
        dir.write("long.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk_claiming("data", three_hours, std::string(19000, '\0'))));
    const auto wide = dir.write("wide.wav", riff(fmt_chunk(Fmt{1, 300, 48000, 16}) + data_chunk(1200)));
    // The value is below 2^63, so it fits a signed 64-bit size.
    const uint64_t absurd = 4'600'000'000'000'000'000ull;
    const auto huge = dir.write("huge.wav", rf64(fmt_chunk(Fmt{1, 1, 48000, 16}), absurd, std::string(100, '\0'), {}, absurd));
    const auto fine = dir.write("fine.wav", riff(fmt_chunk() + data_chunk(600)));
    ProgramRun r = run({"probe", "--json", long_claim.string(), wide.string(), huge.string(), fine.string()});
    // Warnings alone do not fail the run.
    EXPECT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 4u);
    // The length follows the claimed size, not the bytes present: 2073600000 / 4 = 518400000 = 3 ×
    // 3600 × 48000.
    EXPECT_EQ(j[0]["length"], 3 * 3600 * 48000);
    EXPECT_EQ(j[1]["channels"], 300);
    EXPECT_EQ(j[1]["multichannel"], 1);
    EXPECT_EQ(j[3]["channels"], 2);

    // The last entry is only the start of its warning; the find below matches it as a prefix.
    const std::vector<std::string> warnings = {
        long_claim.string() + ": the data chunk claims 2073600000 bytes (10800 s at 48000 Hz); the file holds 19000 "
                              "from the data's start: the length is the header's claim, not what the file plays\n",
        wide.string() + ": the header gives 300 channels; a media record holds up to 255 (this program counts 44)\n",
        huge.string() + ": the RF64 header claims a file of 4600000000000000008 bytes; the file holds " +
            std::to_string(fs::file_size(huge)) + "\n",
        huge.string() + ": the data chunk claims 4600000000000000000 bytes",
    };
    // Each search starts after the previous match, so the warnings must appear in this order, not
    // merely somewhere in stderr.
    size_t at = 0;
    for (const auto& w : warnings) {
        SCOPED_TRACE(w);
        const size_t found = r.err.find(w, at);
        ASSERT_NE(found, std::string::npos) << r.err;
        at = found + w.size();
    }
    // The well-formed file is the control: its name must not appear in stderr at all.
    EXPECT_EQ(r.err.find(fine.string()), std::string::npos) << r.err;

    // The plain output shows the same count.
    ProgramRun plain = run({"probe", wide.string()});
    // 300 wraps to 44 in one byte (300 − 256), and plain output must show 300 as well.
    EXPECT_NE(plain.out.find("\nchannels: 300\n"), std::string::npos) << plain.out;
}

TEST_F(Probe, NamesThatAreNotUtf8AreReportedAndOffline) {
    // The lone 0xE9 byte is not valid UTF-8, unlike the two-byte é in the second name.
    const auto odd = dir.write("caf\xE9.wav", riff(fmt_chunk() + data_chunk(6)));  // "café.wav" from a Latin-1 system
    const auto fine = dir.write("\xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9.wav", riff(fmt_chunk() + data_chunk(6)));  // "日本 café.wav"
    ProgramRun r = run({"probe", "--json", odd.string(), fine.string()});
    // Exit 1 comes from the first file being offline.
    EXPECT_EQ(r.code, 1);
    const auto j = nlohmann::json::parse(r.out);  // still valid JSON: the stray byte shows as U+FFFD
    EXPECT_EQ(j[0]["offline"], 1);
    // This path is the host path with the bad byte replaced by EF BF BD, not run through
    // model_path.
    EXPECT_EQ(j[0]["file_path"], dir.path().string() + "/caf\xEF\xBF\xBD.wav");
    EXPECT_EQ(j[1]["offline"], 0);
    EXPECT_EQ(j[1]["file_path"], model_path(fine.string()));  // Japanese and é are held, and printed as UTF-8
    // stderr names the file with its raw bytes.
    EXPECT_EQ(r.err, odd.string() + ": this name is not valid UTF-8; the file is not read (offline)\n");
}

TEST_F(Probe, TheVolumeMapOfTheSettingsFileNamesTheDrives) {
    fs::create_directory(dir / "rec");
    dir.write("rec/take.wav", riff(fmt_chunk() + data_chunk(6)));
    // Writes the settings file that RW_SETTINGS points to. The volume_map entry maps the rec
    // folder to drive T: with the label Recorder.
    dir.write("settings.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\software\\mirabeat\\Reelwrangler\\6]\r\n"
                              "\"volume_map\"=\"T:=" + (dir / "rec").string() + "|Recorder\"\r\n");
    ProgramRun r = run({"probe", "--json", "take.wav"}, dir / "rec");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The mapped drive letter replaces the folder prefix instead of the default "Z:" form.
    EXPECT_EQ(j[0]["file_path"], "T:\\take.wav");
    EXPECT_EQ(j[0]["volume_label"], "Recorder");
}

}  // namespace
}  // namespace rw::test
