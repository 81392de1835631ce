// The BWF Viewer's CSV list: its exact layout, reading it back in viewer and conform mode, and the
// lists that are not what the reader expects (no header, another separator, short, long and binary
// lines, a break).

#include "media/viewer_csv.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "media/header_reader.hpp"
#include "media/media_files.hpp"
#include "media/riff_builder.hpp"

namespace rw::test {
namespace {

// The title block as the Viewer writes it, up to the date line.
const std::string title =
    "-------------------------------------------------\r\n"
    "Reelwrangler Version 6\r\n";
// There are 25 column names, each ended by ';', in the order that data_line and the writer use for
// the fields.
const std::string header_line =
    "ID;File;Path;Size;Typ;Channels;Samplerate;Bits;Length;Time stamp;Date;Time;Userbits;Scene;Take;Tape;Tag;"
    "Speed;Originator;Reference;Tracks;Note;Description;Sequoia Take;Bytes;";

// A list file by hand: the folder line, the header and the data lines.
std::string csv_with(const std::vector<std::string>& data_lines, const std::string& header = header_line) {
    // The date line, the folder line ("all files in Directory: ...") and the size line come before
    // the header. The case "header_without_folder_line" shows that without them nothing is read.
    std::string text = title + "01/02/26;03:04:05\r\n\r\nBWF Viewer File List:\r\n\r\n"
                               "all files in Directory: T:\\Rec\\\r\ncomplete Media size: 0 MB\r\n\r\n" +
                       header + "\r\n";
    for (const auto& l : data_lines) text += l + "\r\n";
    // The list ends with an empty line, as the writer's own output does.
    return text + "\r\n";
}

// One data line with the given first three fields and channel count; the rest plausible.
std::string data_line(const std::string& id, const std::string& name, int channels, const std::string& tail = "") {
    // The fields are ID, name, the folder T:\Rec\, the size, the type and the channel count, then
    // fixed values. The last field, Bytes = 1440036, is what the reader keeps as file_size. The
    // tail goes after the final ';'.
    return id + ";" + name + ";T:\\Rec\\;1 MB;WAV;" + std::to_string(channels) +
           ";48000;24;00:00:10:00;01:00:00:00;2024-05-06;07:08:09;01020304;12A;3;T01;ORIG;25;Recorder;Boom;"
           "Boom~;close mic;A=PCM;TK1;1440036;" +
           tail;
}

class ViewerCsv : public ::testing::Test {
protected:
    // A frame rate of 25 lets timecodes such as 00:00:10:00 turn into samples (10 s at 48000 Hz =
    // 480000).
    ViewerCsv() { m.s.project.project_frame_rate = 25; }

    // Writes the list below T:\ and reads it back.
    bool read(const std::string& bytes, ViewerCsvMode mode = ViewerCsvMode::viewer, const ConformKeyMaker& keys = {}) {
        const std::string path = m.put("list.csv", bytes);
        // The reader fills list and also returns the folder named in the list and the number of
        // records read, through folder and count.
        return read_viewer_csv(m.s, list, mode, path, folder, count, keys);
    }
    // Pointers into list, in list order. They stay valid until the next list.clear().
    std::vector<audioliste*> records() const {
        std::vector<audioliste*> v;
        for (audioliste* r : each(list.head())) v.push_back(r);
        return v;
    }

