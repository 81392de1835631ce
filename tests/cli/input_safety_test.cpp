// reelwrangler-cli against what could harm its inputs or leave a user waiting: pipes and other
// files that are not regular files, outputs that would replace a file the run reads.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "media/audio_check.hpp"
#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

std::string q(const fs::path& p) { return shell_quote(p.string()); }
std::string example_list() { return read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl"); }
std::string audio_volume() { return shell_quote(std::string("E:=") + RW_EXAMPLES + "/audio"); }

// A pipe with no writer blocks a plain open for ever: every command refuses it before reading.
TEST(CliInputs, PipesAreRefusedNotWaitedFor) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.edl").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.adl").c_str(), 0600), 0);
    dir.write("list.edl", example_list());

    struct Case {
        const char* name;
        std::string args;
        std::string err_part;
    };
    const Case cases[] = {
        {"info_sniffed", "info " + q(dir / "pipe.edl"), "pipe.edl is not a regular file"},
        {"info_named_format", "info --from aes31 " + q(dir / "pipe.adl"), "pipe.adl is not a regular file"},
        {"convert", "convert " + q(dir / "pipe.edl") + " --to aes31 -o " + q(dir / "x.adl"), "not a regular file"},
        {"import", "info " + q(dir / "list.edl") + " --fps 25 --import " + q(dir / "pipe.adl"), "not a regular file"},
        {"report", "report " + q(dir / "pipe.edl") + " --log " + q(dir / "x.log"), "not a regular file"},
        {"bwf_read_csv", "bwf --read-csv " + q(dir / "pipe.edl"), "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run_cli(dir, c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    }

    const auto r = run_cli(dir, "batch " + q(dir / "pipe.edl") + " --to aes31 -o " + q(dir / "out") + " --json");
    EXPECT_EQ(r.code, 1) << r.err;
    const auto results = nlohmann::json::parse(r.out);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["status"], "failed");
    EXPECT_EQ(results[0]["reason"], "is not a regular file (a pipe, a device or a socket)");
}

