// TZip: archives that unzip -t and Python's zipfile accept (CRC and contents), the entry names,
// the error texts, a break, and (as long tests, run with RW_LONG_TESTS=1) ZIP64 for an entry
// above 0xFF000000 bytes and for a directory of 65536 entries.

#include "media/zip_writer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/media_files.hpp"

namespace rw::test {
namespace {

// Python: the archive passes testzip() (every CRC), and each NAME=FILE pair given holds the
// file's bytes. Prints one line per entry: name, size, method, flags, date and time.
const char* const python_check_zip = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
bad = z.testzip()
if bad is not None: sys.exit('CRC error in ' + bad)
for pair in sys.argv[2:]:
    name, path = pair.split('=', 1)
    if z.read(name) != open(path, 'rb').read(): sys.exit('contents of ' + name + ' differ')
for i in z.infolist():
    print(i.filename, i.file_size, i.compress_type, i.flag_bits, '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time)
)";

// The local time of a file's last write, to the even second that DOS keeps.
std::string dos_time_text(const std::string& host_path) {
    // If stat fails, the text is "?", which matches no line Python prints.
    struct stat st {};
    if (::stat(host_path.c_str(), &st) != 0) return "?";
    std::tm t{};
    localtime_r(&st.st_mtime, &t);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec / 2 * 2);
    return when;
}

// Only the presence of the variable is checked, not its value.
bool long_tests() { return std::getenv("RW_LONG_TESTS") != nullptr; }

class Zip : public ::testing::Test {
protected:
    std::string host(const std::string& relative) const { return (m.dir / relative).string(); }
    // unzip -t reads every entry and checks its CRC. An exit code of 0 means no errors.
    CommandOutput unzip_test(const std::string& relative) { return run_command("unzip -t " + shell_quote(host(relative))); }

    MediaFolder m;
};

TEST_F(Zip, SessionAndItsResourceFileAsRelativeEntries) {
    m.put("S\\a.pt5", noise(300000, 1) + std::string(200000, 'x'));
    m.put("S\\._a.pt5", std::string(82, '\0') + "Mac OS X resource");
    {
        // The buffer is 1 MiB, and entry names are made relative to T:\S.
        TZip zip(m.s, "T:\\S\\a.zip", 1 << 20, "T:\\S");
        zip.add_file("T:\\S\\a.pt5");
        zip.add_file("T:\\S\\._a.pt5");
        zip.close();
        ASSERT_EQ(zip.entries().size(), 2u);
        EXPECT_EQ(zip.entries()[0].first, "a.pt5");
        EXPECT_EQ(zip.entries()[1].first, "._a.pt5");
        // The entry holds 300000 bytes of noise and 200000 'x' bytes, 500000 in all. Compressing
        // the run of 'x' keeps it under 400000.
        EXPECT_EQ(zip.entries()[0].second.uncompressed_size, 500000u);
        EXPECT_LT(zip.entries()[0].second.compressed_size, 400000u);
        // The second local header follows the first header's 30 bytes, the 5-byte name "a.pt5" and
        // the first entry's compressed data. No extra field is written there.
        EXPECT_EQ(zip.entries()[1].second.local_header_offset, 30 + 5 + zip.entries()[0].second.compressed_size);
    }
    const auto t = unzip_test("S/a.zip");
    EXPECT_EQ(t.code, 0) << t.out;
    EXPECT_NE(t.out.find("No errors detected"), std::string::npos) << t.out;

    const auto check = run_python(python_check_zip, {host("S/a.zip"), "a.pt5=" + host("S/a.pt5"), "._a.pt5=" + host("S/._a.pt5")});
    ASSERT_EQ(check.code, 0) << check.out;
    // Python prints method 8 (deflate) and flag bits 2. The resource file is 82 + 17 = 99 bytes.
    EXPECT_EQ(check.out, "a.pt5 500000 8 2 " + dos_time_text(host("S/a.pt5")) + "\n" + "._a.pt5 99 8 2 " +
                             dos_time_text(host("S/._a.pt5")) + "\n");
}

TEST_F(Zip, EntryNamesAreTranslatedToCodePage437) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Each input byte gives one byte of the entry name. '\' becomes '/', and characters with no
    // code page 437 form become a space.
    const Case cases[] = {
        {"caf\xE9.pt5", "caf\x82.pt5"},
        {"sub\\x.pt5", "sub/x.pt5"},
        {"\x80\x9F\xA0", "   "},
        {"\xA3\xC4\xC5\xC9\xD1\xD6\xDC\xDF", "\x9C\x8E\x8F\x90\xA5\x99\x9A\xE1"},
        {"\xC0\xD8\xF0\xF5\xFD\xFF", "A  oy\x98"},
    };
    for (const auto& c : cases) EXPECT_EQ(zip_entry_name(c.in), c.out) << c.in;

