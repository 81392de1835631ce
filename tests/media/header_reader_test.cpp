/*
 * Tests of read_media_header, which fills an audioliste record from the header of a file named by
 * a drive-letter path, and updates counters and logs in the session's project. The fixture maps
 * drive "T:" to a temporary directory and writes each test file's bytes there. The tests then
 * check the record fields, the project counters, the log messages and the host status texts for
 * many inputs: format detection, offline paths, the WAV fmt, data and metadata chunk walks, bext
 * and iXML metadata, RF64 ds64 sizes, adtl labels, damaged or cut files, AIFF headers, and
 * counters kept across several reads.
 */
#include "media/header_reader.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/riff_builder.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

// Fixture that gives each test one session and one temporary directory. Counters and log messages
// build up across every read made in the same test.
class HeaderReader : public ::testing::Test {
protected:
    // Maps drive letter T to the temporary directory, so "T:\name" resolves to a file in it.
    HeaderReader() { ts->volumes.build_volume_table("T:=" + dir.path().string()); }

    // Writes the bytes under the given name, overwriting any earlier file of that name, then reads
    // that file through the T: drive.
    audioliste read(const std::string& bytes, const std::string& name = "take.wav") {
        dir.write(name, bytes);
        return read_path("T:\\" + name);
    }
    // Uses a new record on each call, so no field carries over from an earlier read in the same
    // test.
    audioliste read_path(const std::string& path) {
        audioliste r;
        read_media_header(*ts, path, r);
        return r;
    }
    // Collects the name of each project log message, starting from the head of the list. This
    // includes messages from every earlier read in the test.
    std::vector<std::string> logged() {
        std::vector<std::string> out;
        for (auto* m : each(ts->project.log_messages.head())) out.push_back(m->name);
        return out;
    }
    Project& project() { return ts->project; }

    // Dereferenced with -> for the session that the reader gets, and used with . for the host test
    // double (status panels and event hooks).
    TestSession ts;
    // Holds the files that the T: drive maps to; write returns the host path of the file it wrote.
    TempDir dir;
};

using Lines = std::vector<std::string>;

// ---- form header and offline files

TEST_F(HeaderReader, PlainWaveGivesFormatSizesAndPositions) {
    // The default form is stereo, 16-bit, so one frame is 2 × 2 = 4 bytes and 4000 data bytes give
    // 1000 frames.
    const std::string file = riff(fmt_chunk({.channels = 2, .rate = 44100, .bits = 16}) + data_chunk(4000));
    audioliste r = read(file);
    EXPECT_EQ(r.offline, 0);
    EXPECT_EQ(r.file_format, 1);
    EXPECT_EQ(r.file_size, static_cast<int64_t>(file.size()));
    EXPECT_EQ(r.channels, 2);
    // Set because the file has more than one channel.
    EXPECT_EQ(r.multichannel, 1);
    EXPECT_EQ(r.sample_rate, 44100);
    EXPECT_EQ(r.bits, 16);
    // Counts the 12-byte RIFF/WAVE header, the 24-byte fmt chunk (8-byte header plus a 16-byte
    // body) and the data chunk's own 8-byte header.
    EXPECT_EQ(r.data_offset, 12 + 24 + 8);
    EXPECT_EQ(r.length, 1000);
    EXPECT_EQ(project().wav_count, 1);
    EXPECT_EQ(project().diff_rate_file_count, 1);  // the project has no rate yet
    EXPECT_TRUE(logged().empty());
}

// Each case gets its own session, so one file's counters and format are checked alone. A format of
// 1 is WAV, 2 is AIFF and 9 is any other file.
TEST_F(HeaderReader, FormatsAreToldByTheirFirstTwelveBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        int format;
        int64_t file_size;
        int wav, aif, other;
    };
    // The default fmt has a block align of 6, so 6 data bytes make one frame.
    const std::string wave_body = fmt_chunk() + data_chunk(6);
    // An unrecognised file keeps a file_size of 0 and only raises other_format_count. The AIFF
    // size 12 + 26 + 20 is the form header, a COMM chunk (8 + 18) and an SSND chunk (8 bytes of
    // header, 8 of offset and block size, 4 of samples).
    const Case cases[] = {
        {"riff_wave", riff(wave_body), 1, static_cast<int64_t>(riff(wave_body).size()), 1, 0, 0},
        // The RIFF size is a claim: file_size follows it, not the disk.
        {"riff_size_claim", riff(wave_body, 0xFFFFFFFF), 1, 0xFFFFFFFFll + 8, 1, 0, 0},
        {"lower_case_riff", "riff" + riff(wave_body).substr(4), 9, 0, 0, 0, 1},
        {"riff_not_wave", "RIFFxxxxAVI " + wave_body, 9, 0, 0, 0, 1},
        {"aiff", aiff(comm_chunk(1, 2, 16, 14, 44100) + ssnd_chunk(4)), 2, 12 + 26 + 20, 0, 1, 0},
        {"aifc", aiff(comm_chunk(1, 2, 16, 14, 44100) + ssnd_chunk(4), "AIFC"), 2, 12 + 26 + 20, 0, 1, 0},
        {"form_other", "FORM" + be32(4) + "8SVX", 9, 0, 0, 0, 1},
        {"text_file", "this is a text file named .wav\r\n", 9, 0, 0, 0, 1},
        // Shorter than the form header: no format this program reads.
        {"empty_file", "", 9, 0, 0, 0, 1},
        {"eleven_bytes", std::string("RIFF\x04\0\0\0WAV", 11), 9, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session also needs its own volume table before "T:" resolves.
        TestSession fresh;
        fresh->volumes.build_volume_table("T:=" + dir.path().string());
        dir.write("f.wav", c.bytes);
        audioliste r;
        read_media_header(*fresh, "T:\\f.wav", r);
        EXPECT_EQ(r.offline, 0);
        EXPECT_EQ(r.file_format, c.format);
        EXPECT_EQ(r.file_size, c.file_size);
        EXPECT_EQ(fresh->project.wav_count, c.wav);
        EXPECT_EQ(fresh->project.aif_count, c.aif);
        EXPECT_EQ(fresh->project.other_format_count, c.other);
    }
}

// None of these paths reaches a readable file. Each one leaves the record offline with format 0,
// adds no counter, log line or status text, and stops the next case from inheriting state.
TEST_F(HeaderReader, FilesThatAreNotOpenedStayOfflineWithoutAWord) {
    dir.write("take.wav", riff(fmt_chunk() + data_chunk(6)));
    // A directory whose name ends in ".wav", to check that a directory is not read as a file.
    std::filesystem::create_directory(dir / "folder.wav");
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", "T:\\nothing.wav"},
        {"lower_case_drive", "t:\\take.wav"},  // only an upper-case letter or "\" opens
        {"unmapped_drive", "Q:\\take.wav"},
        {"unknown_drive", "?:\\take.wav"},
        {"bare_name", "take.wav"},
        {"from_the_root", "\\take.wav"},  // opened when it can be, but "\..." has no host path
        {"empty_path", ""},
        {"folder_named_wav", "T:\\folder.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read_path(c.path);
        EXPECT_EQ(r.offline, 1);
        EXPECT_EQ(r.file_format, 0);
    }
    // A path that is never opened adds neither a WAV nor an "other" count.
    EXPECT_EQ(project().wav_count + project().other_format_count, 0);
    EXPECT_TRUE(logged().empty());
    EXPECT_TRUE(ts.host.status_texts(0).empty());
}

// The volume serial, label and file system are copied from the volume table entry for the path's
// drive letter.
TEST_F(HeaderReader, VolumeFieldsComeFromTheDriveLetter) {
    const VolumeEntry* t = ts->volumes.entry('T');
    ASSERT_NE(t, nullptr);
    audioliste on_t = read(riff(fmt_chunk() + data_chunk(6)));
    EXPECT_EQ(on_t.volume_serial, t->serial);
    EXPECT_EQ(on_t.volume_label, t->label);
    EXPECT_EQ(on_t.volume_file_system, t->file_system);
    // The serial of a mapped drive is an 8-character string.
    EXPECT_EQ(on_t.volume_serial.size(), 8u);

    // Looked up even when the file is not there; A: is no drive of the table.
    audioliste missing_on_t = read_path("T:\\missing.wav");
    // The volume lookup happens even when the file does not open, so the serial is still filled
    // for a missing file.
    EXPECT_EQ(missing_on_t.offline, 1);
    EXPECT_EQ(missing_on_t.volume_serial, t->serial);
    audioliste on_a = read_path("A:\\take.wav");
    EXPECT_EQ(on_a.offline, 1);
    EXPECT_EQ(on_a.volume_serial, "");
    EXPECT_EQ(on_a.volume_label, "");
    EXPECT_EQ(on_a.volume_file_system, "");
}