    MediaFolder m;
    RecordList<audioliste> list;
    // This is set from the list's "all files in Directory:" line.
    std::string folder;
    // This is reset to 0 by the tests before each read.
    int32_t count = 0;
};

TEST_F(ViewerCsv, WritesTheExactLayout) {
    audioliste r;
    r.file_path = "T:\\Rec\\take5.wav";
    r.file_index = 7;
    r.file_format = 1;
    r.channels = 2;
    r.sample_rate = 48000;
    r.bits = 24;
    r.length = 480000;                 // 10 s
    // 172800000 is 3600 s × 48000 Hz, and 1920 = 48000 / 25 samples per frame. The written Time
    // stamp is therefore 01:00:00:03.
    r.time_reference = 172800000 + 1920 * 3;  // 1 h and 3 frames
    r.origination_date = "2024-05-06";
    r.origination_time = "07:08:09";
    r.user_bits = "01020304";
    r.scene = "12A";
    r.take = "3";
    r.tape = "T01";
    r.tag = "ORIG";
    r.speed = "25.000";
    r.originator = "Recorder";
    r.originator_reference = "REF01";
    r.channel_names = "Boom~Lav1~";
    r.notes = "close; mic";            // the separator inside a value would add a column
    r.coding_history = "A=PCM,F=48000";
    r.sequoia_take_id = "TK1";
    // The size column truncates to whole MB: 2880044 / 1048576 ≈ 2.75 gives "2 MB". The total 3 ×
    // 1048576 + 5 gives "complete Media size: 3 MB".
    r.file_size = 2880044;
    RecordList<audioliste> records;
    records.append(r);

    // "close; mic" comes out as "close_ mic" because ';' is the separator.
    const std::string text = viewer_csv_text(m.s, records, "T:\\Rec\\", 3 * 1024 * 1024 + 5);
    const std::string expected_after_date =
        "-------------------------------------------------\r\n"
        "\r\n"
        "BWF Viewer File List:\r\n"
        "\r\n"
        "all files in Directory: T:\\Rec\\\r\n"
        "complete Media size: 3 MB\r\n"
        "\r\n" +
        header_line +
        "\r\n"
        "7;take5.wav;T:\\Rec\\;2 MB;WAV;2;48000;24;00:00:10:00;01:00:00:03;2024-05-06;07:08:09;01020304;12A;3;T01;"
        "ORIG;25.000;Recorder;REF01;Boom~Lav1~;close_ mic;A=PCM,F=48000;TK1;2880044;\r\n"
        "\r\n";
    // The title block is checked byte for byte. The date line depends on the system's locale, so
    // only its shape is checked.
    ASSERT_EQ(text.substr(0, title.size()), title);
    const size_t date_end = text.find("\r\n", title.size());
    ASSERT_NE(date_end, std::string::npos);
    const std::string date_line = text.substr(title.size(), date_end - title.size());
    // The system's short date and long time, joined by ';' whatever the separator.
    EXPECT_TRUE(std::regex_match(date_line, std::regex("[^;]+;[^;]+"))) << date_line;
    EXPECT_EQ(text.substr(date_end + 2), expected_after_date);

    // With '#' as the separator, every column is joined by '#'. A ';' inside a value no longer
    // clashes, so the notes keep it.
    m.s.options.opt_CSV_sign = "#";
    const std::string hashed = viewer_csv_text(m.s, records, "T:\\Rec\\", 0);
    EXPECT_NE(hashed.find("ID#File#Path#Size#Typ#"), std::string::npos);
    EXPECT_NE(hashed.find("7#take5.wav#T:\\Rec\\#2 MB#WAV#2#"), std::string::npos);
    EXPECT_NE(hashed.find("#close; mic#"), std::string::npos);
}

// Four files of different kinds are read through read_media_header, written as a CSV list, and
// read back. Each field read must match what the header reader gave.
TEST_F(ViewerCsv, RoundTripOfAListedFolder) {
    Bext b;
    b.description = "sSCENE=12A\r\nsTAKE=3\r\nsTAPE=T01\r\nsUBITS=01020304\r\nsSPEED=25.000\r\nsTRK1=Boom\r\n";
    b.time_reference = 172800000;
    b.coding_history = "A=PCM,F=48000,W=24";
    // short.wav holds only "RIFF", so it has no known format. The header reader gives it
    // file_format 9, and the CSV reads that back as 0.
    const std::vector<std::string> paths = {
        m.put("Rec\\mono.wav", bwf(b, Fmt{1, 1, 48000, 24}, 1920 * 50 * 3)),
        m.put("Rec\\Rock & Roll.bwf", bwf(b, Fmt{1, 2, 48000, 16}, 1920 * 25 * 4)),
        m.put("Rec\\take.aif", aiff(comm_chunk(1, 1920, 16, 0x0E, 0xBB80) + ssnd_chunk(3832))),
        m.put("Rec\\short.wav", "RIFF"),
    };
    RecordList<audioliste> listed;
    int64_t index = 0;
    for (const auto& p : paths) {
        audioliste r;
        r.file_path = p;
        read_media_header(m.s, p, r);
        // IDs start at 1 and follow the order of the paths.
        r.file_index = ++index;
        listed.append(r);
    }
    // The total size is 0 here. Only the records are compared on reading.
    const std::string path = m.put("Rec\\Rec_FileList.csv", viewer_csv_text(m.s, listed, "T:\\Rec\\", 0));
    ASSERT_TRUE(read_viewer_csv(m.s, list, ViewerCsvMode::viewer, path, folder, count));
    EXPECT_EQ(folder, "T:\\Rec\\");
    EXPECT_EQ(count, 4);

    const auto got = records();
    ASSERT_EQ(got.size(), 4u);
    size_t i = 0;
    for (const audioliste* want : each(listed.head())) {
        const audioliste& r = *got[i++];
        SCOPED_TRACE(want->file_path);
        EXPECT_EQ(r.file_path, want->file_path);
        // The reader sets orig_file_path to the same value as file_path.
        EXPECT_EQ(r.orig_file_path, want->file_path);
        EXPECT_EQ(r.file_index, want->file_index);
        // A file of no known format has an empty Typ, which reads as 0.
        EXPECT_EQ(r.file_format, want->file_format == 9 ? 0 : want->file_format);
        EXPECT_EQ(r.channels, want->channels);
        EXPECT_EQ(r.multichannel, want->multichannel);
        EXPECT_EQ(r.sample_rate, want->sample_rate);
        EXPECT_EQ(r.bits, want->bits);
        EXPECT_EQ(r.length, want->length);
        // min_rec_in is set from the length that was read.
        EXPECT_EQ(r.min_rec_in, want->length);
        EXPECT_EQ(r.time_reference, want->time_reference);
        EXPECT_EQ(r.file_size, want->file_size);
        for (auto field : {&audioliste::origination_date, &audioliste::origination_time, &audioliste::user_bits,
                           &audioliste::scene, &audioliste::take, &audioliste::tape, &audioliste::tag,
                           &audioliste::speed, &audioliste::originator, &audioliste::originator_reference,
                           &audioliste::channel_names, &audioliste::notes, &audioliste::coding_history,
                           &audioliste::sequoia_take_id})
            EXPECT_EQ(r.*field, want->*field);
    }
    // The metadata really was there to be carried.
    EXPECT_EQ(got[0]->scene, "12A");
    EXPECT_EQ(got[0]->channel_names, "Boom~");
    EXPECT_EQ(got[0]->time_reference, 172800000);
    // The AIFF file reads back as format 2, the same number "AIF" gives in
    // FieldsAreTrimmedAndDecoded.
    EXPECT_EQ(got[2]->file_format, 2);
    EXPECT_EQ(got[3]->file_format, 0);  // a file of no known format
}

TEST_F(ViewerCsv, TimesAreReadAtTheRatesTheyWereWrittenAt) {
    // With no project rate the time stamp is held at the file's own rate; with one, at the
    // project's (the header reader converts it there).
    struct Case {
        const char* name;
        int32_t project_rate;
        int64_t length, time_reference;
    };
    const Case cases[] = {
        {"no_project_rate", 0, 480000, 172800000},
        {"project_at_44100", 44100, 480000, 158760000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.s.project.project_sample_rate = c.project_rate;
        // Each case starts from an empty list and a zero count.
        list.clear();
        count = 0;
        ASSERT_TRUE(read(csv_with({data_line("1", "a.wav", 1)})));
        ASSERT_EQ(records().size(), 1u);
        EXPECT_EQ(records()[0]->length, c.length);  // 00:00:10:00 at the file's 48000 Hz
        EXPECT_EQ(records()[0]->time_reference, c.time_reference);
    }
}

TEST_F(ViewerCsv, ListsThatAreNotWhatTheReaderExpects) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> files;  // file names read, in order
    };
    // Seven bytes, one of them a zero, ending in ';'. The explicit length keeps the zero byte in
    // the string.
    const std::string binary = std::string("\x01\x02\xff\xfe\0\x7f;", 7);
    // Summary of the cases: a file without the title and folder lines yields nothing. Lists saved
    // with ',' or TAB are read, but a header mixing separators or using '|' is not. A field that
    // is empty after trimming (" ;") ends the list, so c.wav is lost. A last line with only '\n'
    // endings and no final line end is still read. A line of one megabyte is read whole, and the
    // next line still follows it.
    const Case cases[] = {
        {"no_header_lines", "ID;File;Path;Size;\r\n1;a.wav;T:\\;1 kB;WAV;1;\r\n", {}},
        {"header_without_folder_line", header_line + "\r\n" + data_line("1", "a.wav", 1), {}},
        {"saved_with_commas", csv_with({"1,a.wav,T:\\Rec\\,1 kB,WAV,1,"}, "ID,File,Path,Size,Typ,"), {"a.wav"}},
        {"saved_with_tabs", csv_with({"1\ta.wav\tT:\\Rec\\\t1 kB\tWAV\t1\t"}, "ID\tFile\tPath\tSize\tTyp\t"), {"a.wav"}},
        {"header_of_mixed_separators", csv_with({"1,a.wav,T:\\Rec\\,1 kB,"}, "ID,File;Path,Size,"), {}},
        {"separator_not_offered", csv_with({"1|a.wav|T:\\Rec\\|1 kB|"}, "ID|File|Path|Size|"), {}},
        {"empty", "", {}},
        {"trailing_separator_adds_no_record", csv_with({data_line("1", "a.wav", 1), data_line("2", "b.wav", 1)}),
         {"a.wav", "b.wav"}},
        {"empty_first_field_ends_the_list", csv_with({data_line("1", "a.wav", 1), " ;x.wav;", data_line("3", "c.wav", 1)}),
         {"a.wav"}},
        {"short_line_takes_nothing_of_the_next", csv_with({"1;a.wav;T:\\Rec\\;1 kB", data_line("2", "b.wav", 1)}),
         {"a.wav", "b.wav"}},
        {"no_line_end_at_the_end", title + "all files in Directory: T:\\Rec\\\n" + header_line + "\n1;a.wav;T:\\Rec\\;",
         {"a.wav"}},
        {"megabyte_line", csv_with({data_line("1", std::string(1 << 20, 'x') + ".wav", 1), data_line("2", "b.wav", 1)}),
         {std::string(1 << 20, 'x') + ".wav", "b.wav"}},
        {"binary_bytes", csv_with({"1;" + binary + "T:\\Rec\\;", data_line("2", "b.wav", 1)}),
         // A zero byte ends a field as a TAB does: the rest is the next field (the folder).
         {"\x7f\x01\x02\xc3\xbf\xc3\xbe", "b.wav"}},  // ÿ and þ of Windows-1252
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        count = 0;
        // read returns true even when no record is taken. Only a missing file returns false (see
        // MissingFileAndBreak).
        EXPECT_TRUE(read(c.bytes));
        std::vector<std::string> names;
        // Only the part after the last '\' is compared, because the path is the folder column
        // joined with the name.
        for (const audioliste* r : records()) names.push_back(r->file_path.substr(r->file_path.rfind('\\') + 1));
        EXPECT_EQ(names, c.files);
        EXPECT_EQ(count, static_cast<int32_t>(c.files.size()));
    }
    // The short line's missing fields are empty, not the next line's.
    list.clear();
    // The short line's file_size is 1, while b.wav keeps its own Bytes value 1440036. No field of
    // the next line is drawn across the line end.
    ASSERT_TRUE(read(csv_with({"1;a.wav;T:\\Rec\\;1 kB", data_line("2", "b.wav", 2)})));
    EXPECT_EQ(records()[0]->channels, 0);
    EXPECT_EQ(records()[0]->file_size, 1);
    EXPECT_EQ(records()[0]->scene, "");
    EXPECT_EQ(records()[1]->channels, 2);
    EXPECT_EQ(records()[1]->file_size, 1440036);
}

TEST_F(ViewerCsv, FieldsAreTrimmedAndDecoded) {
    // The spaces and the TAB around the fields must be trimmed. The name carries the two UTF-8
    // bytes of é.
    const std::string line = "  1 ; Caf\xC3\xA9 & Bar.wav  ;\tT:\\Rec\\ ;1 MB;AIF;1;48000;24;;;;;; 12A ;";
    // The text "Access denieded!" in the Typ column marks a file that could not be read when it
    // was listed.
    ASSERT_TRUE(read(csv_with({line, "2;b.wav;T:\\Rec\\;1 MB;Access denieded!;0;"})));
    auto got = records();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->file_path, "T:\\Rec\\Caf\xC3\xA9 & Bar.wav");
    EXPECT_EQ(got[0]->file_format, 2);
    EXPECT_EQ(got[0]->scene, "12A");
    EXPECT_EQ(got[1]->offline, 1);  // the file could not be read when it was listed
    EXPECT_EQ(got[1]->file_format, 0);

