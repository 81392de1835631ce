// reelwrangler-cli never reports a half result as done: a refused load, a stopped writer or a save
// whose parts fail ends the command with an error and leaves nothing under the final names.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

std::string q(const fs::path& p) { return shell_quote(p.string()); }

std::string be32(uint32_t v) {
    std::string b(4, '\0');
    for (int k = 0; k < 4; ++k) b[k] = static_cast<char>(v >> (24 - 8 * k));
    return b;
}

// A Nuendo arrangement refused by its reader: the header passes the format check, what follows
// it does not.
TEST(CliHalfResults, ARefusedArrangementFailsTheLoad) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string head = "RIFF" + be32(64) + "NUNDROOT" + be32(0);
    const Case cases[] = {
        {"no_archive", head + "ARCX" + be32(0) + std::string(40, '\0'), "force Nuendo Header!"},
        {"no_arrangement", head + "ARCH" + be32(0) + std::string(40, '\0'), "force Nuendo Format!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = dir.write(std::string(c.name) + ".npr", c.bytes);
        for (const std::string& command :
             {"info " + q(list), "convert " + q(list) + " --to cmx -o " + q(dir / (std::string(c.name) + ".edl"))}) {
            SCOPED_TRACE(command);
            const auto r = run_cli(dir, command);
            EXPECT_EQ(r.code, 1) << r.out;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(dir / (std::string(c.name) + ".edl")));
        }
    }
}

std::string example_list() { return read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl"); }
std::string audio_volume() { return shell_quote(std::string("E:=") + RW_EXAMPLES + "/audio"); }

// The files under `folder`, but for what the runner itself writes there.
std::vector<std::string> files_under(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name != "stderr.txt" && name != "settings.reg") names.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An OpenTL save is the list and a track file per track: when a part cannot be written the save
// fails as a whole and leaves neither the list, nor track files, nor a "Track Files" folder it made.
TEST(CliHalfResults, AnOpenTlSaveWhosePartsFailWritesNothing) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& out);
        const char* reason;  // empty: the save succeeds
    };
    const Case cases[] = {
        {"whole", [](const fs::path&) {}, ""},
        {"a file where the track folder must be made",
         [](const fs::path& out) { std::ofstream(out / "Track Files") << "in the way"; }, "Track Files"},
        {"a track file that cannot be made",
         [](const fs::path& out) {
             fs::create_directory(out / "Track Files");
             // Links to nowhere: the names look free, but no file can be made under them.
             for (const char* name : {"take_Track", "take_Track.trk"})
                 fs::create_symlink(out / "nowhere" / name, out / "Track Files" / name);
         },
         "These track files could not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("dialog.edl", example_list());
        fs::create_directory(dir / "out");
        c.prepare(dir / "out");
        const auto was = files_under(dir / "out");
        const auto r = run_cli(dir, "convert " + q(dir / "dialog.edl") + " --fps 25 --volume " + audio_volume() +
                                        " --to opentl -o " + q(dir / "out/take.tl"));
        if (!*c.reason) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(fs::exists(dir / "out/take.tl"));
            EXPECT_TRUE(fs::is_directory(dir / "out/Track Files"));
            continue;
        }
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(files_under(dir / "out"), was) << "the save left files behind";
    }
}

// The program run as run_cli runs it, with files limited to `max_kb` KB: a write beyond that
// fails as on a full disk.
CliOutput run_cli_with_small_disk(const TempDir& dir, const std::string& args, int max_kb) {
    return run_cli(dir, args, false, "ulimit -f " + std::to_string(max_kb * 2) + " && trap '' XFSZ");
}

// --copy-audio promises a list that points at the copies: a copy that fails fails the save, and
// the copies made and the project folder made for them are removed again.
TEST(CliHalfResults, ACopyThatFailsFailsTheSave) {
    TempDir dir;
    dir.write("dialog.edl", example_list());
    const std::string convert = "convert " + q(dir / "dialog.edl") + " --fps 25 --volume " + audio_volume() +
                                " --copy-audio --to samplitude -o " + q(dir / "take.edl");
    const auto was = files_under(dir.path());
    const auto r = run_cli_with_small_disk(dir, convert, 100);  // the takes are 140 and 280 KB
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("Cannot copy this file"), std::string::npos) << r.err;
    EXPECT_EQ(files_under(dir.path()), was) << "the save left files behind";

    // With room for the copies the same save succeeds.
    const auto whole = run_cli(dir, convert);
    EXPECT_EQ(whole.code, 0) << whole.err;
    EXPECT_NE(files_under(dir.path()), was);
}

