/*
 * Tests FileSystem, which maps model paths (a drive letter plus backslashes) onto host folders
 * through a VolumeTable and reports results as FileError codes with messages. The fixture maps D:
 * and E: to two subfolders of a temporary folder. Each test makes host files with tmp.write, acts
 * through model paths, then checks the host files directly. Writes reach the target only on
 * commit, refuse to replace existing files unless the options allow it, and are refused for files
 * registered with a ProtectScope. A few host-path functions that bypass the volume table serve the
 * settings file.
 */
#include "platform/file_ops.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/settings_store.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;

// D: and E: on two folders of a fresh temporary folder; no other letter is mapped.
class FileOpsTest : public ::testing::Test {
protected:
    // Each test gets fresh folders. build_volume_table takes a semicolon list of letter=folder
    // pairs and returns an empty string when it accepts them, so the assertion stops the test on
    // any complaint.
    void SetUp() override {
        fs::create_directories(tmp / "d");
        fs::create_directories(tmp / "e");
        ASSERT_EQ(volumes.build_volume_table("D:=" + (tmp / "d").string() + ";E:=" + (tmp / "e").string() + ";Z:="), "");
    }
    // Turns a host path relative to D:'s folder, written with forward slashes, into the host path
    // the checks read directly.
    fs::path d(const std::string& rel) const { return tmp / "d" / rel; }
    // Names in a host folder, so that a test sees any temporary file left behind.
    static std::set<std::string> names_in(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }

    // volumes is declared before files, so it is built before files is constructed from it.
    test::TempDir tmp;
    VolumeTable volumes;
    FileSystem files{volumes};
};

TEST_F(FileOpsTest, ReadsAFileThroughItsModelPath) {
    const std::string bytes("RIFF\0\0\0\0WAVE", 12);
    // The host file sits in a folder whose name has a space and has a non-ASCII name; the model
    // path reaches it with backslashes and the same UTF-8 bytes.
    tmp.write("d/Day 1/Caf\xC3\xA9.wav", bytes);
    const std::string path = "D:\\Day 1\\Caf\xC3\xA9.wav";

    EXPECT_TRUE(files.exists(path));
    EXPECT_TRUE(files.is_file(path));
    EXPECT_FALSE(files.is_folder(path));
    EXPECT_TRUE(files.is_folder("D:\\Day 1"));
    EXPECT_FALSE(files.is_file("D:\\Day 1"));
    EXPECT_EQ(files.file_size(path).value, 12u);
    // The time is only bounded from below, since the file was just written.
    EXPECT_GT(files.modification_time(path).value, 1600000000);

    const auto got = files.read_file(path);
    ASSERT_TRUE(got.ok()) << got.status.message;
    EXPECT_EQ(*got, bytes);

    // A limit of 11 bytes for a 12-byte file gives too_large rather than a partial read.
    EXPECT_EQ(files.read_file(path, 11).status.code, FileError::too_large);
    EXPECT_EQ(files.read_file("D:\\Day 1").status.code, FileError::is_a_folder);
}

