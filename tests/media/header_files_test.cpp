// read_media_header on files written by other programs: the small fixtures made with ffmpeg
// and sox (tests/fixtures/audio/README.md says how) and the BWF files of tests/fixtures/corpus.
// The expected values were taken from the bytes (chunk dumps) and checked with mediainfo.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/header_reader.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

struct Expected {
    const char* file;
    int format;
    int64_t file_size;
    int channels;
    int32_t sample_rate;
    int bits;
    int64_t length;
    int64_t data_offset;
    int64_t time_reference;
    std::string scene, take, tape, speed, tag, user_bits, notes, channel_names;
    std::string originator, originator_reference, origination_date, origination_time, coding_history;
    std::string sequoia_take_id;
};

// Reads a host file through the default drive Z: (the host's root).
audioliste read_host_file(Session& session, const std::filesystem::path& file) {
    std::string model = "Z:" + std::filesystem::absolute(file).string();
    for (char& c : model)
        if (c == '/') c = '\\';
    audioliste r;
    read_media_header(session, model, r);
    return r;
}

void expect_record(const audioliste& r, const Expected& e) {
    EXPECT_EQ(r.offline, 0);
    EXPECT_EQ(r.file_format, e.format);
    EXPECT_EQ(r.file_size, e.file_size);
    EXPECT_EQ(r.channels, e.channels);
    EXPECT_EQ(r.multichannel, e.channels > 1);
    EXPECT_EQ(r.sample_rate, e.sample_rate);
    EXPECT_EQ(r.bits, e.bits);
    EXPECT_EQ(r.length, e.length);
    EXPECT_EQ(r.data_offset, e.data_offset);
    EXPECT_EQ(r.time_reference, e.time_reference);
    EXPECT_EQ(r.scene, e.scene);
    EXPECT_EQ(r.take, e.take);
    EXPECT_EQ(r.tape, e.tape);
    EXPECT_EQ(r.speed, e.speed);
    EXPECT_EQ(r.tag, e.tag);
    EXPECT_EQ(r.user_bits, e.user_bits);
    EXPECT_EQ(r.notes, e.notes);
    EXPECT_EQ(r.channel_names, e.channel_names);
    EXPECT_EQ(r.originator, e.originator);
    EXPECT_EQ(r.originator_reference, e.originator_reference);
    EXPECT_EQ(r.origination_date, e.origination_date);
    EXPECT_EQ(r.origination_time, e.origination_time);
    EXPECT_EQ(r.coding_history, e.coding_history);
    EXPECT_EQ(r.sequoia_take_id, e.sequoia_take_id);
}

TEST(HeaderFiles, FilesWrittenByFfmpegAndSox) {
    const Expected cases[] = {
        // WAVE_FORMAT_EXTENSIBLE fmt of 40 bytes, then a bext of 641 bytes (odd, with pad byte).
        {"ffmpeg_bwf_48k_stereo.wav", 1, 6478, 2, 48000, 24, 960, 718, 172800000,
         "12", "3", "DAY_1", "", "", "", "Lav_", "Boom~",
         "ffmpeg test", "USFFM0000000001", "2024-05-06", "07:08:09", "A=PCM,F=48000,W=24,M=stereo,T=ffmpeg", ""},
        // RF64 with the time reference above 32 bits; its description is not read.
        {"ffmpeg_rf64_44k1_mono.wav", 1, 5100, 1, 44100, 16, 2205, 690, 5000000000,
         "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        // A LIST/INFO chunk before the data, no bext.
        {"ffmpeg_plain_44k1_mono.wav", 1, 4488, 1, 44100, 16, 2205, 78, 0,
         "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        // AIFF with a COMT chunk before COMM; 1920 frames, SSND's size counts 8 more bytes.
        {"sox_96k_stereo.aif", 2, 7768, 2, 96000, 16, 1922, 0, 0,
         "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        // AIFF-C (FVER, COMM with compression "NONE"), 22050 Hz is exponent 13; 1103 frames.
        {"sox_22k05_mono.aifc", 2, 3395, 1, 22050, 24, 1105, 0, 0,
         "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    TestSession ts;
    ts->volumes.build_volume_table("");
    for (const auto& e : cases) {
        SCOPED_TRACE(e.file);
        expect_record(read_host_file(*ts, std::filesystem::path(RW_FIXTURES) / "audio" / e.file), e);
    }
    EXPECT_EQ(ts->project.wav_count, 3);
    EXPECT_EQ(ts->project.aif_count, 2);
    EXPECT_EQ(ts->project.wav_timestamp_count, 1);  // the RF64 reader does not count
    EXPECT_TRUE(ts->project.log_messages.empty());
}

TEST(HeaderFiles, CorpusBroadcastWaveFiles) {
    const Expected cases[] = {
        // Sound Devices 702T: bext (before fmt) with sKEY=value lines, then iXML, which
        // overwrites scene, take, tape, the empty NOTE and the master speed, and whose track
        // list replaces the TRK1 line.
        {"wavinfo_sounddevices_A101_3.WAV", 1, 294408, 2, 48000, 24, 48044, 6144, 2191661476,
         "A101", "3", "18Y12M31", "24000/1001", "A101_3.WAV", "$12311803", "", "MKH516 A~Boom~",
         "Sound Dev_ 702T S#GR1112089007", "USSDVGR1112089007124014008228301", "2018-12-31", "12:40:06",
         "A=PCM,F=48000,W=24,M=stereo,R=48000,T=2 Ch", ""},
        // Nuendo: JUNK, bext whose description is one line without LF, an odd "Fake" chunk,
        // iXML after the data with a master speed and a track without a name.
        {"wavinfo_nuendo_Mono.wav", 1, 147542, 1, 48000, 24, 48000, 900, 172800000,
         "", "", "", "24/1", "", "", "", "",
         "Nuendo", "USJPHNNNNNNNNN202829RRRRRRRRR", "2022-12-02", "10:21:06", "A=PCM,F=48000,W=24,T=Nuendo", ""},
        // iZotope RX: 32-bit float, cue and LIST/adtl; the first labl is the take id.
        {"wavinfo_izotoperx_cues_test.wav", 1, 192456, 1, 48000, 32, 48000, 44, 0,
         "", "", "", "", "", "", "", "", "", "", "", "", "", "MARKER 1"},
    };
    TestSession ts;
    ts->volumes.build_volume_table("");
    for (const auto& e : cases) {
        SCOPED_TRACE(e.file);
        const auto path = std::filesystem::path(RW_CORPUS) / "bwf" / e.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        expect_record(read_host_file(*ts, path), e);
    }
    EXPECT_EQ(ts->project.wav_timestamp_count, 2);
    EXPECT_TRUE(ts->project.log_messages.empty());
}

TEST(HeaderFiles, CorpusTimeReferenceInA44k1Project) {
    // 2191661476 samples at 48 kHz (12:40:33.78) held at 44.1 kHz: ...× 44100 / 48000 =
    // 2013588981.075 -> 2013588981.
    TestSession ts;
    ts->volumes.build_volume_table("");
    ts->project.project_sample_rate = 44100;
    audioliste r = read_host_file(*ts, std::filesystem::path(RW_CORPUS) / "bwf" / "wavinfo_sounddevices_A101_3.WAV");
    EXPECT_EQ(r.time_reference, 2013588981);
    EXPECT_EQ(ts->project.diff_rate_file_count, 1);
}

}  // namespace
}  // namespace rw::test