    // A host file named "café.pt5" is the model name "café.pt5"; its entry is named in code page 437.
    m.dir.write("S/caf\xC3\xA9.pt5", "coffee");
    m.dir.write("S/sub/x.pt5", "deeper");
    {
        // The base folder is given here with a trailing '\'. The entry names are the same relative
        // names as without it.
        TZip zip(m.s, "T:\\S\\names.zip", 4096, "T:\\S\\");
        zip.add_file("T:\\S\\caf\xC3\xA9.pt5");
        zip.add_file("T:\\S\\sub\\x.pt5");
        zip.close();
        EXPECT_EQ(zip.entries().at(0).first, "caf\x82.pt5");
    }
    // Python reads names without the UTF-8 flag as code page 437, where 0x82 is "é".
    const auto check = run_python(python_check_zip, {host("S/names.zip"), "caf\xC3\xA9.pt5=" + host("S/caf\xC3\xA9.pt5"),
                                                     "sub/x.pt5=" + host("S/sub/x.pt5")});
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(unzip_test("S/names.zip").code, 0);
}

TEST_F(Zip, BlocksOfTheBufferSizeAndEmptyAndMissingFiles) {
    // With a 1000-byte buffer, 10000 bytes take ten full reads, and 10001 leave a final read of
    // one byte.
    m.put("S\\exact.bin", noise(10000, 2));   // ten whole blocks: the last read finds nothing
    m.put("S\\odd.bin", noise(10001, 3));
    m.put("S\\empty.bin", "");
    {
        TZip zip(m.s, "T:\\S\\blocks.zip", 1000, "T:\\S");
        zip.add_file("T:\\S\\exact.bin");
        // A missing file adds no entry and does not throw.
        zip.add_file("T:\\S\\nothing.bin");
        EXPECT_EQ(zip.entries().size(), 1u);
        zip.add_file("T:\\S\\odd.bin");
        zip.add_file("T:\\S\\empty.bin");
        zip.close();
        EXPECT_EQ(zip.entries().size(), 3u);
    }
    const auto check = run_python(python_check_zip, {host("S/blocks.zip"), "exact.bin=" + host("S/exact.bin"),
                                                     "odd.bin=" + host("S/odd.bin"), "empty.bin=" + host("S/empty.bin")});
    EXPECT_EQ(check.code, 0) << check.out;
    const auto t = unzip_test("S/blocks.zip");
    EXPECT_EQ(t.code, 0) << t.out;
}

// Without close(), the archive is still finished when zip goes out of scope, and Python can open
// it.
TEST_F(Zip, GoingOutOfScopeFinishesTheArchive) {
    m.put("S\\a.pt5", "session");
    {
        TZip zip(m.s, "T:\\S\\scope.zip", 1 << 20, "T:\\S");
        zip.add_file("T:\\S\\a.pt5");
    }
    EXPECT_EQ(run_python(python_check_zip, {host("S/scope.zip"), "a.pt5=" + host("S/a.pt5")}).code, 0);
}

// The digit after "0x" picks the operation in parentheses (1 Copy, 2 GZip, 3 GUnzip, 4 Zip, 5
// Encrypt, 6 Decrypt, 0 none). The low part picks the message, and a value not in the list reads
// "Unknown error".
TEST_F(Zip, ErrorTextsCarryTheOperation) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0x4001, "Create file error (Zip)"}, {0x4002, "Open file error (Zip)"},   {0x4003, "Close file error (Zip)"},
        {0x4004, "Read file error (Zip)"},   {0x4005, "Write file error (Zip)"},  {0x4006, "Set file attr. error (Zip)"},
        {0x4007, "Low disk space (Zip)"},    {0x4008, "Illegal GZip header (Zip)"}, {0x4009, "Corrupt file (Zip)"},
        {0x4014, "Terminated by user (Zip)"}, {0x400A, "Unknown error (Zip)"},    {0x1005, "Write file error (Copy)"},
        {0x2008, "Illegal GZip header (GZip)"}, {0x3009, "Corrupt file (GUnzip)"}, {0x5004, "Read file error (Encrypt)"},
        {0x6004, "Read file error (Decrypt)"}, {0x0005, "Write file error"},
    };
    for (const auto& c : cases) EXPECT_EQ(copy_error_text(c.code), c.text) << c.code;
}

// The constructor throws code 0x4001, and the file that was there keeps its bytes.
TEST_F(Zip, AnExistingArchiveIsNeverReplaced) {
    m.put("S\\a.zip", "an older archive");
    try {
        TZip zip(m.s, "T:\\S\\a.zip", 1 << 20, "T:\\S");
        FAIL() << "created over an existing file";
    } catch (const EZipError& e) {
        EXPECT_EQ(std::string(e.what()), "Error creating T:\\S\\a.zip");
        EXPECT_EQ(e.code(), 0x4001);
    }
    EXPECT_EQ(read_file_bytes(m.dir / "S/a.zip"), "an older archive");
}

