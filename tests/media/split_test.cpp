// split_to_mono and split_export: every channel's samples in its own mono BWF, checked with
// Python's wave module; the rewritten bext and the new iXML byte for byte; the chunk order and the
// 4000-byte rule; names, record chain, break and the files that cannot be split.

#include "media/split.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/audio_check.hpp"
#include "media/header_reader.hpp"
#include "media/media_files.hpp"
#include "media/media_registry.hpp"
#include "media/riff_builder.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// Collects the name of every log message, in list order; tests use it to search the log and to
// print the whole log when an assertion fails.
std::vector<std::string> log_texts(const Session& s) {
    std::vector<std::string> texts;
    for (const markerliste* m : each(s.project.log_messages.head())) texts.push_back(m->name);
    return texts;
}

// Only an exact match of a whole message counts; a message that merely contains the text does not.
bool logged(const Session& s, const std::string& text) {
    for (const auto& t : log_texts(s))
        if (t == text) return true;
    return false;
}

// Each test gets its own MediaFolder, so files and the log start empty. `produced` is reused
// across calls in one test, and the assertions after each call expect it to hold only that call's
// paths, never an accumulation.
class Split : public ::testing::Test {
protected:
    // A source file below T:\Rec and its record as the header reader fills it.
    audioliste put_source(const std::string& name, const std::string& bytes) {
        const std::string path = m.put("Rec\\" + name, bytes);
        audioliste r;
        r.file_path = path;
        read_media_header(m.s, path, r);
        return r;
    }
    std::filesystem::path host(const std::string& relative) const { return m.dir / relative; }
    std::string bytes_of(const std::string& relative) const { return read_file_bytes(host(relative)); }

    MediaFolder m;
    std::vector<std::string> produced;
};

// A take with named channels and the usual metadata, as a field recorder writes it.
audioliste take_record(uint16_t channels) {
    audioliste r;
    r.scene = "12A";
    r.take = "3";
    r.tape = "T01";
    r.user_bits = "01020304";
    r.speed = "25.000";
    r.tag = "ORIG";
    r.notes = "close mic";
    r.channel_names = "Boom~Lav1~Lav2~";
    // 172800000 samples at 48000 Hz is 3600 s, one hour past midnight; it is below 2^32, so the
    // iXML expects HI 0 and LO 172800000.
    r.time_reference = 172800000;
    r.sample_rate = 48000;
    r.bits = 24;
    r.channels = static_cast<uint8_t>(channels);
    return r;
}