    // Without decoding the bytes are read as Windows-1252.
    m.s.options.opt_UTF_DECODE = false;
    list.clear();
    ASSERT_TRUE(read(csv_with({line})));
    EXPECT_EQ(records()[0]->file_path, "T:\\Rec\\Caf\xC3\x83\xC2\xA9 & Bar.wav");
}

// In reconform mode, with mono_only set, the 2-channel b.wav is dropped. The key maker is called
// once for each kept record, in order, and the key it stores stays on the record.
TEST_F(ViewerCsv, ConformModeDropsMultichannelFilesWhenAskedAndMakesKeys) {
    const std::string bytes = csv_with({data_line("1", "a.wav", 1), data_line("2", "b.wav", 2), data_line("3", "c.wav", 1)});
    struct Case {
        const char* name;
        bool mono_only;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"mono_only", true, {"T:\\Rec\\a.wav", "T:\\Rec\\c.wav"}},
        {"all", false, {"T:\\Rec\\a.wav", "T:\\Rec\\b.wav", "T:\\Rec\\c.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.s.options.opt_conform_mono_only = c.mono_only;
        list.clear();
        count = 0;
        std::vector<std::string> keyed;
        ASSERT_TRUE(read(bytes, ViewerCsvMode::reconform, [&](Session&, audioliste& r) {
            keyed.push_back(r.file_path);
            r.conform_take_key = "take of " + r.file_path;
        }));
        std::vector<std::string> paths;
        for (const audioliste* r : records()) {
            paths.push_back(r->file_path);
            // Reconform mode leaves file_index at 0, while viewer mode takes it from the ID
            // column.
            EXPECT_EQ(r->file_index, 0);
            EXPECT_EQ(r->conform_take_key, "take of " + r->file_path);
        }
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(keyed, c.paths);
        EXPECT_EQ(m.host.last_status(0), c.paths.back());
    }

    // The mono rule is the conform mode's: the Viewer lists every file.
    m.s.options.opt_conform_mono_only = true;
    list.clear();
    count = 0;
    ASSERT_TRUE(read(bytes));
    EXPECT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[2]->file_index, 3);
}