// The break flag is raised at the first event, while the 16 MiB file is read in 64 KiB blocks.
// add_file throws, and b.zip is removed, so only big.bin is left.
TEST_F(Zip, BreakTerminatesTheWorkerAndRemovesThePartialArchive) {
    m.put("S\\big.bin", noise(16u << 20, 4));
    m.host.on_process_events = [&] { m.s.break_requested = true; };
    try {
        TZip zip(m.s, "T:\\S\\b.zip", 64 << 10, "T:\\S");
        zip.add_file("T:\\S\\big.bin");
        FAIL() << "not terminated";
    } catch (const EZipError& e) {
        EXPECT_EQ(std::string(e.what()), "Terminated by user (Zip)");
        EXPECT_EQ(e.code(), 0x4014);
    }
    EXPECT_EQ(folder_names(m.dir / "S"), (std::vector<std::string>{"big.bin"}));
}

// ---- long tests: RW_LONG_TESTS=1 ./test_media --gtest_filter='ZipLong*'

// Python: the entry sizes of the archive and whether its end has the ZIP64 records.
const char* const python_zip_layout = R"(
import sys, zipfile, struct
path = sys.argv[1]
z = zipfile.ZipFile(path)
bad = z.testzip()
if bad is not None: sys.exit('CRC error in ' + bad)
data = open(path, 'rb')
data.seek(-22, 2)
end = data.read(22)
print('entries', len(z.infolist()), 'end', struct.unpack('<4s4H2LH', end)[3:6])
for i in z.infolist()[:3]:
    print(i.filename, i.file_size, i.compress_size < 2**32)
)";

// This check needs disk space for archives of more than 4 GiB and takes long, so it runs only when
// RW_LONG_TESTS is set.
TEST(ZipLong, EntryAboveFF000000BytesGetsZip64Headers) {
    if (!long_tests()) GTEST_SKIP() << "long test: set RW_LONG_TESTS=1";
    MediaFolder m;
    // Sparse files: one just above the threshold (its sizes fit 32 bits), one above 4 GiB.
    const uint64_t sizes[] = {0xFF000001ull, 0x100000000ull + 12345};
    std::filesystem::create_directories(m.dir / "S");
    for (int i = 0; i < 2; ++i) {
        const auto p = m.dir / ("S/big" + std::to_string(i) + ".bin");
        { std::ofstream(p) << ""; }
        // resize_file extends the empty file with zero bytes, so nothing large is written by the
        // test itself.
        std::filesystem::resize_file(p, sizes[i]);
    }
    m.put("S\\small.txt", "after the big ones");
    {
        TZip zip(m.s, "T:\\S\\z64.zip", 1 << 20, "T:\\S");
        zip.add_file("T:\\S\\big0.bin");
        zip.add_file("T:\\S\\big1.bin");
        zip.add_file("T:\\S\\small.txt");
        zip.close();
        EXPECT_FALSE(zip.entries()[0].second.needs_zip64);
        EXPECT_TRUE(zip.entries()[1].second.needs_zip64);
    }
    const std::string archive = read_file_bytes(m.dir / "S/z64.zip");
    // The first entry's local header: version 45, both sizes 0xFFFFFFFF in the header and the
    // real ones in the 20-byte extra field.
    EXPECT_EQ(archive.substr(4, 2), le16(45));
    EXPECT_EQ(archive.substr(18, 8), std::string(8, '\xFF'));
    EXPECT_EQ(archive.substr(28, 2), le16(20));
    EXPECT_EQ(archive.substr(30 + 8, 4), le16(1) + le16(16));
    EXPECT_EQ(archive.substr(30 + 8 + 4, 8), le64(sizes[0]));
    const auto t = run_command("unzip -t " + shell_quote((m.dir / "S/z64.zip").string()));
    EXPECT_EQ(t.code, 0) << t.out;
    const auto check = run_python(python_zip_layout, {(m.dir / "S/z64.zip").string()});
    EXPECT_EQ(check.code, 0) << check.out;
    // 0x100000000 + 12345 = 4294979641. Python also reports a compressed size below 2^32.
    EXPECT_NE(check.out.find("big1.bin 4294979641 True"), std::string::npos) << check.out;
}

TEST(ZipLong, DirectoryOf65536EntriesGetsTheZip64EndRecord) {
    if (!long_tests()) GTEST_SKIP() << "long test: set RW_LONG_TESTS=1";
    MediaFolder m;
    std::filesystem::create_directories(m.dir / "S/many");
    // Each stream is opened and closed at once, leaving 65536 empty files.
    for (int i = 0; i < 65536; ++i) std::ofstream(m.dir / ("S/many/" + std::to_string(i)));
    {
        TZip zip(m.s, "T:\\S\\many.zip", 4096, "T:\\S");
        for (int i = 0; i < 65536; ++i) zip.add_file("T:\\S\\many\\" + std::to_string(i));
        zip.close();
    }
    const auto t = run_command("unzip -tq " + shell_quote((m.dir / "S/many.zip").string()));
    EXPECT_EQ(t.code, 0) << t.out;
    const auto check = run_python(python_zip_layout, {(m.dir / "S/many.zip").string()});
    EXPECT_EQ(check.code, 0) << check.out;
    // 65536 entries do not fit the classic end record's 16-bit counts, which hold 65535. The
    // script reads these counts from the last 22 bytes, yet zipfile still lists all 65536 entries.
    EXPECT_NE(check.out.find("entries 65536 end (65535, 65535,"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace rw::test