TEST_F(Split, EveryChannelBitExactWithAndWithoutConversion) {
    struct Case {
        const char* name;
        uint16_t channels, bits;
        bool convert;
        int project_bits;
        int out_bits;
    };
    // project_bits matters only when convert is set: stereo_16 stays at 16 under a 24-bit project,
    // four_24_to_16 drops to 16, and convert_same_depth keeps 24.
    const Case cases[] = {
        {"stereo_16", 2, 16, false, 24, 16},
        {"three_24", 3, 24, false, 16, 24},
        {"six_24", 6, 24, false, 24, 24},
        {"stereo_16_to_24", 2, 16, true, 24, 24},
        {"four_24_to_16", 4, 24, true, 16, 16},
        {"convert_same_depth", 2, 24, true, 24, 24},
    };
    // All cases write into the same Out folder under different base names, so no case's names
    // collide with another's.
    std::filesystem::create_directories(host("Out"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.s.options.opt_convert_bit_rate = c.convert;
        m.s.project.project_bit_depth = static_cast<uint8_t>(c.project_bits);
        // 70001 frames: more than one buffer of 65535 bytes, and not a whole number of buffers.
        const size_t frames = 70001;
        // For stereo_16 this is 70001 * 2 * 16 / 8 = 280004 bytes, and for six_24 it is 1260018.
        // None of the frame sizes here (4, 9, 18, 4, 12 or 6 bytes) divides 65535.
        const size_t data = frames * c.channels * c.bits / 8;
        // A fresh file name and noise seed per case keep one case's outputs and samples apart from
        // another's.
        const std::string name = "src" + std::to_string(++n) + ".wav";
        audioliste r =
            put_source(name, riff(fmt_chunk(Fmt{1, c.channels, 48000, c.bits}) + chunk("data", noise(data, n))));
        // The return value is the number of mono files written, one per source channel.
        ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\" + std::string(c.name), produced), c.channels);
        ASSERT_EQ(produced.size(), c.channels);

        // The Python checker gets the source first, then every output in channel order, and exits
        // nonzero on any mismatch; its output is printed on failure.
        std::vector<std::string> args{host("Rec/" + name).string()};
        for (const auto& p : produced) args.push_back(m.s.volumes.to_host(p).value());
        const auto check = run_python(python_check_split, args);
        EXPECT_EQ(check.code, 0) << check.out;

        // On success the record is rewritten to describe the first mono output: one channel, not
        // multichannel, the output depth, the frame count and that file's size.
        EXPECT_EQ(r.channels, 1);
        EXPECT_EQ(r.multichannel, 0);
        EXPECT_EQ(r.bits, c.convert ? c.out_bits : c.bits);
        EXPECT_EQ(r.length, static_cast<int64_t>(frames));
        EXPECT_EQ(r.file_size, static_cast<int64_t>(std::filesystem::file_size(m.s.volumes.to_host(produced[0]).value())));
        const auto first = riff_chunks(read_file_bytes(m.s.volumes.to_host(produced[0]).value()));
        // A source without bext gets only fmt and data in its outputs.
        ASSERT_EQ(chunk_ids(first), (std::vector<std::string>{"fmt ", "data"}));
        EXPECT_EQ(first[1].body.size(), frames * c.out_bits / 8);
    }
}

TEST_F(Split, ThreeChannelTakeNamesItsFilesAndChannels) {
    const std::string ixml =
        "<BWFXML><TRACK_LIST><TRACK><NAME>Boom</NAME></TRACK><TRACK><NAME>Lav1</NAME></TRACK>"
        "<TRACK><NAME>Lav2</NAME></TRACK></TRACK_LIST></BWFXML>";
    Bext b;
    // The source's own description uses s-prefixed keys; the split writes its own d-prefixed ones
    // from the record (see the byte-for-byte test).
    b.description = "sSCENE=12A\r\nsTAKE=3\r\n";
    b.time_reference = 172800000;
    b.coding_history = "A=PCM,F=48000,W=24,M=mono,T=recorder\r\n";
    audioliste r = put_source("take5.wav", riff(fmt_chunk(Fmt{1, 3, 48000, 24}) + bext_chunk(b) + ixml_chunk(ixml) +
                                                 chunk("data", noise(3 * 3 * 100, 7))));
    // The header reader joins the iXML TRACK NAMEs with '~', and those names are what each output
    // is labelled with.
    ASSERT_EQ(r.channel_names, "Boom~Lav1~Lav2~");
    std::filesystem::create_directories(host("Out"));
    ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\take5", produced), 3);
    // Channel 1 takes the plain base name; later channels get #1, #2, so the suffix is one less
    // than the channel number when no name is taken yet.
    EXPECT_EQ(produced, (std::vector<std::string>{"T:\\Out\\take5.wav", "T:\\Out\\take5#1.wav", "T:\\Out\\take5#2.wav"}));

    const auto second = riff_chunks(bytes_of("Out/take5#1.wav"));
    ASSERT_EQ(chunk_ids(second), (std::vector<std::string>{"fmt ", "bext", "iXML", "data"}));
    const std::string& bext = second[1].body;
    // In a bext body the description fills bytes 0–255, the originator 256–287 and the originator
    // reference 288–319; the reference is replaced by the channel's name, zero-padded to 32.
    EXPECT_EQ(bext.substr(288, 32), field("Lav1", 32));
    EXPECT_NE(bext.substr(0, 256).find("dTRK2=Lav1\r\n"), std::string::npos);
    const std::string& ixml2 = second[2].body;
    // The new iXML indents with CRLF and tabs, with the channel's index directly followed by its
    // name.
    EXPECT_NE(ixml2.find("<CHANNEL_INDEX>2</CHANNEL_INDEX>\r\n\t\t\t<NAME>Lav1</NAME>"), std::string::npos);
    // The source's own iXML is not carried over.
    EXPECT_EQ(ixml2.find("<TRACK><NAME>Boom"), std::string::npos);
}

TEST_F(Split, BextAndIxmlOfEachOutputByteForByte) {
    Bext b;
    b.originator = "Recorder";
    b.originator_reference = "REF01";
    b.time_reference = 172800000;
    // With the 602-byte fixed part of a bext body, 20 bytes of history make 622, so the chunk
    // needs no pad byte.
    b.coding_history = "A=PCM,F=48000,W=24\r\n";  // 20 bytes: an even chunk
    const std::string source_bext = bext_body(b);
    put_source("take7.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 24}) + chunk("bext", source_bext) +
                                 chunk("data", noise(6 * 10, 3))));
    // The record is built by hand rather than read from the file, so the description and iXML must
    // come from the record's fields, not from the source's bext; only the path points at the
    // source.
    audioliste r = take_record(2);
    r.file_path = "T:\\Rec\\take7.wav";
    std::filesystem::create_directories(host("Out"));
    ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\take7", produced), 2);

    const char* const names[] = {"Boom", "Lav1"};
    for (int ch = 1; ch <= 2; ++ch) {
        SCOPED_TRACE(ch);
        const auto chunks = riff_chunks(read_file_bytes(m.s.volumes.to_host(produced[ch - 1]).value()));
        ASSERT_EQ(chunk_ids(chunks), (std::vector<std::string>{"fmt ", "bext", "iXML", "data"}));

        // Keys appear in this fixed order, each d-prefixed and ending CRLF; dTRK carries the
        // channel number and that channel's name.
        std::string description = std::string("dSPEED=25.000\r\n") + "dUBITS=01020304\r\n" + "dSCENE=12A\r\n" +
                                  "dTAKE=3\r\n" + "dTAPE=T01\r\n" + "dTAG=ORIG\r\n" + "dTRK" + std::to_string(ch) +
                                  "=" + names[ch - 1] + "\r\n" + "dNOTE=close mic\r\n";
        // Only the description and the originator reference change; the originator and everything
        // from byte 320 on (times, time reference, coding history and so on) are copied from the
        // source bext unchanged.
        const std::string expected_bext =
            field(description, 256) + source_bext.substr(256, 32) + field(names[ch - 1], 32) + source_bext.substr(320);
        EXPECT_EQ(chunks[1].body, expected_bext);

        // MASTER_SPEED comes from the speed text "25.000" as 25/1, the rates and depth from the
        // record, and the 64-bit timestamp is split into HI and LO words. Each file lists exactly
        // one track, its own channel.
        const std::string expected_ixml =
            std::string("<BWFXML>\r\n\t<SCENE>12A</SCENE>\r\n") + "\t<TAKE>3</TAKE>\r\n" + "\t<TAPE>T01</TAPE>\r\n" +
            "\t<UBITS>01020304</UBITS>\r\n" + "\t<NOTE>close mic</NOTE>\r\n" +
            "\t<SPEED>\r\n\t\t<MASTER_SPEED>25/1</MASTER_SPEED>\r\n" +
            "\t\t<FILE_SAMPLE_RATE>48000</FILE_SAMPLE_RATE>\r\n" + "\t\t<AUDIO_BIT_DEPTH>24</AUDIO_BIT_DEPTH>\r\n" +
            "\t\t<DIGITIZER_SAMPLE_RATE>48000</DIGITIZER_SAMPLE_RATE>\r\n" +
            "\t\t<TIMESTAMP_SAMPLE_RATE>48000</TIMESTAMP_SAMPLE_RATE>\r\n" +
            "\t\t<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>0</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>\r\n" +
            "\t\t<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>172800000</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>\r\n\t</SPEED>\r\n" +
            "\t<TRACK_LIST>\r\n\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>" + std::to_string(ch) + "</CHANNEL_INDEX>\r\n" +
            "\t\t\t<NAME>" + names[ch - 1] + "</NAME>\r\n" +
            "\t\t</TRACK>\r\n\t\t<TRACK_COUNT>1</TRACK_COUNT>\r\n\t</TRACK_LIST>\r\n" + "</BWFXML>\r\n";
        // An odd text gets one zero byte, counted in the chunk's size.
        EXPECT_EQ(chunks[2].body, expected_ixml + (expected_ixml.size() % 2 ? std::string(1, '\0') : ""));
    }
}