TEST_F(ViewerCsv, MissingFileAndBreak) {
    // A file that does not exist makes the reader return false without adding anything to the
    // list.
    EXPECT_FALSE(read_viewer_csv(m.s, list, ViewerCsvMode::viewer, "T:\\nothing.csv", folder, count));
    EXPECT_TRUE(list.empty());

    // A break stops the reading after the line in hand.
    m.host.on_process_events = [&] { m.s.break_requested = true; };
    ASSERT_TRUE(read(csv_with({data_line("1", "a.wav", 1), data_line("2", "b.wav", 1)})));
    EXPECT_EQ(records().size(), 1u);
}

TEST(ViewerCsvName, ProposedNameIsTheFoldersOwnAndFree) {
    MediaFolder m;
    m.put("Day1\\take.wav", wav_bytes(1));
    EXPECT_EQ(proposed_viewer_csv_name(m.s, "T:\\Day1\\"), "T:\\Day1\\Day1_FileList.csv");
    m.put("Day1\\Day1_FileList.csv", "x");
    EXPECT_EQ(proposed_viewer_csv_name(m.s, "T:\\Day1\\"), "T:\\Day1\\Day1_FileList#1.csv");
    EXPECT_EQ(proposed_viewer_csv_name(m.s, "T:\\"), "T:\\T_FileList.csv");
}

}  // namespace
}  // namespace rw::test