// Metadata fields from an earlier read are cleared before this read fills them again. The fields
// that name the file in the project (path and index) are kept.
TEST_F(HeaderReader, EveryReaderFieldIsClearedBeforeTheRead) {
    audioliste r;
    r.scene = r.take = r.tape = r.notes = r.channel_names = r.coding_history = r.sequoia_take_id = "old";
    r.length = r.data_offset = r.time_reference = 99;
    r.file_path = "T:\\kept.wav";
    r.file_index = 7;
    dir.write("take.wav", riff(fmt_chunk() + data_chunk(6)));
    read_media_header(*ts, "T:\\take.wav", r);
    EXPECT_EQ(r.scene + r.take + r.tape + r.notes + r.channel_names + r.coding_history + r.sequoia_take_id, "");
    EXPECT_EQ(r.time_reference, 0);
    // 6 data bytes at the default block align of 6 give one frame.
    EXPECT_EQ(r.length, 1);
    EXPECT_EQ(r.file_path, "T:\\kept.wav");  // the registration's fields stay
    EXPECT_EQ(r.file_index, 7);
}

// A break requested while events are processed stops the read before the header is touched: the
// record stays offline, earlier values stay, and no counter moves.
TEST_F(HeaderReader, ABreakLeavesTheRecordOfflineAndUnread) {
    dir.write("take.wav", riff(fmt_chunk() + data_chunk(6)));
    // The host calls this hook each time the reader processes events; setting break_requested here
    // makes the first such call end the read.
    ts.host.on_process_events = [this] { ts->break_requested = true; };
    audioliste r;
    r.scene = "kept";
    read_media_header(*ts, "T:\\take.wav", r);
    EXPECT_EQ(r.offline, 1);
    EXPECT_EQ(r.scene, "kept");
    EXPECT_EQ(r.file_format, 0);
    // Events are processed exactly once before the read gives up.
    EXPECT_EQ(ts.host.events_processed, 1);
    EXPECT_EQ(project().wav_count, 0);
}