TEST_F(Split, DescriptionIsCutAt256BytesAndSpeedIsItsLeadingNumber) {
    struct Case {
        const char* speed;
        const char* master_speed;
    };
    // Only the leading digits count: "23.976" truncates to 23 rather than rounding to 24, "" and
    // "ND" give 0, and "030" loses its leading zero.
    const Case cases[] = {{"25.000", "25/1"}, {"23.976", "23/1"}, {"", "0/1"}, {"ND", "0/1"}, {"030", "30/1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        audioliste r = take_record(3);
        r.speed = c.speed;
        // split_ixml_text and split_bext_description can be called on a record alone, with no file
        // involved.
        EXPECT_NE(split_ixml_text(r, 1).find(std::string("<MASTER_SPEED>") + c.master_speed + "</MASTER_SPEED>"),
                  std::string::npos);
    }
    audioliste r = take_record(3);
    r.notes = std::string(300, 'n');
    // Before the note come 15+17+12+9+11+11+12 bytes of keys plus "dNOTE=" (6), 93 in all. That
    // leaves room for 163 of the 300 n's, so the cut falls inside the note and drops its CRLF.
    const std::string d = split_bext_description(r, 3);
    ASSERT_EQ(d.size(), 256u);
    EXPECT_EQ(d.substr(0, 15), "dSPEED=25.000\r\n");
    EXPECT_NE(d.find("dTRK3=Lav2\r\ndNOTE=nnn"), std::string::npos);
    EXPECT_EQ(d.back(), 'n');
    EXPECT_EQ(channel_name(r, 4), "");
}

TEST_F(Split, ChunksKeepTheirOrderAndLargeChunksAfterBextAndDataEndTheWalk) {
    const std::string list = chunk("LIST", "INFOIART" + le32(5) + std::string("Anna\0", 5));  // odd: padded
    const std::string cue = chunk("cue ", le32(1) + std::string(24, '\x01'));
    const std::string small_after = chunk("smpl", std::string(36, '\x02'));
    // This 4001-byte chunk lies after both bext and data, so it is over the 4000-byte limit that
    // ends the walk.
    const std::string big_after = chunk("JUNK", std::string(4001, '\x03'));
    const std::string tail = chunk("tail", "xy");
    // Source order: LIST, fmt, bext, cue, iXML, data, smpl, JUNK, tail.
    audioliste r = put_source("order.wav", riff(list + fmt_chunk(Fmt{1, 2, 48000, 16}) + bext_chunk(Bext{}) + cue +
                                                chunk("iXML", "<BWFXML></BWFXML>") + chunk("data", noise(4 * 50, 9)) +
                                                small_after + big_after + tail));
    std::filesystem::create_directories(host("Out"));
    ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\order", produced), 2);
    const auto chunks = riff_chunks(bytes_of("Out/order#1.wav"));
    // fmt is moved to the front, the new iXML takes the place right after bext, and cue follows
    // it. The walk stops at the big JUNK, so the small tail after it is dropped as well.
    EXPECT_EQ(chunk_ids(chunks),
              (std::vector<std::string>{"fmt ", "LIST", "bext", "iXML", "cue ", "data", "smpl"}));
    EXPECT_EQ(find_chunk(chunks, "LIST")->body, list.substr(8, 17));
    EXPECT_EQ(find_chunk(chunks, "smpl")->body, std::string(36, '\x02'));
    // The RIFF size covers the whole file.
    const std::string file = bytes_of("Out/order#1.wav");
    // RIFF stores the size of everything after its first 8 bytes, at offset 4.
    EXPECT_EQ(le32(static_cast<uint32_t>(file.size() - 8)), file.substr(4, 4));

    // Without a bext there is no iXML, and no 4000-byte rule.
    audioliste plain = put_source("plain.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(8, 1)) +
                                                    chunk("JUNK", std::string(5000, '\x04'))));
    // The same `produced` vector is reused; the call replaces the earlier paths.
    ASSERT_EQ(split_to_mono(m.s, plain, "T:\\Out\\plain", produced), 2);
    EXPECT_EQ(chunk_ids(riff_chunks(bytes_of("Out/plain.wav"))), (std::vector<std::string>{"fmt ", "data", "JUNK"}));
}