// A pipe named like audio in a folder that bwf or split walks is left out with a word; the
// files beside it are listed.
TEST(CliInputs, PipesInWalkedFoldersAreLeftOut) {
    TempDir dir;
    dir.write("Rec/a.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(2 * 2 * 480, 2))));
    ASSERT_EQ(::mkfifo((dir / "Rec/b_pipe.wav").c_str(), 0600), 0);

    auto r = run_cli(dir, "bwf --json " + q(dir / "Rec"));
    EXPECT_EQ(r.code, 0) << r.err;
    const auto rows = nlohmann::json::parse(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["host_path"], (dir / "Rec/a.wav").string());
    EXPECT_NE(r.err.find("not listed, not a regular file (a pipe, a device or a socket): "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("b_pipe.wav"), std::string::npos) << r.err;

    r = run_cli(dir, "split " + q(dir / "Rec"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Splitted. ok.  " + (dir / "Rec/a.wav").string() + " -> a#1.wav a#2.wav\n");
    EXPECT_NE(r.err.find("b_pipe.wav"), std::string::npos) << r.err;
}

// A copy of the example list and its audio in the test's folder, so that a fault that writes
// over them harms nothing of the checkout.
struct Project {
    explicit Project(const TempDir& dir) {
        fs::create_directories(dir / "audio");
        for (const char* f : {"boom.wav", "lav.wav", "atmo.wav"})
            fs::copy_file(fs::path(RW_EXAMPLES) / "audio" / f, dir / "audio" / f);
        list = dir.write("list.edl", example_list());
        volume = shell_quote("E:=" + (dir / "audio").string());
    }
    fs::path list;
    std::string volume;
};

// No output of a run may be a file it reads, whichever path leads there and whatever
// --overwrite or --force say: the list, a list imported, the project's media, the listed audio.
TEST(CliInputs, NoOutputReplacesAFileTheRunReads) {
    TempDir dir;
    const Project p(dir);
    fs::create_directory_symlink(dir.path(), dir / "same");
    dir.write("other.edl", example_list());
    const std::string list_before = read_file_bytes(p.list);
    const std::string boom_before = read_file_bytes(dir / "audio/boom.wav");
    const std::string load = q(p.list) + " --fps 25 --volume " + p.volume;

    struct Case {
        const char* name;
        std::string args;
        fs::path kept;
        std::string err_part;
    };
    const Case cases[] = {
        {"report_log", "report " + load + " --log " + q(p.list) + " --overwrite", p.list, "its own input files"},
        {"report_markers_csv", "report " + load + " --markers-csv " + q(p.list) + " --overwrite", p.list,
         "its own input files"},
        {"report_edits_csv", "report " + load + " --edits-csv " + q(p.list) + " --overwrite", p.list,
         "its own input files"},
        {"convert_through_linked_folder",
         "convert " + load + " --to samplitude -o " + q(dir / "same/list.edl") + " --overwrite", p.list,
         "its own input files"},
        {"convert_onto_an_import",
         "convert " + load + " --import " + q(dir / "other.edl") + " --to samplitude -o " + q(dir / "same/other.edl") +
             " --overwrite",
         dir / "other.edl", "its own input files"},
        {"convert_onto_a_medium", "convert " + load + " --to aes31 -o " + q(dir / "audio/boom.wav") + " --overwrite",
         dir / "audio/boom.wav", "the project reads it as audio"},
        {"convert_onto_a_medium_through_a_link",
         "convert " + load + " --to samplitude -o " + q(dir / "same/audio/boom.wav") + " --overwrite",
         dir / "audio/boom.wav", "the project reads it as audio"},
        {"bwf_csv_onto_a_listed_file", "bwf " + q(dir / "audio") + " --csv " + q(dir / "audio/boom.wav") + " --force",
         dir / "audio/boom.wav", "never replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = read_file_bytes(c.kept);
        const auto r = run_cli(dir, c.args);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
        EXPECT_EQ(read_file_bytes(c.kept), before);
    }
    EXPECT_EQ(read_file_bytes(p.list), list_before);
    EXPECT_EQ(read_file_bytes(dir / "audio/boom.wav"), boom_before);
    // Nothing half written is left beside them.
    for (const auto& e : fs::recursive_directory_iterator(dir.path(), fs::directory_options::none))
        EXPECT_EQ(e.path().filename().string().rfind(".rw-tmp-", 0), std::string::npos) << e.path();
}

// The Pro Tools save writes its session into a folder of its own, with a companion file beside
// it: files that exist there are not replaced unless --overwrite says so.
TEST(CliInputs, FurtherFilesOfASaveAreReplacedOnlyWithOverwrite) {
    TempDir dir;
    const Project p(dir);
    const std::string args = "convert " + q(p.list) + " --fps 25 --volume " + p.volume + " --to pt5 -o " +
                             q(dir / "reel.pt5");
    auto r = run_cli(dir, args);
    ASSERT_EQ(r.code, 0) << r.err;
    const fs::path session = dir / "reel/reel.pt5", companion = dir / "reel/._reel.pt5";
    ASSERT_TRUE(fs::exists(session));
    ASSERT_TRUE(fs::exists(companion));
    for (const fs::path& kept : {session, companion}) {
        SCOPED_TRACE(kept.filename().string());
        // The other file is gone, as if the user had removed it.
        const fs::path other = kept == session ? companion : session;
        { std::ofstream(kept, std::ios::binary) << "kept"; }
        fs::remove(other);
        r = run_cli(dir, args);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
        EXPECT_EQ(read_file_bytes(kept), "kept");
    }
    r = run_cli(dir, args + " --overwrite");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(read_file_bytes(session), "kept");
    EXPECT_NE(read_file_bytes(companion), "kept");
}

// A list file in a folder that batch cannot read is reported as failed, never passed over
// while the summary says every list was converted.
TEST(CliInputs, BatchReportsListFilesItCannotRead) {
    TempDir dir;
    const Project p(dir);
    dir.write("in/good.edl", example_list());
    fs::create_symlink(dir / "nowhere.adl", dir / "in/gone.adl");
    ASSERT_EQ(::mkfifo((dir / "in/pipe.edl").c_str(), 0600), 0);
    dir.write("in/notes.txt", "not a list");
    const auto r = run_cli(dir, "batch " + q(dir / "in") + " --to aes31 -o " + q(dir / "out") +
                                    " --fps 25 --volume " + p.volume + " --json");
    EXPECT_EQ(r.code, 1) << r.err;
    const auto results = nlohmann::json::parse(r.out);
    std::map<std::string, nlohmann::json> by_name;
    for (const auto& o : results) by_name[fs::path(o["input"].get<std::string>()).filename().string()] = o;
    ASSERT_EQ(by_name.size(), 3u) << r.out;
    EXPECT_EQ(by_name["good.edl"]["status"], "done");
    EXPECT_EQ(by_name["gone.adl"]["status"], "failed");
    EXPECT_EQ(by_name["gone.adl"]["reason"], "no such file");
    EXPECT_EQ(by_name["pipe.edl"]["status"], "failed");
    EXPECT_EQ(by_name["pipe.edl"]["reason"], "is not a regular file (a pipe, a device or a socket)");
}

}  // namespace
}  // namespace rw::test