// A Samplitude EDL of `tracks` tracks of `clips` clips each, on media that are not there.
std::string generated_list(int tracks, int clips) {
    std::string edl =
        "Samplitude EDL File Format Version 1.7\r\nTitle: \"Big\"\r\nSample Rate: 48000\r\nOutput Channels: 2\r\n\r\n"
        "Source Table Entries: 1\r\n   1 \"Q:\\take.wav\" AUDIO\r\n\r\n";
    char line[256];
    for (int t = 1; t <= tracks; ++t) {
        edl += "Track " + std::to_string(t) + ": \"T" + std::to_string(t) +
               "\" Solo: 0 Mute: 0\r\n#Source Track\r\n#------ -----\r\n";
        for (int k = 0; k < clips; ++k) {
            const long long in = 48000LL * k;
            std::snprintf(line, sizeof line,
                          "      1 %5d %11lld %11lld %11lld %11lld     0.00  0  0            0     0 \"*default\"   "
                          "            0     0 \"*default\"     \"Clip %d\"\r\n",
                          t, in, in + 48000, in, in + 48000, k);
            edl += line;
        }
        edl += "\r\n";
    }
    return edl;
}

// Starts the program on `args` and sends it SIGTERM as soon as `ready` holds (looked at every
// millisecond); false when the program ended before that.
bool terminate_when(const TempDir& dir, const std::string& args, const std::function<bool()>& ready) {
    const std::string command = "exec env RW_SETTINGS=" + q(dir / "settings.reg") + " " + shell_quote(RW_CLI_PATH) +
                                " " + args + " 2>" + q(dir / "stderr.txt") + " >/dev/null";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        if (ready()) break;
        ::usleep(1000);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    return true;
}

// Whether a hidden temporary of an atomic write lies in `folder`.
bool temporary_in(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(".rw-tmp-", 0) == 0) return true;
    return false;
}

// SIGTERM (timeout, a batch system, the service manager) in the middle of a save: the temporary
// of the write is removed, and so are the OpenTL track files already written for a list that
// was not.
TEST(CliHalfResults, TerminatedMidWriteLeavesNoTemporaryOrPartFiles) {
    {
        SCOPED_TRACE("a long list being written");
        TempDir dir;
        dir.write("big.edl", generated_list(8, 25000));
        fs::create_directory(dir / "out");
        const bool stopped = terminate_when(
            dir,
            "convert " + q(dir / "big.edl") + " --fps 25 --keep-offline --to nuendo-xml -o " + q(dir / "out/big.xml"),
            [&] { return temporary_in(dir / "out"); });
        ASSERT_TRUE(stopped) << "the save ended before its temporary was seen";
        EXPECT_FALSE(temporary_in(dir / "out"));
        // The signal may come just after the rename: then the list is whole.
        if (fs::exists(dir / "out/big.xml")) {
            const std::string list = read_file_bytes(dir / "out/big.xml");
            EXPECT_EQ(list.substr(list.find_last_not_of("\r\n") - 11, 12), "</tracklist>");
        }
    }
    {
        SCOPED_TRACE("OpenTL track files before their list");
        TempDir dir;
        dir.write("many.edl", generated_list(400, 3));
        fs::create_directory(dir / "out");
        const fs::path tracks = dir / "out/Track Files";
        const bool stopped = terminate_when(
            dir, "convert " + q(dir / "many.edl") + " --fps 25 --keep-offline --to opentl -o " + q(dir / "out/many.tl"),
            [&] {
                std::error_code ec;
                return fs::is_directory(tracks, ec) && !fs::is_empty(tracks, ec);
            });
        ASSERT_TRUE(stopped) << "the save ended before a track file was seen";
        EXPECT_FALSE(temporary_in(dir / "out"));
        EXPECT_FALSE(temporary_in(tracks));
        std::vector<std::string> left;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(tracks, ec)) left.push_back(e.path().filename().string());
        // Either the list was written with all its track files, or neither stays.
        if (fs::exists(dir / "out/many.tl"))
            EXPECT_EQ(left.size(), 400u);
        else
            EXPECT_TRUE(left.empty()) << left.size() << " track files left, the first " << left.front();
    }
}

}  // namespace
}  // namespace rw::test