TEST_F(Split, SixteenBitStereoToTwentyFourGivesThreeQuartersOfTheDataEach) {
    m.s.options.opt_convert_bit_rate = true;
    m.s.project.project_bit_depth = 24;
    // 1000 stereo 16-bit frames of 4 bytes; each mono 24-bit output holds 1000 * 3 = 3000 bytes,
    // three quarters of 4000.
    const size_t data = 4 * 1000;
    audioliste r = put_source("st.wav", riff(fmt_chunk(Fmt{1, 2, 44100, 16}) + chunk("data", noise(data, 2))));
    std::filesystem::create_directories(host("Out"));
    ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\st", produced), 2);
    for (const char* f : {"Out/st.wav", "Out/st#1.wav"}) {
        const auto chunks = riff_chunks(bytes_of(f));
        ASSERT_EQ(chunk_ids(chunks), (std::vector<std::string>{"fmt ", "data"}));
        EXPECT_EQ(chunks[1].body.size(), data * 3 / 4);
        // The output keeps the source's 44100 Hz; only the channel count and the depth change.
        EXPECT_EQ(chunks[0].body, fmt_body(Fmt{1, 1, 44100, 24}));
    }
    EXPECT_EQ(r.bits, 24);
}

TEST_F(Split, NamesThatExistAreSkippedAndNothingIsOverwritten) {
    audioliste r = put_source("dup.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(40, 4))));
    // Names are tried in order dup.wav, dup#1, dup#2, dup#3; taken ones are skipped and not
    // counted, so the two channels land on #1 and #3.
    m.put("Out\\dup.wav", "mine");
    m.put("Out\\dup#2.wav", "mine too");
    ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\dup", produced), 2);
    EXPECT_EQ(produced, (std::vector<std::string>{"T:\\Out\\dup#1.wav", "T:\\Out\\dup#3.wav"}));
    EXPECT_EQ(bytes_of("Out/dup.wav"), "mine");
    EXPECT_EQ(bytes_of("Out/dup#2.wav"), "mine too");

    // A dot in the name is no extension.
    audioliste dotted = put_source("take.5.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(40, 4))));
    // The whole base name is kept and ".wav" appended; the #n suffix goes after "take.5", not
    // before its dot.
    ASSERT_EQ(split_to_mono(m.s, dotted, "T:\\Out\\take.5", produced), 2);
    EXPECT_EQ(produced, (std::vector<std::string>{"T:\\Out\\take.5.wav", "T:\\Out\\take.5#1.wav"}));
}

TEST_F(Split, BreakRemovesEveryPartialOutput) {
    // 6 bytes * 40000 frames = 240000 bytes, several 65535-byte buffers, so events are pumped more
    // than once and the break lands mid-split.
    const std::string source = riff(fmt_chunk(Fmt{1, 2, 48000, 24}) + chunk("data", noise(6 * 40000, 5)));
    audioliste r = put_source("long.wav", source);
    // A copy of the record made before splitting shows that a break leaves the record exactly as
    // the header reader filled it.
    const audioliste before = r;
    std::filesystem::create_directories(host("Out"));
    int calls = 0;
    m.host.on_process_events = [&] {
        if (++calls == 2) m.s.break_requested = true;
    };
    // A break returns 0 and empties `produced`; the outputs already begun are deleted, so Out ends
    // empty.
    EXPECT_EQ(split_to_mono(m.s, r, "T:\\Out\\long", produced), 0);
    EXPECT_TRUE(produced.empty());
    EXPECT_TRUE(folder_names(host("Out")).empty());
    EXPECT_EQ(r.channels, before.channels);
    EXPECT_EQ(r.file_size, before.file_size);
    EXPECT_EQ(bytes_of("Rec/long.wav"), source);
}

TEST_F(Split, FilesThatCannotBeSplitAreLoggedAndLeaveNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string good_fmt = fmt_chunk(Fmt{1, 2, 48000, 16});
    // "byte 36" is 12 bytes of RIFF header plus 8 of fmt header plus its 16-byte body.
    // partial_frame fails because 42 is no multiple of the 4-byte stereo 16-bit frame.
    const Case cases[] = {
        {"aiff", aiff(comm_chunk(2, 10, 16, 0x0E, 0xBB80) + ssnd_chunk(40)), "it is not a RIFF/WAVE file"},
        {"rf64", rf64(good_fmt, 40, std::string(40, '\0')), "it is not a RIFF/WAVE file"},
        {"truncated_data", riff(good_fmt + chunk_claiming("data", 4000, std::string(400, '\x01'))),
         "its \"data\" chunk at byte 36 claims 4000 bytes, the file holds 400"},
        {"partial_frame", riff(good_fmt + chunk("data", std::string(42, '\x01'))),
         "its data size of 42 bytes is no whole number of frames of 4 bytes"},
        {"bext_past_end", riff(good_fmt + chunk_claiming("bext", 100000, std::string(602, '\0'))),
         "its \"bext\" chunk at byte 36 claims 100000 bytes, the file holds 602"},
        {"no_channels", riff(chunk("fmt ", fmt_body(Fmt{1, 0, 48000, 16, 4})) + chunk("data", std::string(40, '\1'))),
         "it has no channels"},
        {"adpcm", riff(chunk("fmt ", fmt_body(Fmt{2, 2, 48000, 4, 4})) + chunk("data", std::string(40, '\1'))),
         "its samples are not PCM (format 2)"},
        {"no_data", riff(good_fmt + chunk("LIST", "INFO")), "it has no data chunk"},
        {"no_fmt", riff(chunk("data", std::string(40, '\1'))), "it has no fmt chunk"},
    };
    std::filesystem::create_directories(host("Out"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".wav";
        const std::string path = m.put("Rec\\" + file, c.bytes);
        audioliste r;
        r.file_path = path;
        // The record claims a multichannel stereo file, so the refusal must come from reading the
        // file, not from the record.
        r.channels = 2;
        r.multichannel = 1;
        EXPECT_EQ(split_to_mono(m.s, r, "T:\\Out\\" + std::string(c.name), produced), 0);
        EXPECT_TRUE(logged(m.s, "Cannot split " + host("Rec/" + file).string() + ": " + c.reason)) << testing::PrintToString(log_texts(m.s));
        EXPECT_TRUE(folder_names(host("Out")).empty());
        EXPECT_EQ(bytes_of("Rec/" + file), c.bytes);
        // A refused file leaves the record's channel count untouched.
        EXPECT_EQ(r.channels, 2);
    }
}

TEST_F(Split, TooLittleRoomSkipsTheFile) {
    audioliste r = put_source("big.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(400, 4))));
    std::filesystem::create_directories(host("Out"));
    ExportHooks hooks;
    std::string asked;
    hooks.free_space = [&](const std::string& folder) -> std::optional<uint64_t> {
        asked = folder;
        return 100;
    };
    EXPECT_EQ(split_to_mono(m.s, r, "T:\\Out\\big", produced, hooks), 0);
    EXPECT_EQ(asked, "T:\\Out");
    // The expected text keeps the message's spelling exactly as split_to_mono logs it.
    EXPECT_TRUE(logged(m.s, "Not enouth HD space on the current drive for this file: T:\\Rec\\big.wav"));
    EXPECT_TRUE(folder_names(host("Out")).empty());
}

TEST_F(Split, SplitterCaptionFollowsTheSteps) {
    // The source has a bext and a chunk after data, so every step, including "other chunks", is
    // expected among the captions.
    audioliste r = put_source("cap.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + bext_chunk(Bext{}) +
                                              chunk("data", noise(40, 4)) + chunk("note", "ab")));
    std::filesystem::create_directories(host("Out"));
    ExportHooks hooks;
    std::vector<std::string> captions;
    hooks.splitter_caption = [&](const std::string& c) { captions.push_back(c); };
    ASSERT_EQ(split_to_mono(m.s, r, "T:\\Out\\cap", produced, hooks), 2);
    // Each caption names the source file only, without its folder, and the steps are expected in
    // exactly this order.
    EXPECT_EQ(captions, (std::vector<std::string>{"load cap.wav", "create cap.wav", "chunks write cap.wav",
                                                  "bext chunks cap.wav", "ixml chunks cap.wav", "split cap.wav",
                                                  "other chunks cap.wav"}));
    EXPECT_EQ(m.host.last_status(0), "splitting ready.");
}

// split_export on an export list: the first channel keeps the record, the others are appended
// and chained.
TEST_F(Split, ExportReplacesMultichannelRecordsByChainedMonoRecords) {
    Project& p = m.s.project;
    // Four records of kinds to tell apart: mono (not split), three-channel, stereo with an
    // upper-case extension, and stereo with 41 data bytes, which is no whole number of 4-byte
    // frames.
    m.put("Rec\\mono.wav", wav_bytes(1, 48000, 24, 10));
    m.put("Rec\\three.wav", riff(fmt_chunk(Fmt{1, 3, 48000, 24}) + chunk("data", noise(9 * 10, 1))));
    m.put("Rec\\stereo.WAV", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(4 * 10, 2))));
    m.put("Rec\\broken.wav", riff(fmt_chunk(Fmt{1, 2, 48000, 16}) + chunk("data", noise(41, 2))));
    for (const char* f : {"mono.wav", "three.wav", "stereo.WAV", "broken.wav"}) {
        NewMediaFile file;
        file.path = std::string("T:\\Rec\\") + f;
        add_media_file(m.s, p.export_media_list, file);
    }
    p.multichannel_bytes = 1000;
    p.save_file_name = "T:\\Lists\\out.edl";
    // The fourth record's path is taken before the export, to show that a refused file keeps its
    // record as it was.
    const std::string broken_before = p.export_media_list.head()->next->next->next->file_path;

    // Returns 2, the files split: the mono record is not a candidate, and the broken one fails.
    EXPECT_EQ(split_export(m.s, "T:\\Lists\\reel1", "T:\\Lists\\out.edl"), 2);
    // The list's save name moves into the target folder, and outputs go into an "Audio Files"
    // folder beneath it.
    EXPECT_EQ(p.save_file_name, "T:\\Lists\\reel1\\out.edl");
    EXPECT_TRUE(std::filesystem::is_directory(host("Lists/reel1/Audio Files")));

    std::vector<audioliste*> r;
    for (audioliste* x : each(p.export_media_list.head())) r.push_back(x);
    // 4 original records plus the 3 appended for the extra channels; each first channel keeps its
    // original record and position but points at the new file.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0]->file_path, "T:\\Rec\\mono.wav");
    EXPECT_EQ(r[1]->file_path, "T:\\Lists\\reel1\\Audio Files\\three.wav");
    EXPECT_EQ(r[2]->file_path, "T:\\Lists\\reel1\\Audio Files\\stereo.WAV");
    EXPECT_EQ(r[3]->file_path, broken_before);
    EXPECT_EQ(r[4]->file_path, "T:\\Lists\\reel1\\Audio Files\\three#1.wav");
    EXPECT_EQ(r[5]->file_path, "T:\\Lists\\reel1\\Audio Files\\three#2.wav");
    // The suffixed name keeps the source's extension case, .WAV.
    EXPECT_EQ(r[6]->file_path, "T:\\Lists\\reel1\\Audio Files\\stereo#1.WAV");
    // Each source's channels form a chain through next_channel_file_index, ending in 0 at the last
    // channel.
    EXPECT_EQ(r[1]->next_channel_file_index, r[4]->file_index);
    EXPECT_EQ(r[4]->next_channel_file_index, r[5]->file_index);
    EXPECT_EQ(r[5]->next_channel_file_index, 0);
    EXPECT_EQ(r[2]->next_channel_file_index, r[6]->file_index);
    EXPECT_EQ(r[6]->next_channel_file_index, 0);
    // Appended records take file indices that continue from the list's last existing record.
    EXPECT_EQ(r[4]->file_index, r[3]->file_index + 1);
    for (int i : {1, 2, 4, 5, 6}) {
        EXPECT_EQ(r[i]->channels, 1);
        EXPECT_EQ(r[i]->offline, 0);
    }
    EXPECT_EQ(r[3]->channels, 2);
    EXPECT_EQ(r[3]->multichannel, 1);
    // split_export logs its own message naming the file by host path, different from
    // split_to_mono's "Cannot split ...: reason" text.
    EXPECT_TRUE(logged(m.s, "Cannot split stereo file " + m.s.volumes.to_host(broken_before).value()));
    const auto texts = m.host.status_texts(0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "50% split file: " + host("Rec/three.wav").string()), texts.end());
}

TEST_F(Split, FolderThatCannotBeCreatedIsLogged) {
    // A plain file placed where the folder should go makes creating the folder fail.
    m.put("Lists\\reel1", "a file where the project folder should go");
    m.s.project.save_file_name = "T:\\Lists\\out.edl";
    // The return value is not checked; only the log is.
    split_export(m.s, "T:\\Lists\\reel1", "T:\\Lists\\out.edl");
    // Each message names the folder and the system's reason.
    const std::string reel = host("Lists/reel1").string();
    EXPECT_TRUE(logged(m.s, "Cannot create the directory " + reel + ": cannot create " + reel + ": not a folder"))
        << testing::PrintToString(log_texts(m.s));
    // The Audio Files folder is still attempted after its parent fails, so both failures are
    // logged.
    const std::string audio = host("Lists/reel1/Audio Files").string();
    EXPECT_TRUE(logged(m.s, "Cannot create the directory " + audio + ": cannot create " + audio + ": not a folder"))
        << testing::PrintToString(log_texts(m.s));
}

}  // namespace
}  // namespace rw::test