// Takes away the right of this thread to read what its permissions forbid (root has it).
class WithoutReadOverride {
public:
    // Reads the thread's capability sets, then clears the two read-override bits from the
    // effective set only. The destructor restores the saved sets only if this capset succeeded.
    WithoutReadOverride() {
        // When capget fails nothing has changed, active_ stays false, and the destructor does
        // nothing.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // Both capabilities are numbered below 32, so they live in the first of the two 32-bit
        // data words.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // Fails without root-level privilege to change capabilities; the test then relies on its
        // own open check to decide whether to skip.
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    // Puts back the effective, permitted and inheritable sets exactly as capget returned them.
    ~WithoutReadOverride() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }

private:
    // Version 3 of the capability interface uses two data structs (64 bits per set); pid 0 means
    // the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    // The sets as they were before the lowering, kept for the destructor.
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A file that exists but cannot be opened is reported in status panel 0 with its host path, and
// the record stays offline.
TEST_F(HeaderReader, RefusedAccessIsShownInTheFirstStatusPanel) {
    const auto host_path = dir.write("locked.wav", riff(fmt_chunk() + data_chunk(6)));
    ::chmod(host_path.c_str(), 0);
    // The mode 0 set just above only blocks reading once the read-override capabilities are gone.
    // The object must live until the end of the test, so the read below runs without them.
    WithoutReadOverride lowered;
    // If the file still opens, the setup did not take effect and the test cannot observe a
    // refusal.
    if (std::ifstream(host_path).is_open()) GTEST_SKIP() << "this user reads files without read permission";
    audioliste r = read_path("T:\\locked.wav");
    EXPECT_EQ(r.offline, 1);
    // The message holds the host path, not the "T:\" path that was passed in.
    EXPECT_EQ(ts.host.status_texts(0), Lines{"Access denieded. Or: file is in use: " + host_path.string()});
    EXPECT_FALSE(r.volume_serial.empty());
}

// ---- fmt and data

TEST_F(HeaderReader, FmtAndDataAreFoundWhateverTheirCase) {
    // The chunk identifiers "FMT " and "Data" match fmt and data regardless of letter case, and an
    // unknown LIST chunk between them is passed.
    const std::string body = fmt_body({.channels = 1, .rate = 48000, .bits = 24});
    audioliste r = read(riff(chunk("JUNK", std::string(28, '\0')) + chunk("FMT ", body) + chunk("LIST", "INFOxxxx") +
                             chunk("Data", std::string(300, '\0'))));
    EXPECT_EQ(r.sample_rate, 48000);
    EXPECT_EQ(r.length, 100);
    // 12 header + 36 (JUNK: 8 + 28) + 24 (FMT) + 16 (LIST: 8 + 8) + 8 (data header) = 88. The 300
    // mono 24-bit bytes at block align 3 give a length of 100.
    EXPECT_EQ(r.data_offset, 12 + 36 + 24 + 16 + 8);
}

TEST_F(HeaderReader, TheWalkToFmtAddsNoPadByte) {
    // A three-byte chunk with its pad byte: the walk that looks for fmt steps 8 + 3 bytes and
    // lands on the pad, so the fmt chunk is missed.
    const std::string file = riff(chunk("abcd", "xyz") + fmt_chunk() + data_chunk(6));
    // The file is still recognised as WAV and read online; only the fmt fields stay at zero, and
    // one line is logged.
    audioliste r = read(file);
    EXPECT_EQ(r.offline, 0);
    EXPECT_EQ(r.file_format, 1);
    EXPECT_EQ(r.sample_rate, 0);
    EXPECT_EQ(logged(), Lines{"Bad file format! No FMT chunk found! T:\\take.wav"});
}

// Unlike the walk to fmt, the walk to data lands on data whether or not an odd chunk has a pad
// byte, and passes one stray zero byte after an even chunk.
TEST_F(HeaderReader, TheWalkToDataPassesPadBytes) {
    // ffmpeg's BWF layout: fmt, a bext chunk of odd size with its pad byte, data.
    const Bext odd{.description = "sSCENE=1\r\n", .coding_history = "A=PCM\r\n"};
    // Checks that the description and history chosen really give an odd bext body, or the cases
    // would not test the pad byte.
    ASSERT_EQ(bext_body(odd).size() % 2, 1u);
    struct Case {
        const char* name;
        std::string file;
    };
    // 60 data bytes at block align 6 give a length of 10 in every case.
    const Case cases[] = {
        {"odd_bext_with_pad", riff(fmt_chunk() + bext_chunk(odd) + data_chunk(60))},
        {"odd_bext_without_pad", riff(fmt_chunk() + chunk("bext", bext_body(odd), false) + data_chunk(60))},
        {"stray_zero_after_even_chunk", riff(fmt_chunk() + chunk("JUNK", "ab") + std::string(1, '\0') + data_chunk(60))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(c.file);
        EXPECT_EQ(r.length, 10);
    }
    // The bext description in the padded layout is read, so the pad byte does not disturb the
    // later metadata walk either.
    EXPECT_EQ(read(riff(fmt_chunk() + bext_chunk(odd) + data_chunk(60))).scene, "1");
    EXPECT_TRUE(logged().empty());
}

// The fmt fields are read from the first 16 body bytes whatever the chunk's size. The walk then
// moves on by the stated size.
TEST_F(HeaderReader, FmtFieldsAndItsOddSize) {
    // An extensible fmt of 40 bytes: the fields are the same, the rest is passed.
    const Fmt ext{.tag = 0xFFFE, .channels = 6, .rate = 96000, .bits = 24};
    // 16 fmt bytes, a 2-byte extension size of 22 and 22 more bytes make the 40-byte body. Six
    // 24-bit channels give block align 18, so 180 data bytes are 10 frames.
    audioliste r = read(riff(chunk("fmt ", fmt_body(ext) + le16(22) + std::string(22, '\0')) + data_chunk(18 * 10)));
    EXPECT_EQ(r.channels, 6);
    EXPECT_EQ(r.sample_rate, 96000);
    EXPECT_EQ(r.length, 10);
    EXPECT_TRUE(logged().empty());

    // Odd size: logged, and reading goes on after size bytes (no pad).
    audioliste odd = read(riff(chunk("fmt ", fmt_body({}) + "x", false) + data_chunk(60)));
    // The default fmt body gives 48000 Hz; the 17th byte is passed without a pad byte, and data is
    // still found.
    EXPECT_EQ(odd.sample_rate, 48000);
    EXPECT_EQ(odd.length, 10);
    EXPECT_EQ(logged(), Lines{"Error in fmt Chunk (to short) in file T:\\take.wav"});
}

// A channel count of 258 is stored as its low byte, 258 & 0xFF = 2. Length still uses the full
// block align: 516 / 258 = 2.
TEST_F(HeaderReader, ChannelsKeepTheirLowByte) {
    audioliste r = read(riff(fmt_chunk({.channels = 258, .bits = 8, .block_align = 258}) + data_chunk(258 * 2)));
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.multichannel, 1);
    EXPECT_EQ(r.length, 2);
}

// Length is the data size divided by block align, with integer division dropping any part frame. A
// block align of 0 leaves the length as the byte count.
TEST_F(HeaderReader, LengthIsDataSizeDivBlockAlign) {
    struct Case {
        const char* name;
        int block_align;
        size_t data;
        int64_t length;
    };
    // 605 / 6 = 100 with 5 bytes left over.
    const Case cases[] = {
        {"whole_frames", 6, 600, 100},
        {"part_frame_dropped", 6, 605, 100},
        {"block_align_0_keeps_bytes", 0, 600, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(riff(fmt_chunk({.block_align = c.block_align}) + data_chunk(c.data)));
        EXPECT_EQ(r.length, c.length);
    }
}

// A data size of 0 makes the reader take everything from data_offset to file_size as samples, and
// log the zero size.
TEST_F(HeaderReader, DataSizeZeroTakesTheRestOfTheFile) {
    // 48 kHz stereo 24-bit (block align 6), 600 bytes of samples after a data size of 0.
    const std::string file = riff(fmt_chunk() + "data" + le32(0) + std::string(600, '\0'));
    audioliste r = read(file);
    // 12 + 24 + 8 = 44, the first byte after the data chunk header.
    EXPECT_EQ(r.data_offset, 44);
    // file_size is 8 + (4 + 24 + 8 + 600) = 644, and (644 − 44) / 6 = 100.
    EXPECT_EQ(r.length, (r.file_size - r.data_offset) / 6);
    EXPECT_EQ(r.length, 100);
    EXPECT_EQ(logged(), Lines{"Audio size 0 byte error in data Chunk in file T:\\take.wav"});
}

// With a RIFF size of 0, file_size is 8, which lies before data_offset 44. The length is then 0,
// not negative, and the zero data size is still logged.
TEST_F(HeaderReader, DataSizeZeroWithARiffSizeThatEndsBeforeTheDataGivesNoLength) {
    // A recorder that stopped before it wrote any size: RIFF size 0 as well.
    audioliste r = read(riff(fmt_chunk() + "data" + le32(0) + std::string(600, '\0'), 0));
    EXPECT_EQ(r.file_size, 8);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(logged(), Lines{"Audio size 0 byte error in data Chunk in file T:\\take.wav"});
}

// ---- bext description

struct DescriptionCase {
    // Expected field values for one bext description. An empty string means the field stays empty.
    const char* name;
    std::string description;
    std::string scene, take, tape, speed, tag, user_bits, notes, channel_names;
};

// Each target field is filled only once. A later key for a filled target spills into notes (with
// "_" appended), and notes itself takes only the first spill. TRK lines go to channel_names with
// "~" appended. Keys match in any case after a first character that is ignored, and UBITS and
// SUBITS both overwrite user_bits.
TEST_F(HeaderReader, DescriptionLinesFillTheirTargetsOnce) {
    // For example, "dSCENE=12\r\ndSCENE=13\r\n": the first line fills scene with "12", and the
    // second finds scene filled, so "13" goes to notes as "13_".
    const DescriptionCase cases[] = {
        {"first_scene_wins", "dSCENE=12\r\ndSCENE=13\r\n", "12", "", "", "", "", "", "13_", ""},
        {"trk_lines", "zTRK1=Boom\r\nzTRK2=Lav\r\n", "", "", "", "", "", "", "Lav_", "Boom~"},
        {"chnl", "zCHNL=Mix\r\n", "", "", "", "", "", "", "", "Mix~"},
        {"ubits_always_overwrite", "sUBITS=1\r\nsSUBITS=2\r\n", "", "", "", "", "", "2", "", ""},
        {"keys_any_case_prefix_ignored", "xScene=1\r\nqtake=2\r\n", "1", "2", "", "", "", "", "", ""},
        {"tape_blanks", "sTAPE=DAY 1 A\r\n", "", "", "DAY_1_A", "", "", "", "", ""},
        {"tag_keys", "sEVENT=e\r\nsTAG=t\r\nsFILENAME=f\r\n", "", "", "", "", "e", "", "t_", ""},
        {"speed_keys", "sFRAMERATE=25\r\nsSPEED=24\r\n", "", "", "", "25", "", "", "24_", ""},
        {"only_first_note", "sSWVER=2.67\r\nsPROJECT=BMH\r\n", "", "", "", "", "", "", "2.67_", ""},
        {"value_after_first_equals", "sNOTE=a=b\r\n", "", "", "", "", "", "", "a=b_", ""},
        // Each line loses its last character, whether it is a CR or not.
        {"lf_only_loses_a_character", "sTAKE=12\nsSCENE=7\n", "", "1", "", "", "", "", "", ""},
        {"no_equals_ends", "sTAKE=1\r\nplain text\r\nsSCENE=2\r\n", "", "1", "", "", "", "", "", ""},
        {"equals_second_ends", "s=x\r\nsSCENE=2\r\n", "", "", "", "", "", "", "", ""},
        {"text_after_last_lf_is_no_line", "sTAKE=1\r\nsSCENE=2", "", "1", "", "", "", "", "", ""},
        {"free_text", "Recorded on the roof", "", "", "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(bwf({.description = c.description}));
        EXPECT_EQ(r.scene, c.scene);
        EXPECT_EQ(r.take, c.take);
        EXPECT_EQ(r.tape, c.tape);
        EXPECT_EQ(r.speed, c.speed);
        EXPECT_EQ(r.tag, c.tag);
        EXPECT_EQ(r.user_bits, c.user_bits);
        EXPECT_EQ(r.notes, c.notes);
        EXPECT_EQ(r.channel_names, c.channel_names);
    }
}

// Originator and reference text is cleaned: leading blanks and LF bytes are dropped,
// file-name-unsafe characters and control bytes up to 0x1E become "_", and bytes 0x80 to 0xBF
// become "_". Bytes from 0xC0 up come out as two-byte UTF-8 sequences. Date and time are only
// upper-cased.
TEST_F(HeaderReader, OriginatorsAreCleanedDateAndTimeUpperCased) {
    struct Case {
        const char* name;
        std::string originator, reference;
        bool fill_empty;
        std::string want_originator, want_reference;
    };
    // In "forbidden_characters", 0x1F is kept while 0x01 and 0x1E become "_". In
    // "empty_stays_empty", a reference of blanks only counts as empty.
    const Case cases[] = {
        {"plain", "Sound Devices", "USSDV123", false, "Sound Devices", "USSDV123"},
        {"leading_blanks_and_lf", "  Deva\nV", "a\nb", false, "DevaV", "ab"},
        {"forbidden_characters", "a:b/c*d\"e<f>g\\h|i", "x\x01y\x1Ez\x1F", false, "a_b_c_d_e_f_g_h_i", "x_y_z\x1F"},
        {"bytes_80_to_bf", "\x80\xBF\xC0\xE9", "", false, "__\xC3\x80\xC3\xA9", ""},
        {"empty_stays_empty", "", "   ", false, "", ""},
        {"empty_filled", "", "   ", true, "_empty", "_empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With this option set, an originator or reference left empty after cleaning is written as
        // "_empty".
        ts->options.opt_FillEmptyClipNames = c.fill_empty;
        audioliste r = read(bwf({.originator = c.originator, .originator_reference = c.reference,
                                 .date = "2024-may-6", .time = "7h08m09s"}));
        EXPECT_EQ(r.originator, c.want_originator);
        EXPECT_EQ(r.originator_reference, c.want_reference);
        // Checked in every case, whatever the originator fields hold.
        EXPECT_EQ(r.origination_date, "2024-MAY-6");
        EXPECT_EQ(r.origination_time, "7H08M09S");
    }
}

// A bext time reference is scaled from the file rate to the project rate as stored × project_rate
// / file_rate, rounded half to even. It stays as stored when either rate is 0 or the two are
// equal.
TEST_F(HeaderReader, TimeReferenceIsHeldAtTheProjectRate) {
    struct Case {
        const char* name;
        int32_t project_rate;
        uint32_t file_rate;
        uint64_t stored;
        int64_t want;
    };
    // Example: 3600 × 48000 × 44100 / 48000 = 158760000, one hour at 44.1 kHz.
    const Case cases[] = {
        {"one_hour_48k_in_44k1", 44100, 48000, 3600ull * 48000, 3600ll * 44100},
        {"no_project_rate", 0, 48000, 3600ull * 48000, 3600ll * 48000},
        {"same_rate", 48000, 48000, 123456789, 123456789},
        {"up", 96000, 48000, 1001, 2002},
        // 1 × 44100 / 88200 = 0.5 -> 0; 3 × 44100 / 88200 = 1.5 -> 2; 5 -> 2.5 -> 2.
        {"half_to_even_down", 44100, 88200, 1, 0},
        {"half_to_even_up", 44100, 88200, 3, 2},
        {"half_to_even_down_2", 44100, 88200, 5, 2},
        {"above_half", 48000, 44100, 1, 1},  // 1.088...
        {"largest_low_word", 192000, 44100, 0xFFFFFFFFull, 18699177339ll},  // ...338.78
        // Only the low 32 bits are read.
        {"high_word_ignored", 0, 48000, (7ull << 32) | 5, 5},
        {"file_without_rate", 48000, 0, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed before each read, so each case is converted with its own project rate.
        project().project_sample_rate = c.project_rate;
        audioliste r = read(bwf({.time_reference = c.stored}, {.rate = c.file_rate}));
        EXPECT_EQ(r.time_reference, c.want);
    }
    // Every case stores a nonzero low word, so each read counts once.
    EXPECT_EQ(project().wav_timestamp_count, static_cast<int>(std::size(cases)));
    // A zero time reference does not add to the count.
    read(bwf({.time_reference = 0}));
    EXPECT_EQ(project().wav_timestamp_count, static_cast<int>(std::size(cases)));
}

// Only the first line of the coding history is kept. Leading blanks, tabs and CRs are skipped, and
// the line ends at CR, LF, a zero byte, a tab or the end of the chunk.
TEST_F(HeaderReader, CodingHistoryIsOneLine) {
    struct Case {
        const char* name;
        std::string history;
        std::string want;
    };
    // In "leading_blanks_tabs_crs", the explicit length 17 keeps the embedded zero byte and the
    // text after it; "A=PCM  " loses its trailing blanks to the zero byte's cut.
    const Case cases[] = {
        {"cr_lf_line", "A=PCM,F=48000,W=24,M=stereo,T=702T\r\nA=PCM,F=44100\r\n", "A=PCM,F=48000,W=24,M=stereo,T=702T"},
        {"leading_blanks_tabs_crs", std::string(" \t\r A=PCM  \0rest", 17), "A=PCM"},
        {"ends_at_tab", "A=PCM\tB", "A=PCM"},
        {"to_the_chunk_end", "A=PCM,T=end", "A=PCM,T=end"},
        {"none", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(bwf({.coding_history = c.history}));
        EXPECT_EQ(r.coding_history, c.want);
    }
}

TEST_F(HeaderReader, CodingHistoryWithoutTerminatorStopsAtTheChunkEnd) {
    // The history fills its chunk exactly; the iXML chunk after it is not read into it.
    const std::string history = "A=PCM,F=48000,W=24,T=Deva";
    audioliste r = read(riff(fmt_chunk() + chunk("bext", bext_body({.coding_history = history + "x"})) +
                             ixml_chunk("<BWFXML><SCENE>9</SCENE></BWFXML>") + data_chunk(6)));
    EXPECT_EQ(r.coding_history, history + "x");
    EXPECT_EQ(r.scene, "9");
}

// ---- iXML

TEST_F(HeaderReader, IxmlElementsFillTheirFields) {
    // The reader takes SCENE, TAKE, TAPE and the first NOTE directly, SPEED from MASTER_SPEED, the
    // tag from HISTORY's ORIGINAL_FILENAME, and channel names from each TRACK's NAME.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\n\t<IXML_VERSION>1.61</IXML_VERSION>\n"
        "\t<SCENE>42A</SCENE>\n\t<TAKE>7</TAKE>\n\t<TAPE>DAY 2</TAPE>\n\t<NOTE>wind noise</NOTE>\n"
        "\t<TAKE_TYPE>DEFAULT</TAKE_TYPE>\n"
        "\t<SPEED>\n\t\t<NOTE>speed note</NOTE>\n\t\t<MASTER_SPEED>25/1</MASTER_SPEED>\n"
        "\t\t<TIMESTAMP_SAMPLE_RATE>48000</TIMESTAMP_SAMPLE_RATE>\n\t</SPEED>\n"
        "\t<HISTORY>\n\t\t<ORIGINAL_FILENAME>42A_07.WAV</ORIGINAL_FILENAME>\n"
        "\t\t<PARENT_FILENAME>poly.WAV</PARENT_FILENAME>\n\t</HISTORY>\n"
        "\t<TRACK_LIST>\n\t\t<TRACK_COUNT>3</TRACK_COUNT>\n"
        "\t\t<TRACK><CHANNEL_INDEX>1</CHANNEL_INDEX><NAME>Boom</NAME></TRACK>\n"
        "\t\t<TRACK><NAME>Lav 1</NAME></TRACK>\n\t\t<TRACK><NAME>Lav 2</NAME></TRACK>\n\t</TRACK_LIST>\n"
        "\t<USER><NAME>not a track</NAME></USER>\n</BWFXML>\n";
    // The iXML chunk sits between fmt and data, so the walk to data passes it.
    audioliste r = read(riff(fmt_chunk() + ixml_chunk(xml) + data_chunk(6)));
    EXPECT_EQ(r.scene, "42A");
    EXPECT_EQ(r.take, "7");
    EXPECT_EQ(r.tape, "DAY 2");  // blanks become "_" only in bext descriptions
    EXPECT_EQ(r.notes, "wind noise");
    // Comes from MASTER_SPEED inside SPEED; the NOTE inside SPEED does not replace the top-level
    // note.
    EXPECT_EQ(r.speed, "25/1");
    // ORIGINAL_FILENAME is used; PARENT_FILENAME is not.
    EXPECT_EQ(r.tag, "42A_07.WAV");
    // Each TRACK NAME is followed by "~"; the NAME under USER is not a track and is left out.
    EXPECT_EQ(r.channel_names, "Boom~Lav 1~Lav 2~");
    EXPECT_TRUE(logged().empty());
}

// Elements count only between <BWFXML> and </BWFXML>; the SCENE before and the SCENE after that
// element are both dropped.
TEST_F(HeaderReader, IxmlOutsideBwfxmlAndAfterItsEndIsIgnored) {
    audioliste r = read(riff(fmt_chunk() +
                             ixml_chunk("<?xml?><SCENE>out</SCENE><BWFXML><TAKE>in</TAKE></BWFXML><SCENE>after</SCENE>") +
                             data_chunk(6)));
    EXPECT_EQ(r.scene, "");
    EXPECT_EQ(r.take, "in");
}

// iXML values overwrite a field whatever the chunk order, while bext lines fill only fields still
// empty. Which chunk comes first therefore decides whether a bext value spills into notes.
TEST_F(HeaderReader, IxmlAndBextOrder) {
    const std::string ixml = ixml_chunk("<BWFXML><SCENE>from ixml</SCENE></BWFXML>");
    const std::string bext = bext_chunk({.description = "sSCENE=from bext\r\nsTAKE=3\r\n"});
    // The iXML scene is set first, so the bext SCENE finds it filled and goes to notes; TAKE was
    // still empty and is filled.
    audioliste ixml_first = read(riff(fmt_chunk() + ixml + bext + data_chunk(6)));
    EXPECT_EQ(ixml_first.scene, "from ixml");
    EXPECT_EQ(ixml_first.notes, "from bext_");  // its target was filled
    EXPECT_EQ(ixml_first.take, "3");
    // Here bext fills scene first and iXML then overwrites it, so notes gets nothing.
    audioliste bext_first = read(riff(fmt_chunk() + bext + ixml + data_chunk(6)));
    EXPECT_EQ(bext_first.scene, "from ixml");
    EXPECT_EQ(bext_first.notes, "");
}

// iXML track names replace channel names given by bext TRK lines. When iXML comes first, the TRK
// line finds channel_names filled and spills into notes.
TEST_F(HeaderReader, IxmlTrackNamesReplaceTheChannelNames) {
    const std::string tracks = "<BWFXML><TRACK_LIST><TRACK><NAME>Boom</NAME></TRACK>"
                               "<TRACK><NAME>Lav</NAME></TRACK></TRACK_LIST></BWFXML>";
    const std::string bext = bext_chunk({.description = "zTRK1=MKH 416\r\n"});
    // TRK1 gives "MKH 416~" first, and the iXML track list then replaces it.
    audioliste bext_first = read(riff(fmt_chunk() + bext + ixml_chunk(tracks) + data_chunk(6)));
    EXPECT_EQ(bext_first.channel_names, "Boom~Lav~");
    audioliste ixml_first = read(riff(fmt_chunk() + ixml_chunk(tracks) + bext + data_chunk(6)));
    EXPECT_EQ(ixml_first.channel_names, "Boom~Lav~");
    // The TRK value spills into notes with "_" because channel_names was already filled.
    EXPECT_EQ(ixml_first.notes, "MKH 416_");

    // IXML_VERSION clears the names a bext chunk gave, and no track list gives new ones.
    audioliste cleared = read(riff(fmt_chunk() + bext + ixml_chunk("<BWFXML><IXML_VERSION>1.5</IXML_VERSION></BWFXML>") +
                                   data_chunk(6)));
    EXPECT_EQ(cleared.channel_names, "");
}

// The iXML chunk has an odd size and no pad byte after it; the values it holds are still read.
TEST_F(HeaderReader, IxmlOddSizeIsLoggedAndReadingGoesOn) {
    // The odd chunk is read; its pad byte then begins the next identifier, which the walk
    // takes as an unknown chunk whose size runs past the file: the bext after it is not read.
    audioliste r = read(riff(fmt_chunk() + data_chunk(6) + chunk("iXML", "<BWFXML><TAKE>5</TAKE></BWFXML>") +
                             bext_chunk({.description = "sSCENE=1\r\n"})));
    EXPECT_EQ(r.take, "5");
    EXPECT_EQ(r.scene, "");
    EXPECT_EQ(logged(), Lines{"iXML Chunk (to short) in file T:\\take.wav"});
}

// An iXML chunk is read at most 8 MiB at a time, and a stated size larger than the file reads only
// what the file holds. A tagless body does not stop the walk, so later chunks are still found.
TEST_F(HeaderReader, LargeIxmlChunksAreReadWithoutHangOrHugeAllocation) {
    // Several megabytes of text without a tag.
    audioliste plain = read(riff(fmt_chunk() + data_chunk(6) + ixml_chunk(std::string(5u << 20, 'a')) +
                                 chunk("LIST", "adtl" + chunk("labl", le32(1) + "T1" + '\0'))));
    EXPECT_EQ(plain.scene, "");
    EXPECT_EQ(plain.sequoia_take_id, "T1");
    // A claim of 4 GiB in a small file: what the file holds is read.
    audioliste claim = read(riff(fmt_chunk() + data_chunk(6) +
                                 chunk_claiming("iXML", 0xFFFFFFF0, "<BWFXML><SCENE>S</SCENE></BWFXML>")));
    EXPECT_EQ(claim.scene, "S");
    // More than the reader takes: the first 8 MiB are read, and the log says so.
    std::string xml = "<BWFXML><TAKE>T</TAKE>" + std::string(9u << 20, ' ') + "<SCENE>late</SCENE></BWFXML>";
    // Keeps the chunk size even, so the only message expected is the 8 MiB one.
    if (xml.size() % 2) xml += ' ';
    audioliste big = read(riff(fmt_chunk() + data_chunk(6) + ixml_chunk(xml)));
    EXPECT_EQ(big.take, "T");
    EXPECT_EQ(big.scene, "");
    // 8388608 is 8 × 1024 × 1024. The SCENE after the first 8 MiB is not seen, but the TAKE before
    // it is.
    EXPECT_EQ(logged().back(), "iXML Chunk of " + std::to_string(xml.size()) +
                                   " bytes, only the first 8388608 read in file T:\\take.wav");
}

// ---- the metadata walk

TEST_F(HeaderReader, MetadataWalkPadByteRule) {
    // The metadata walk after data passes one pad byte after an odd chunk, whether or not it is
    // present, and one stray zero byte after an even chunk. Two stray bytes misalign it and stop
    // it.
    const std::string bext = bext_chunk({.description = "sSCENE=1\r\n"});
    struct Case {
        const char* name;
        std::string chunks;
        std::string scene;
    };
    // Each case puts the bext chunk after the disturbance, so an empty scene means the walk
    // stopped before bext.
    const Case cases[] = {
        {"odd_chunk_with_pad", fmt_chunk() + data_chunk(6) + chunk("abcd", "xyz") + bext, "1"},
        {"odd_chunk_without_pad", fmt_chunk() + data_chunk(6) + chunk("abcd", "xyz", false) + bext, "1"},
        // A stray zero byte after an even chunk is passed as if it were a pad byte.
        {"stray_zero_after_even_chunk", fmt_chunk() + data_chunk(6) + chunk("abcd", "wxyz") + std::string(1, '\0') + bext,
         "1"},
        {"odd_data_with_pad", fmt_chunk() + data_chunk(7) + bext, "1"},
        // Two stray bytes are not: the walk reads an identifier two bytes early and gives up.
        {"two_stray_bytes", fmt_chunk() + data_chunk(6) + std::string(2, '\0') + bext, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(riff(c.chunks)).scene, c.scene);
    }
}

// In the walk after data, a chunk that states size 0 stops the walk quietly, so later bext and
// adtl chunks go unread. Data is found before the empty chunk, so the length is still read.
TEST_F(HeaderReader, ChunkOfSizeZeroEndsTheMetadataWalk) {
    const std::string label = chunk("LIST", "adtl" + chunk("labl", le32(1) + "take 9" + '\0'));
    // The empty chunk sits between data and the metadata chunks it stops.
    audioliste r = read(riff(fmt_chunk() + data_chunk(6) + chunk("zero", "") + bext_chunk({.description = "sSCENE=1\r\n"}) +
                             label));
    // 6 data bytes give one frame, unaffected by the early stop.
    EXPECT_EQ(r.length, 1);
    EXPECT_EQ(r.scene, "");
    EXPECT_EQ(r.sequoia_take_id, "");
    EXPECT_TRUE(logged().empty());
    // Without the empty chunk both are read.
    audioliste full = read(riff(fmt_chunk() + data_chunk(6) + bext_chunk({.description = "sSCENE=1\r\n"}) + label));
    EXPECT_EQ(full.scene, "1");
    EXPECT_EQ(full.sequoia_take_id, "TAKE 9");
}

TEST_F(HeaderReader, RiffSizeSmallerThanTheChunksEndsTheMetadataWalk) {
    const std::string chunks = fmt_chunk() + data_chunk(6) + bext_chunk({.description = "sSCENE=1\r\n"});
    audioliste r = read(riff(chunks, 4 + 24 + 14));  // ends after the data chunk
    EXPECT_EQ(r.length, 1);
    // file_size follows the RIFF size, 8 + 42 = 50, not the longer file on disk.
    EXPECT_EQ(r.file_size, 8 + 4 + 24 + 14);
    EXPECT_EQ(r.scene, "");
    // A bext chunk that reaches past the RIFF size is not read either.
    audioliste cut = read(riff(chunks, static_cast<int64_t>(chunks.size())));
    // The RIFF size here omits the 4 bytes of "WAVE", so the bext chunk ends 4 bytes past it.
    EXPECT_EQ(cut.scene, "");
    EXPECT_EQ(read(riff(chunks)).scene, "1");
}

// ---- RF64

TEST_F(HeaderReader, Rf64TakesItsSizesFromDs64AndOnlyTheTimeReferenceFromBext) {
    const uint64_t data_size = 5'000'000'000ull;  // above 4 GiB; the file holds 12 bytes of it
    const std::string bext = bext_chunk({.description = "sSCENE=5\r\nsTAKE=2\r\nsTAPE=T\r\n",
                                         .originator = "Deva",
                                         .time_reference = 0x0000000123456789ull});
    // Set to a rate that differs from the file's, to show the RF64 time reference is not scaled.
    project().project_sample_rate = 44100;
    const std::string file =
        rf64(fmt_chunk({.channels = 2, .rate = 48000, .bits = 24}) + bext, data_size, std::string(12, '\0'), {},
             data_size + 2000);
    audioliste r = read(file);
    EXPECT_EQ(r.file_format, 1);
    // The ds64 RIFF size plus the 8-byte header: 5000002000 + 8.
    EXPECT_EQ(r.file_size, static_cast<int64_t>(data_size + 2008));
    // The 64-bit ds64 data size at block align 6 gives 833333333 frames, though the file holds
    // only 12 bytes of samples.
    EXPECT_EQ(r.length, static_cast<int64_t>(data_size / 6));
    // The 12 sample bytes end the file, so data starts 12 bytes before its end.
    EXPECT_EQ(r.data_offset, static_cast<int64_t>(file.size() - 12));
    EXPECT_EQ(r.time_reference, 0x0000000123456789ll);  // 64 bits and not converted
    // In an RF64 file, bext description, originator and date fields stay empty; only the time
    // reference is taken.
    EXPECT_EQ(r.scene + r.take + r.tape + r.originator + r.origination_date, "");
    EXPECT_EQ(project().wav_count, 1);
    // The RF64 time reference is not counted as a WAV timestamp.
    EXPECT_EQ(project().wav_timestamp_count, 0);
}

// The metadata walk starts after data by stepping the ds64 data size (12), so bext and adtl chunks
// after the samples are read.
TEST_F(HeaderReader, Rf64BextAfterTheDataIsFoundThroughTheDs64DataSize) {
    const std::string bext = bext_chunk({.time_reference = 0xABCDEF0123ull});
    audioliste r = read(rf64(fmt_chunk(), 12, std::string(12, '\0'), bext +
                             chunk("LIST", "adtl" + chunk("labl", le32(1) + "rf take" + '\0'))));
    // 12 bytes at block align 6 give 2 frames.
    EXPECT_EQ(r.length, 2);
    EXPECT_EQ(r.time_reference, 0xABCDEF0123ll);
    EXPECT_EQ(r.sequoia_take_id, "RF TAKE");
}

// A ds64 of size 40 holds 28 bytes of fixed fields (RIFF size, data size, sample count, table
// length) and one 12-byte table entry. The walk steps over all 40, so fmt follows directly.
TEST_F(HeaderReader, Rf64Ds64WithATableIsPassedWhole) {
    // Table length 1: one 12-byte entry after the 28 bytes of fields.
    const std::string table = "bext" + le64(700);
    const std::string after = fmt_chunk() + "data" + le32(0xFFFFFFFF) + std::string(6, '\0');
    // The data chunk states 0xFFFFFFFF, so its size comes from the ds64 data size 6, giving one
    // frame.
    const std::string file = "RF64" + le32(0xFFFFFFFF) + "WAVE" + "ds64" + le32(40) + le64(4 + 48 + after.size()) +
                             le64(6) + le64(1) + le32(1) + table + after;
    audioliste r = read(file);
    EXPECT_EQ(r.sample_rate, 48000);
    EXPECT_EQ(r.length, 1);
    EXPECT_TRUE(logged().empty());
}

// Extreme ds64 sizes clamp file_size to INT64_MAX instead of wrapping, and the unsigned data size
// divided by 6 still fits a non-negative int64_t. Sizes of 0 give file_size 8 and length 0.
TEST_F(HeaderReader, Rf64AbsurdSizesNeverTurnNegativeOrHang) {
    struct Case {
        const char* name;
        uint64_t riff_size, data_size;
        int64_t file_size, length;
    };
    // The expected file_size whenever the RIFF size plus 8 would not fit a signed 64-bit value.
    const int64_t max = INT64_MAX;
    // UINT64_MAX / 6 and 2^63 / 6 are both below 2^63, so the length stays positive.
    const Case cases[] = {
        {"all_ones", UINT64_MAX, UINT64_MAX, max, static_cast<int64_t>(UINT64_MAX / 6)},
        {"above_2_63", 1ull << 63, 1ull << 63, max, static_cast<int64_t>((1ull << 63) / 6)},
        {"zero", 0, 0, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = fmt_chunk() + "data" + le32(0xFFFFFFFF) + std::string(6, '\0') +
                                  bext_chunk({.time_reference = 77});
        const std::string file = "RF64" + le32(0xFFFFFFFF) + "WAVE" + "ds64" + le32(28) + le64(c.riff_size) +
                                 le64(c.data_size) + le64(0) + le32(0) + after;
        audioliste r = read(file);
        EXPECT_EQ(r.file_format, 1);
        // For "zero", file_size is 0 + 8.
        EXPECT_EQ(r.file_size, c.file_size);
        EXPECT_EQ(r.length, c.length);
        EXPECT_GE(r.length, 0);
    }
}

// A file cut inside ds64 keeps the RIFF size already read and stays online as WAV. fmt is never
// reached, so sample_rate stays 0.
TEST_F(HeaderReader, Rf64WithAShortDs64KeepsWhatWasRead) {
    // The ds64 stops after its RIFF size of 1000 and 4 bytes of the data size.
    const std::string ds64_cut = "RF64" + le32(0xFFFFFFFF) + "WAVE" + "ds64" + le32(28) + le64(1000) + le32(7);
    audioliste r = read(ds64_cut);
    EXPECT_EQ(r.offline, 0);
    EXPECT_EQ(r.file_format, 1);
    // 1000 + 8 from the part of ds64 that was read.
    EXPECT_EQ(r.file_size, 1008);
    EXPECT_EQ(r.sample_rate, 0);
}

// ---- take label

TEST_F(HeaderReader, TakeLabelIsTheFirstLablOfTheFirstAdtlList) {
    // The take id comes from the first sub-chunk of the first LIST chunk whose type is "adtl". It
    // is used only when that sub-chunk is a labl, and it is upper-cased. Identifiers are matched
    // case-sensitively.
    struct Case {
        const char* name;
        std::string after_data;
        std::string take_id;
    };
    // A labl body is a 4-byte cue id followed by the text and a zero byte.
    auto labl = [](const std::string& text) { return chunk("labl", le32(1) + text + '\0'); };
    // In "info_list_passed", an INFO list is passed and the adtl list after it is used. In
    // "second_adtl_not_read", only the first adtl list is looked at, and its first sub-chunk is
    // not a labl.
    const Case cases[] = {
        {"upper_cased", chunk("LIST", "adtl" + labl("Take 12b")), "TAKE 12B"},
        {"info_list_passed", chunk("LIST", "INFO" + chunk("INAM", "x")) + chunk("LIST", "adtl" + labl("t2")), "T2"},
        {"only_first_sub_chunk", chunk("LIST", "adtl" + chunk("note", le32(1) + "n") + labl("t3")), ""},
        {"second_adtl_not_read", chunk("LIST", "adtl" + chunk("ltxt", "abcd")) + chunk("LIST", "adtl" + labl("t4")), ""},
        {"case_matters", chunk("list", "adtl" + labl("t5")) + chunk("LIST", "ADTL" + labl("t6")), ""},
        {"text_up_to_zero", chunk("LIST", "adtl" + chunk("labl", le32(1) + std::string("ab\0cd\0", 6))), "AB"},
        // size − 5 bytes are read: without its zero byte the text loses its last character.
        {"no_terminator", chunk("LIST", "adtl" + chunk("labl", le32(1) + "abcd")), "ABC"},
        {"size_below_5", chunk("LIST", "adtl" + chunk_claiming("labl", 2, le32(1) + "xx")), ""},
        {"size_past_the_file", chunk("LIST", "adtl" + chunk_claiming("labl", 4000, le32(1) + "xx")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(riff(fmt_chunk() + data_chunk(6) + c.after_data));
        EXPECT_EQ(r.sequoia_take_id, c.take_id);
        EXPECT_EQ(r.length, 1);
    }
}

// ---- damaged files

TEST_F(HeaderReader, ChunkSizesBeyondTheFile) {
    // Chunk sizes that point past the file make the walks to fmt or data fail. The file still
    // counts as an online WAV, and only what was read so far is kept.
    struct Case {
        const char* name;
        std::string file;
        int64_t length;
        int32_t rate;
        Lines log;
    };
    const std::string no_fmt = "Bad file format! No FMT chunk found! T:\\take.wav";
    // A huge chunk before fmt hides fmt and logs that it was not found. A zero-size chunk before
    // fmt does not stop that walk. A data size past the end is taken as stated: 0xFFFFFFFF / 6.
    const Case cases[] = {
        {"before_fmt_huge", riff(chunk_claiming("JUNK", 0x7FFFFFFF, "") + fmt_chunk() + data_chunk(6)), 0, 0, {no_fmt}},
        {"before_fmt_all_ones", riff(chunk_claiming("JUNK", 0xFFFFFFFF, "") + fmt_chunk() + data_chunk(6)), 0, 0, {no_fmt}},
        {"before_fmt_zero", riff(chunk_claiming("JUNK", 0, "") + fmt_chunk() + data_chunk(6)), 1, 48000, {}},
        {"no_chunks", riff(""), 0, 0, {no_fmt}},
        {"fmt_cut_in_its_header", riff("fmt "), 0, 0, {}},
        {"before_data_huge", riff(fmt_chunk() + chunk_claiming("LIST", 0xFFFFFFFF, "") + data_chunk(6)), 0, 48000, {}},
        {"no_data_chunk", riff(fmt_chunk()), 0, 48000, {}},
        {"fmt_size_huge", riff(chunk_claiming("fmt ", 0xFFFFFFFF, fmt_body({})) + data_chunk(6)), 0, 48000,
         {"Error in fmt Chunk (to short) in file T:\\take.wav"}},
        {"data_past_the_end", riff(fmt_chunk() + chunk_claiming("data", 0xFFFFFFFF, "abc")), 0xFFFFFFFFll / 6, 48000, {}},
        {"metadata_chunk_past_the_end",
         riff(fmt_chunk() + data_chunk(6) + chunk_claiming("bext", 0xFFFFFFF0, "sSCENE=1\r\n")), 1, 48000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session per case keeps each case's log separate.
        TestSession fresh;
        fresh->volumes.build_volume_table("T:=" + dir.path().string());
        dir.write("take.wav", c.file);
        audioliste r;
        read_media_header(*fresh, "T:\\take.wav", r);
        EXPECT_EQ(r.offline, 0);
        EXPECT_EQ(r.file_format, 1);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.sample_rate, c.rate);
        EXPECT_EQ(r.scene, "");
        Lines log;
        for (auto* m : each(fresh->project.log_messages.head())) log.push_back(m->name);
        EXPECT_EQ(log, c.log);
    }
}

// A file cut before its data chunk keeps the fmt values already read and the RIFF size, but gets
// no length or metadata. The uncut file yields every field.
TEST_F(HeaderReader, TruncatedFilesKeepTheFieldsReadSoFar) {
    const std::string full =
        riff(fmt_chunk({.channels = 2, .rate = 48000, .bits = 24}) +
             bext_chunk({.description = "sSCENE=7\r\n", .originator = "Deva", .time_reference = 480000,
                         .coding_history = std::string("A=PCM\r\n\0", 8)}) +
             ixml_chunk("<BWFXML><TAKE>4</TAKE></BWFXML>") + data_chunk(60) +
             chunk("LIST", "adtl" + chunk("labl", le32(1) + "t1" + '\0')));
    // fmt starts after the 12-byte header and bext after the 24-byte fmt chunk. The bext body is
    // 610 bytes, so iXML starts at 36 + 8 + 610.
    const size_t fmt_at = 12, bext_at = 36, ixml_at = bext_at + 8 + 610;
    struct Case {
        const char* name;
        size_t cut;
        int channels;
        int32_t rate;
    };
    // The walk to the data chunk passes bext and iXML, so a file cut before the data ends the
    // reading before the metadata walk: only what fmt gave stays.
    const Case cases[] = {
        {"in_fmt_header", fmt_at + 6, 0, 0},
        {"after_channels", fmt_at + 8 + 4, 2, 0},
        {"in_bext_description", bext_at + 8 + 100, 2, 48000},
        {"in_originator_reference", bext_at + 8 + 256 + 40, 2, 48000},
        {"in_ixml", ixml_at + 8 + 10, 2, 48000},
    };
    // Each case reads a prefix of the same file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(full.substr(0, c.cut));
        EXPECT_EQ(r.offline, 0);
        EXPECT_EQ(r.file_format, 1);
        // file_size follows the RIFF size of the whole file, not the cut length.
        EXPECT_EQ(r.file_size, static_cast<int64_t>(full.size()));
        EXPECT_EQ(r.channels, c.channels);
        EXPECT_EQ(r.sample_rate, c.rate);
        EXPECT_EQ(r.length, 0);
        EXPECT_EQ(r.scene, "");
    }
    audioliste whole = read(full);
    EXPECT_EQ(whole.scene, "7");
    EXPECT_EQ(whole.take, "4");
    EXPECT_EQ(whole.time_reference, 480000);
    EXPECT_EQ(whole.coding_history, "A=PCM");
    EXPECT_EQ(whole.sequoia_take_id, "T1");
}

// Data comes before the metadata, so the walks to fmt and data succeed. Each bext field is kept
// only when all of its bytes lie inside the cut file.
TEST_F(HeaderReader, CutsInsideTheMetadataKeepTheFieldsBeforeThem) {
    // data first, then bext and iXML: the first walks succeed and the cut falls in the metadata.
    const std::string bext = bext_chunk({.description = "sSCENE=7\r\n", .originator = "Deva", .time_reference = 480000});
    const std::string ixml = ixml_chunk("<BWFXML>\n<TAKE>4</TAKE>\n<TAPE>X</TAPE></BWFXML>");
    const std::string head = riff(fmt_chunk() + data_chunk(60));
    const std::string full = riff(fmt_chunk() + data_chunk(60) + bext + ixml);
    // Offsets of the bext and iXML chunks inside the full file.
    const size_t bext_at = head.size();
    const size_t ixml_at = bext_at + bext.size();
    struct Case {
        const char* name;
        size_t cut;
        std::string scene, originator, take;
        int64_t time_reference;
    };
    // Bext layout from 8 bytes past the chunk start: description 256 bytes, originator 32,
    // reference 32, date 10, time 8, then the time reference at 338 to 345. A cut at 340 splits it
    // and it stays 0; a cut at 400 keeps it. The iXML cut at 25 ends just after the TAKE element
    // and its LF.
    const Case cases[] = {
        {"in_description", bext_at + 8 + 100, "", "", "", 0},
        {"in_originator", bext_at + 8 + 256 + 3, "7", "", "", 0},
        {"in_time_reference", bext_at + 8 + 340, "7", "Deva", "", 0},
        {"in_reserved", bext_at + 8 + 400, "7", "Deva", "", 480000},
        // Not all iXML bytes are there: the text is walked as it is (LF and tabs kept).
        {"in_ixml_after_take", ixml_at + 8 + 25, "7", "Deva", "4", 480000},
        {"whole", full.size(), "7", "Deva", "4", 480000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(full.substr(0, c.cut));
        EXPECT_EQ(r.length, 10);
        EXPECT_EQ(r.scene, c.scene);
        EXPECT_EQ(r.originator, c.originator);
        EXPECT_EQ(r.take, c.take);
        EXPECT_EQ(r.time_reference, c.time_reference);
    }
}

// Reads every prefix of a WAV, an RF64 and an AIFF file, and requires each one to stay online with
// a non-negative length and no more channels than the file states.
TEST_F(HeaderReader, EveryPrefixOfAFileReadsWithoutFault) {
    // Each length from 0 to the whole file: reading must end, online, with fields no file
    // could contradict.
    const std::string wav = riff(fmt_chunk() + bext_chunk({.description = "sSCENE=1\r\nzTRK1=a\r\n",
                                                           .coding_history = "A=PCM\r\n"}) +
                                 ixml_chunk("<BWFXML><TRACK_LIST><TRACK><NAME>n</NAME></TRACK></TRACK_LIST></BWFXML>") +
                                 data_chunk(12) + chunk("LIST", "adtl" + chunk("labl", le32(1) + "x" + '\0')));
    // An RF64 file with bext before 12 bytes of data.
    const std::string rf = rf64(fmt_chunk() + bext_chunk({.time_reference = 5}), 12, std::string(12, '\0'));
    // An AIFF file with a bext chunk whose 256-byte description is all 'a' and has no line breaks.
    const std::string aif =
        aiff(comm_chunk(2, 3, 16, 14, 44100) + aiff_chunk("bext", std::string(256, 'a') + std::string(94, '\0')) +
             ssnd_chunk(12));
    // Prefix lengths go up by 1 to 64, then by 3 to the full size.
    for (const std::string* file : {&wav, &rf, &aif}) {
        // Every length through the headers, then every third one.
        for (size_t n = 0; n <= file->size(); n += n < 64 ? 1 : 3) {
            SCOPED_TRACE(n);
            audioliste r = read(file->substr(0, n));
            // ASSERT ends the test at the first prefix read offline, instead of repeating the
            // failure for every longer prefix.
            ASSERT_EQ(r.offline, 0);
            EXPECT_GE(r.length, 0);
            // All three files state at most 2 channels, so a larger count would come from bytes
            // that are not a channel count.
            EXPECT_LE(r.channels, 2);
        }
    }
}

// ---- AIFF

TEST_F(HeaderReader, AiffSampleRateFromTheExtendedNumber) {
    // The COMM sample rate is an extended number whose exponent low byte and top 16 mantissa bits
    // are given. The cases give mantissa × 2^(exponent − 14), truncated, and 0 when the result
    // does not fit.
    struct Case {
        const char* name;
        uint8_t exponent;
        uint16_t mantissa;
        int32_t rate;
    };
    // Example: 48000 × 2^(15 − 14) = 96000. For "exponent_0", 65535 × 2^−14 ≈ 3.99 truncates to 3.
    const Case cases[] = {
        {"44100", 14, 44100, 44100},
        {"48000", 14, 48000, 48000},
        {"96000", 15, 48000, 96000},
        {"192000", 16, 48000, 192000},
        {"22050", 13, 44100, 22050},
        {"8000", 12, 32000, 8000},
        {"exponent_0", 0, 0xFFFF, 3},
        {"exponent_255", 255, 44100, 0},
        {"exponent_45_too_large", 45, 1, 0},
        {"mantissa_0", 14, 0, 0},
        {"mantissa_0_exponent_255", 255, 0, 0},
    };
    // The ".aif" name shows the format comes from the bytes; format 2 means AIFF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(aiff(comm_chunk(2, 100, 16, c.exponent, c.mantissa) + ssnd_chunk(400)), "take.aif");
        EXPECT_EQ(r.file_format, 2);
        EXPECT_EQ(r.sample_rate, c.rate);
        EXPECT_EQ(r.channels, 2);
        EXPECT_EQ(r.bits, 16);
    }
    // 2^30 × 1 still fits in 32 bits; 2^31 does not.
    EXPECT_EQ(read(aiff(comm_chunk(1, 1, 8, 44, 1) + ssnd_chunk(1)), "a.aif").sample_rate, 1 << 30);
    // 2^31 exceeds the largest int32_t, so the rate becomes 0.
    EXPECT_EQ(read(aiff(comm_chunk(1, 1, 8, 45, 1) + ssnd_chunk(1)), "a.aif").sample_rate, 0);
}

TEST_F(HeaderReader, AiffLengthFromTheSoundChunk) {
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t frames;
        uint16_t bits;
        size_t sample_bytes;
        int64_t length;
    };
    // 0 channels or 0 frames give a length of 0, and an AIFF record always has data_offset 0.
    const Case cases[] = {
        // SSND's size counts its 8 bytes of offset and block size: 408 / 4 = 102 for 100 frames.
        {"stereo_16", 2, 100, 16, 400, 102},
        {"mono_24", 1, 1000, 24, 3000, 1002},
        {"zero_channels", 0, 100, 16, 400, 0},
        {"zero_frames", 2, 0, 16, 400, 0},
        // More frames than bytes: bytes per frame comes out 0.
        {"frames_beyond_bytes", 2, 1000, 16, 400, 0},
    };
    // Every case uses a 44100 Hz COMM.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audioliste r = read(aiff(comm_chunk(c.channels, c.frames, c.bits, 14, 44100) + ssnd_chunk(c.sample_bytes)), "t.aif");
        EXPECT_EQ(r.length, c.length);
        // The AIFF path leaves data_offset at 0.
        EXPECT_EQ(r.data_offset, 0);
        EXPECT_EQ(r.multichannel, c.channels > 1);
    }
    // Every AIFF read counts, including those with no usable length.
    EXPECT_EQ(project().aif_count, static_cast<int>(std::size(cases)));
}

// In the cases here, an odd chunk before COMM hides it, while the walk to SSND passes it. An
// AIFF-C COMM with its compression fields is read like a plain one.
TEST_F(HeaderReader, AiffWalks) {
    // COMM is looked for without pad bytes, SSND with them.
    audioliste odd_before_comm = read(aiff(aiff_chunk("NAME", "abc") + comm_chunk(1, 10, 16, 14, 44100) + ssnd_chunk(20)),
                                      "a.aif");
    EXPECT_EQ(odd_before_comm.sample_rate, 0);
    audioliste odd_before_ssnd = read(aiff(comm_chunk(1, 10, 16, 14, 44100) + aiff_chunk("NAME", "abc") + ssnd_chunk(20)),
                                      "a.aif");
    // The odd NAME chunk between COMM and SSND does not stop the walk to SSND.
    EXPECT_EQ(odd_before_ssnd.sample_rate, 44100);
    // 20 bytes over 10 frames is 2 bytes per frame, and the SSND size 28 / 2 = 14.
    EXPECT_EQ(odd_before_ssnd.length, 14);
    // AIFF-C: a longer COMM with the compression type and name.
    const std::string comm_c = be16(2) + be32(10) + be16(16) + std::string(1, '\x40') + '\x0E' + be16(48000) +
                               std::string(6, '\0') + "NONE" + '\x0E' + "not compressed" + '\0';
    // FVER comes before COMM; the COMM body holds the 18 standard bytes, then the type "NONE" and
    // a counted name.
    audioliste aifc = read(aiff(aiff_chunk("FVER", be32(0xA2805140)) + aiff_chunk("COMM", comm_c) + ssnd_chunk(40), "AIFC"),
                           "a.aif");
    EXPECT_EQ(aifc.sample_rate, 48000);
    // 40 / 10 = 4 bytes per frame, and SSND size 48 / 4 = 12.
    EXPECT_EQ(aifc.length, 12);
}

// Builds an AIFF bext body: description, originator, reference, date and time in the widths passed
// to field, then a big-endian 32-bit time reference and a second big-endian word.
std::string aiff_bext_body(const std::string& description, const std::string& originator, uint32_t time_reference) {
    return field(description, 256) + field(originator, 32) + field("ref/1", 32) + field("2024-may-6", 10) +
           field("7h08", 8) + be32(time_reference) + be32(99);
}

// AIFF bext descriptions follow other rules than WAV ones: a later key overwrites, leading blanks
// are trimmed, channel names are joined with "_", and unknown keys and SUBITS go to notes.
// Originator text is only upper-cased, and the coding history stays empty.
TEST_F(HeaderReader, AiffBextBlock) {
    // Mixes CR LF and LF-only lines, includes a repeated SCENE, and adds blanks around a TRK line.
    const std::string description = "sSCENE=1\r\nsSCENE=2\r\n  zTRK1=Boom  \r\nzTRK2=Lav\nsTAPE=A B\nsFOO=x\nsSUBITS=9\n";
    project().project_sample_rate = 48000;  // no conversion for AIFF
    audioliste r = read(aiff(comm_chunk(2, 10, 16, 14, 44100) + ssnd_chunk(40) +
                             aiff_chunk("bext", aiff_bext_body(description, "Pro:Tools", 441000))),
                        "a.aif");
    // The second SCENE overwrites the first.
    EXPECT_EQ(r.scene, "2");
    // Both TRK values are kept, trimmed and joined with "_".
    EXPECT_EQ(r.channel_names, "Boom_Lav_");
    EXPECT_EQ(r.tape, "A_B");
    // FOO and SUBITS both land in notes, each followed by "_".
    EXPECT_EQ(r.notes, "x_9_");
    EXPECT_EQ(r.user_bits, "");
    EXPECT_EQ(r.originator, "PRO:TOOLS");  // upper-cased, not cleaned
    EXPECT_EQ(r.originator_reference, "REF/1");
    EXPECT_EQ(r.origination_date, "2024-MAY-6");
    EXPECT_EQ(r.origination_time, "7H08");
    EXPECT_EQ(r.time_reference, 441000);
    EXPECT_EQ(r.coding_history, "");
    EXPECT_EQ(project().aif_timestamp_count, 1);
    EXPECT_EQ(project().wav_timestamp_count, 0);
}

// AIFF bext data is also found inside an application chunk with the signature "bext". Identifiers
// "APPL" and "appl" are both accepted, and an upper-case "BEXT" signature is not.
TEST_F(HeaderReader, AiffBextInAnApplicationChunk) {
    // Time reference 5, so a block that is read raises aif_timestamp_count.
    const std::string block = aiff_bext_body("sTAKE=3\n", "Deva", 5);
    const std::string start = comm_chunk(1, 10, 16, 14, 48000) + ssnd_chunk(20);
    audioliste signed_bext = read(aiff(start + aiff_chunk("APPL", "pts " + std::string(10, 'p')) +
                                       aiff_chunk("appl", "bext" + block)),
                                  "a.aif");
    EXPECT_EQ(signed_bext.take, "3");
    EXPECT_EQ(signed_bext.time_reference, 5);
    // The block with a "BEXT" signature is not read, so neither its take nor its time reference
    // counts.
    audioliste other_signature = read(aiff(start + aiff_chunk("APPL", "BEXT" + block)), "a.aif");
    EXPECT_EQ(other_signature.take, "");
    // Only the first file's time reference was counted.
    EXPECT_EQ(project().aif_timestamp_count, 1);
}

// ---- counters

TEST_F(HeaderReader, CountersOverSeveralFiles) {
    // Counters across reads with a project rate of 48000: a WAV at 48000 with a time reference, a
    // WAV at 44100 without one, an AIFF at 44100, and a text file.
    project().project_sample_rate = 48000;
    read(bwf({.time_reference = 1}, {.rate = 48000}));
    read(bwf({.time_reference = 0}, {.rate = 44100}));
    read(aiff(comm_chunk(1, 1, 16, 14, 44100) + ssnd_chunk(2)), "a.aif");
    read("not audio");
    EXPECT_EQ(project().wav_count, 2);
    EXPECT_EQ(project().aif_count, 1);
    EXPECT_EQ(project().other_format_count, 1);
    // Only the WAV with a nonzero time reference counts.
    EXPECT_EQ(project().wav_timestamp_count, 1);
    // The 44100 WAV and the 44100 AIFF differ from the project rate; the text file is not counted.
    EXPECT_EQ(project().diff_rate_file_count, 2);
}

}  // namespace
}  // namespace rw::test