TEST_F(FileOpsTest, PathsWithoutAHostPathAreMissingFiles) {
    tmp.write("d/x.wav", "x");
    // None of these paths has a host path: an unmapped letter, a drive that is not a letter, no
    // drive at all, a network share, and a .. that would climb out of D:'s folder. Every operation
    // reports not_found, and x.wav, which the .. path would reach, stays untouched.
    for (const char* path : {"Q:\\x.wav", "?:\\x.wav", "x.wav", "\\\\server\\share\\x.wav", "D:\\..\\d\\x.wav"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(files.exists(path));
        EXPECT_EQ(files.read_file(path).status.code, FileError::not_found);
        EXPECT_EQ(files.open_input(path).status.code, FileError::not_found);
        EXPECT_EQ(files.write_file_atomic(path, "y").code, FileError::not_found);
        EXPECT_EQ(files.list_folder(path).status.code, FileError::not_found);
    }
    EXPECT_EQ(read_file_bytes(d("x.wav")), "x");
}

// A message names a file as this machine does; one without a host folder as the model has it.
TEST_F(FileOpsTest, MessagesNameTheHostPath) {
    const auto got = files.read_file("D:\\Audio\\gone.wav");
    EXPECT_EQ(got.status.code, FileError::not_found);
    EXPECT_EQ(got.status.message,
              "cannot open " + d("Audio/gone.wav").string() + ": not found");
    EXPECT_EQ(files.read_file("Q:\\gone.wav").status.message,
              "cannot open Q:\\gone.wav: not found (no host folder for its drive)");
}

TEST_F(FileOpsTest, StreamsAFileThroughAFixedBuffer) {
    std::string bytes;
    // Multiplying by 7 and casting to char gives varied bytes, so a chunk read out of order or
    // twice would show in the comparison.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
    tmp.write("d/big.bin", bytes);

    auto in = files.open_input("D:\\big.bin");
    ASSERT_TRUE(in.ok()) << in.status.message;
    EXPECT_EQ(in->size(), 1000u);
    std::string again;
    char buffer[64];
    for (;;) {
        auto got = in->read(buffer, sizeof buffer);
        ASSERT_TRUE(got.ok());
        // A read of zero bytes marks the end. 1000 bytes in 64-byte reads take sixteen reads, the
        // last of 40 bytes, then one more that returns 0.
        if (*got == 0) break;
        again.append(buffer, *got);
    }
    EXPECT_EQ(again, bytes);

    char four[4];
    ASSERT_EQ(in->read_at(998, four, 4).value, 2u);  // short only at the end
    EXPECT_EQ(std::string(four, 2), bytes.substr(998));
    // seek sets the position that read uses, and read advances it: 500 plus 4 gives 504.
    in->seek(500);
    ASSERT_EQ(in->read(four, 4).value, 4u);
    EXPECT_EQ(std::string(four, 4), bytes.substr(500, 4));
    EXPECT_EQ(in->position(), 504u);
    // Seeking past the end is allowed, and a read there returns zero bytes.
    in->seek(5000);
    EXPECT_EQ(in->read(four, 4).value, 0u);
}

TEST_F(FileOpsTest, AtomicWriteReplacesOrLeavesTheOldFile) {
    tmp.write("d/list.edl", "old");
    fs::create_directory(d("folder.edl"));

    // Without leave, a file that is there stays as it is.
    EXPECT_EQ(files.write_file_atomic("D:\\list.edl", "new").code, FileError::exists);
    EXPECT_EQ(read_file_bytes(d("list.edl")), "old");
    // The first field of the options allows overwriting, as the no_overwrite case below shows with
    // {false, true}.
    ASSERT_TRUE(files.write_file_atomic("D:\\list.edl", "new", {true, true}).ok());
    EXPECT_EQ(read_file_bytes(d("list.edl")), "new");
    ASSERT_TRUE(files.write_file_atomic("D:\\fresh.edl", "fresh").ok());
    EXPECT_EQ(read_file_bytes(d("fresh.edl")), "fresh");

    struct Case { const char* name; const char* path; WriteOptions options; FileError code; };
    // Each refused write leaves list.edl, the folder and the directory listing as they were; the
    // checks after the loop confirm that no temporary file is left.
    const Case cases[] = {
        {"no_overwrite", "D:\\list.edl", {false, true}, FileError::exists},
        {"target_is_a_folder", "D:\\folder.edl", {true, true}, FileError::is_a_folder},
        {"parent_missing", "D:\\nowhere\\x.edl", {true, true}, FileError::not_found},
        {"parent_is_a_file", "D:\\list.edl\\x.edl", {true, true}, FileError::not_a_folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.write_file_atomic(c.path, "bad", c.options).code, c.code);
    }
    EXPECT_EQ(read_file_bytes(d("list.edl")), "new");
    EXPECT_TRUE(fs::is_directory(d("folder.edl")));
    EXPECT_EQ(names_in(tmp / "d"), (std::set<std::string>{"folder.edl", "fresh.edl", "list.edl"}));
}

TEST_F(FileOpsTest, StreamingWriteShowsNothingUntilCommitted) {
    tmp.write("d/take.wav", "old");
    {
        // Written bytes go elsewhere until commit: the target still reads old, and the folder
        // listings below show no extra file afterwards.
        auto out = files.open_output("D:\\take.wav", WriteOptions{true, false});
        ASSERT_TRUE(out.ok()) << out.status.message;
        ASSERT_TRUE(out->write("RIFF????WAVE").ok());
        EXPECT_EQ(read_file_bytes(d("take.wav")), "old");
        out->abort();
        EXPECT_EQ(out->commit().code, FileError::io_error);  // nothing left to commit
    }
    {
        auto out = files.open_output("D:\\take.wav", WriteOptions{true, false});
        ASSERT_TRUE(out->write("half").ok());
        // Destroyed without a commit: an interrupted write.
    }
    // After both the abort and the destruction without commit, the folder holds only take.wav, so
    // the stream removed what it had written in both cases.
    EXPECT_EQ(read_file_bytes(d("take.wav")), "old");
    EXPECT_EQ(names_in(tmp / "d"), std::set<std::string>{"take.wav"});

    // Data larger than the write buffer, then the header patched once the size is known.
    const std::string data(200000, 'x');
    auto out = files.open_output("D:\\take.wav", WriteOptions{true, false});
    ASSERT_TRUE(out->write("RIFF????").ok());
    ASSERT_TRUE(out->write(data).ok());
    ASSERT_TRUE(out->write("end").ok());
    EXPECT_EQ(out->size(), 8u + data.size() + 3u);
    // write_at patches bytes 4 to 7 even after 200000 bytes have been written, and the next write
    // still appends at the end rather than after the patch.
    ASSERT_TRUE(out->write_at(4, "SIZE", 4).ok());
    ASSERT_TRUE(out->write("!").ok());
    ASSERT_TRUE(out->commit().ok());
    EXPECT_EQ(read_file_bytes(d("take.wav")), "RIFFSIZE" + data + "end!");
    EXPECT_EQ(names_in(tmp / "d"), std::set<std::string>{"take.wav"});
}

TEST_F(FileOpsTest, AFailedCommitRemovesTheTemporaryFile) {
    // Overwriting is not allowed and the target is absent when the stream opens; commit checks
    // again and finds the name taken.
    auto out = files.open_output("D:\\take.wav", WriteOptions{false, false});
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(out->write("new").ok());
    // Someone else takes the name while we write.
    tmp.write("d/take.wav", "theirs");
    EXPECT_EQ(out->commit().code, FileError::exists);
    EXPECT_EQ(read_file_bytes(d("take.wav")), "theirs");

    // Overwriting is allowed here, but a folder now stands at the target, so the commit fails, the
    // folder and its contents stay, and no temporary file remains.
    auto over = files.open_output("D:\\slot", WriteOptions{true, false});
    ASSERT_TRUE(over.ok());
    ASSERT_TRUE(over->write("new").ok());
    fs::create_directory(d("slot"));
    tmp.write("d/slot/inside", "kept");
    EXPECT_FALSE(over->commit().ok());
    EXPECT_EQ(read_file_bytes(d("slot/inside")), "kept");
    EXPECT_EQ(names_in(tmp / "d"), (std::set<std::string>{"slot", "take.wav"}));
}

TEST_F(FileOpsTest, CopyNeverOverwrites) {
    tmp.write("d/a.wav", "audio");
    // The source is dated two days back, so a copy stamped with the current time would not match
    // it.
    fs::last_write_time(d("a.wav"), fs::file_time_type::clock::now() - std::chrono::hours(48));
    tmp.write("e/taken.wav", "theirs");

    ASSERT_TRUE(files.copy_file("D:\\a.wav", "E:\\a.wav").ok());
    EXPECT_EQ(read_file_bytes(tmp / "e/a.wav"), "audio");
    EXPECT_EQ(files.modification_time("E:\\a.wav").value, files.modification_time("D:\\a.wav").value);

    EXPECT_EQ(files.copy_file("D:\\a.wav", "E:\\taken.wav").code, FileError::exists);
    EXPECT_EQ(read_file_bytes(tmp / "e/taken.wav"), "theirs");
    // Copying a file onto itself counts as the target existing, and the source is left intact.
    EXPECT_EQ(files.copy_file("D:\\a.wav", "D:\\a.wav").code, FileError::exists);
    EXPECT_EQ(read_file_bytes(d("a.wav")), "audio");
    EXPECT_EQ(files.copy_file("D:\\gone.wav", "E:\\gone.wav").code, FileError::not_found);
    EXPECT_EQ(files.copy_file("D:\\a.wav", "Q:\\a.wav").code, FileError::not_found);
    EXPECT_EQ(names_in(tmp / "e"), (std::set<std::string>{"a.wav", "taken.wav"}));
}

TEST_F(FileOpsTest, AStoppedCopyLeavesNothing) {
    tmp.write("d/long.wav", std::string(3u << 20, 'a'));
    int calls = 0;
    // The callback gets the bytes done and the total, and returns whether to go on. Returning
    // false once done reaches total cancels even a complete copy, and E: is left empty.
    const auto status = files.copy_file("D:\\long.wav", "E:\\long.wav", [&](uint64_t done, uint64_t total) {
        ++calls;
        EXPECT_EQ(total, 3u << 20);
        return done < total;  // stop at the last step
    });
    EXPECT_EQ(status.code, FileError::cancelled);
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(names_in(tmp / "e").empty());
}

TEST_F(FileOpsTest, MovesWithoutOverwriting) {
    tmp.write("d/a.wav", "a");
    tmp.write("d/b.wav", "b");
    tmp.write("d/sub/c.wav", "c");

    ASSERT_TRUE(files.move_file("D:\\a.wav", "D:\\renamed.wav").ok());
    EXPECT_FALSE(fs::exists(d("a.wav")));
    EXPECT_EQ(read_file_bytes(d("renamed.wav")), "a");

    // A move onto an existing file is refused, and both files keep their contents.
    EXPECT_EQ(files.move_file("D:\\renamed.wav", "D:\\b.wav").code, FileError::exists);
    EXPECT_EQ(read_file_bytes(d("renamed.wav")), "a");
    EXPECT_EQ(read_file_bytes(d("b.wav")), "b");

    // Folders move with their contents, and a move may go from D: to E:.
    ASSERT_TRUE(files.move_file("D:\\sub", "D:\\moved").ok());
    EXPECT_EQ(read_file_bytes(d("moved/c.wav")), "c");
    ASSERT_TRUE(files.move_file("D:\\b.wav", "E:\\b.wav").ok());
    EXPECT_EQ(read_file_bytes(tmp / "e/b.wav"), "b");
    EXPECT_EQ(files.move_file("D:\\gone.wav", "D:\\x.wav").code, FileError::not_found);
}

TEST_F(FileOpsTest, RemovesFilesButNotFolders) {
    tmp.write("d/a.wav", "a");
    fs::create_directory(d("folder"));
    EXPECT_TRUE(files.remove_file("D:\\a.wav").ok());
    EXPECT_FALSE(fs::exists(d("a.wav")));
    // A second removal of the same file reports not_found.
    EXPECT_EQ(files.remove_file("D:\\a.wav").code, FileError::not_found);
    EXPECT_EQ(files.remove_file("D:\\folder").code, FileError::is_a_folder);
    EXPECT_TRUE(fs::is_directory(d("folder")));
}

TEST_F(FileOpsTest, PatchesBytesInPlaceOnlyInsideTheFile) {
    tmp.write("d/take.wav", "0123456789");
    struct Case {
        const char* name;
        uint64_t offset;
        std::string bytes;
        FileError code;
        std::string after;
    };
    // patch_file only writes over existing bytes. At offset 8, two bytes end at the 10-byte length
    // and are accepted; at offset 9 they would end at 11, so they are refused with the file
    // unchanged. Offset 11 lies past the end even with no bytes.
    const Case cases[] = {
        {"inside", 2, "ab", FileError::none, "01ab456789"},
        {"up_to_the_end", 8, "yz", FileError::none, "01ab4567yz"},
        {"past_the_end", 9, "xx", FileError::too_large, "01ab4567yz"},
        {"offset_past_the_end", 11, "", FileError::too_large, "01ab4567yz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.patch_file("D:\\take.wav", c.offset, c.bytes).code, c.code);
        EXPECT_EQ(read_file_bytes(d("take.wav")), c.after);
    }
    // A patch does not create a missing file.
    EXPECT_EQ(files.patch_file("D:\\missing.wav", 0, "x").code, FileError::not_found);
    EXPECT_FALSE(fs::exists(d("missing.wav")));
    EXPECT_EQ(names_in(tmp / "d"), (std::set<std::string>{"take.wav"}));
}

TEST_F(FileOpsTest, CreatesFolders) {
    ASSERT_TRUE(files.create_folders("D:\\Export\\Audio Files").ok());
    EXPECT_TRUE(fs::is_directory(d("Export/Audio Files")));
    // Creating folders that already exist succeeds.
    EXPECT_TRUE(files.create_folders("D:\\Export").ok());
    tmp.write("d/file", "x");
    // A file in the way, either as a parent or as the folder itself, gives not_a_folder.
    EXPECT_EQ(files.create_folders("D:\\file\\sub").code, FileError::not_a_folder);
    EXPECT_EQ(files.create_folders("D:\\file").code, FileError::not_a_folder);
}

TEST_F(FileOpsTest, ListsFoldersAndReportsNamesTheModelCannotHold) {
    // The names mix letter case, a non-ASCII name, a three-byte UTF-8 name, a backslash inside a
    // host name, and names that are not UTF-8; a model path would read that backslash as a
    // separator.
    tmp.write("d/Audio/b.wav", "bb");
    tmp.write("d/Audio/A.wav", "a");
    tmp.write("d/Audio/Caf\xC3\xA9.wav", "cafe");
    tmp.write("d/Audio/\xE6\x97\xA5.wav", "x");
    tmp.write("d/Audio/back\\slash.wav", "x");
    tmp.write("d/Audio/bad\xFF.wav", "x");  // not UTF-8
    tmp.write("d/Audio/Sub/c.wav", "ccc");
    tmp.write("d/Audio/\xE6\x97\xA5/j.wav", "x");
    tmp.write("d/Audio/caf\xE9/hidden.wav", "x");  // a folder whose name is not UTF-8

    const auto flat = files.list_folder("D:\\Audio");
    ASSERT_TRUE(flat.ok()) << flat.status.message;
    std::vector<std::string> names;
    for (const auto& e : flat->entries) names.push_back(e.name);
    // A.wav comes before b.wav and Caf... before Sub, so letter case does not decide the order,
    // and a folder comes before the same name with .wav added.
    EXPECT_EQ(names, (std::vector<std::string>{"A.wav", "b.wav", "Caf\xC3\xA9.wav", "Sub", "\xE6\x97\xA5",
                                               "\xE6\x97\xA5.wav"}));
    EXPECT_EQ(flat->entries[1].path, "D:\\Audio\\b.wav");
    EXPECT_EQ(flat->entries[1].size, 2u);
    EXPECT_FALSE(flat->entries[1].is_folder);
    EXPECT_TRUE(flat->entries[3].is_folder);
    // Names the model cannot hold are kept out of entries and reported as host paths, in the order
    // shown.
    const std::vector<std::string> refused{d("Audio/back\\slash.wav").string(), d("Audio/bad\xFF.wav").string(),
                                           d("Audio/caf\xE9").string()};
    EXPECT_EQ(flat->unrepresentable, refused);

    const auto deep = files.list_folder("D:\\Audio", true);
    ASSERT_TRUE(deep.ok());
    std::vector<std::string> paths;
    for (const auto& e : deep->entries) paths.push_back(e.path);
    // The deep listing puts each folder's entry before its contents and keeps the flat listing's
    // order at every level.
    EXPECT_EQ(paths, (std::vector<std::string>{"D:\\Audio\\A.wav", "D:\\Audio\\b.wav", "D:\\Audio\\Caf\xC3\xA9.wav",
                                               "D:\\Audio\\Sub", "D:\\Audio\\Sub\\c.wav", "D:\\Audio\\\xE6\x97\xA5",
                                               "D:\\Audio\\\xE6\x97\xA5\\j.wav", "D:\\Audio\\\xE6\x97\xA5.wav"}));
    EXPECT_EQ(deep->unrepresentable, refused);  // the folder it cannot name is not entered

    EXPECT_EQ(files.list_folder("D:\\Audio\\A.wav").status.code, FileError::not_a_folder);
    EXPECT_EQ(files.list_folder("D:\\None").status.code, FileError::not_found);
}

TEST_F(FileOpsTest, ALinkBackUpIsNotFollowedForEver) {
    tmp.write("d/top/x.wav", "x");
    // The link points back at top itself, so following it would never end.
    fs::create_directory_symlink(d("top"), d("top/again"));
    const auto deep = files.list_folder("D:\\top", true);
    ASSERT_TRUE(deep.ok());
    std::vector<std::string> paths;
    for (const auto& e : deep->entries) paths.push_back(e.path);
    // The link is listed as an entry, but nothing under it is.
    EXPECT_EQ(paths, (std::vector<std::string>{"D:\\top\\again", "D:\\top\\x.wav"}));
}

// A pipe with no writer blocks a plain open for ever: it is refused before anything is read,
// and a folder listing tells it from files.
TEST_F(FileOpsTest, PipesAreRefusedWithoutWaiting) {
    tmp.write("d/Audio/a.wav", "a");
    // mkfifo makes a named pipe: one stands where an audio file would be read and one where the
    // settings file would be loaded.
    ASSERT_EQ(::mkfifo(d("Audio/pipe.wav").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(d("settings.reg").c_str(), 0600), 0);

    EXPECT_EQ(files.open_input("D:\\Audio\\pipe.wav").status.code, FileError::not_a_file);
    const auto read = files.read_file("D:\\Audio\\pipe.wav");
    EXPECT_EQ(read.status.code, FileError::not_a_file);
    EXPECT_NE(read.status.message.find(d("Audio/pipe.wav").string()), std::string::npos) << read.status.message;
    EXPECT_NE(read.status.message.find("not a regular file"), std::string::npos) << read.status.message;
    // open_input_host takes a host path directly and refuses the pipe in the same way.
    EXPECT_EQ(open_input_host(d("Audio/pipe.wav").string()).status.code, FileError::not_a_file);
    EXPECT_EQ(files.copy_file("D:\\Audio\\pipe.wav", "D:\\copy.wav").code, FileError::not_a_file);
    EXPECT_FALSE(fs::exists(d("copy.wav")));

    const auto listing = files.list_folder("D:\\Audio");
    ASSERT_TRUE(listing.ok());
    // The pipe is listed rather than hidden, with is_special set, after the plain file.
    ASSERT_EQ(listing->entries.size(), 2u);
    EXPECT_FALSE(listing->entries[0].is_special);
    EXPECT_EQ(listing->entries[1].name, "pipe.wav");
    EXPECT_TRUE(listing->entries[1].is_special);

    SettingsStore store;
    // load returns a message as text; here it reports the pipe as not a regular file instead of
    // waiting for a writer.
    EXPECT_NE(store.load(d("settings.reg").string()).find("not a regular file"), std::string::npos);
}

// The files a command reads are refused as targets whatever path leads to them and whatever
// the write allows; a scope gives the protection back as it was.
TEST_F(FileOpsTest, ProtectedFilesAreNeverReplaced) {
    tmp.write("d/take.wav", "take");
    tmp.write("d/free.wav", "free");
    // E:\link is a symlink to D:'s folder, so two model paths name one host file.
    fs::create_directory_symlink(tmp / "d", tmp / "e/link");
    EXPECT_TRUE(files.same_file("D:\\take.wav", "E:\\link\\take.wav"));
    EXPECT_FALSE(files.same_file("D:\\take.wav", "D:\\free.wav"));
    // A missing file is never the same file, even under an identical path.
    EXPECT_FALSE(files.same_file("D:\\none.wav", "D:\\none.wav"));
    {
        // Files added to the scope stay protected until the scope is destroyed, which the checks
        // after the block confirm.
        ProtectScope scope(files);
        scope.add("D:\\take.wav");
        scope.add("D:\\not_there.wav");  // nothing to protect
        // The write goes through the link with overwriting allowed, yet it is refused, and the
        // message names the host path it was given.
        const auto refused = files.write_file_atomic("E:\\link\\take.wav", "x", {true, true});
        EXPECT_EQ(refused.code, FileError::is_an_input);
        EXPECT_NE(refused.message.find((tmp / "e/link/take.wav").string()), std::string::npos) << refused.message;
        EXPECT_EQ(files.open_output("D:\\take.wav", {true, true}).status.code, FileError::is_an_input);
        EXPECT_EQ(files.copy_file("D:\\free.wav", "E:\\link\\take.wav").code, FileError::is_an_input);
        EXPECT_TRUE(files.write_file_atomic("D:\\free.wav", "x", {true, true}).ok());
        // A path that did not exist when it was added is not protected, so it can be written later
        // within the scope.
        EXPECT_TRUE(files.write_file_atomic("D:\\not_there.wav", "x").ok());
    }
    EXPECT_EQ(read_file_bytes(d("take.wav")), "take");
    EXPECT_TRUE(files.protected_files().empty());
    EXPECT_TRUE(files.write_file_atomic("D:\\take.wav", "new", {true, true}).ok());
}

TEST_F(FileOpsTest, MeasuresFreeSpaceOfPathsToBeWritten) {
    const auto here = files.free_space("D:\\");
    ASSERT_TRUE(here.ok()) << here.status.message;
    EXPECT_GT(*here, 0u);
    // A path whose folders do not exist yet still yields a free space figure.
    const auto later = files.free_space("D:\\not\\yet\\there.wav");
    ASSERT_TRUE(later.ok()) << later.status.message;
    EXPECT_GT(*later, 0u);
    // An unmapped letter gives not_found.
    EXPECT_EQ(files.free_space("Q:\\x.wav").status.code, FileError::not_found);
}

TEST_F(FileOpsTest, HostPathsForTheSettingsFile) {
    // These host functions take host paths with forward slashes and no drive letter.
    const std::string folder = (tmp / "config/reelwrangler").string();
    const std::string file = folder + "/settings.reg";
    ASSERT_TRUE(create_folders_host(folder).ok());
    ASSERT_TRUE(write_file_atomic_host(file, "REGEDIT4\r\n").ok());
    // A second atomic write replaces the first, and afterwards the folder holds only settings.reg.
    ASSERT_TRUE(write_file_atomic_host(file, "REGEDIT4\r\n\r\n").ok());
    EXPECT_EQ(read_file_host(file).value, "REGEDIT4\r\n\r\n");

    // A folder as the target and a missing parent folder fail with the same codes as the
    // model-path versions.
    EXPECT_EQ(write_file_atomic_host(folder, "x").code, FileError::is_a_folder);
    EXPECT_EQ(write_file_atomic_host(folder + "/missing/settings.reg", "x").code, FileError::not_found);
    EXPECT_EQ(read_file_host(folder + "/missing.reg").status.code, FileError::not_found);
    EXPECT_EQ(names_in(folder), std::set<std::string>{"settings.reg"});
}

}  // namespace
}  // namespace rw
