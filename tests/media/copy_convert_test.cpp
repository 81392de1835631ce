// copy_to_subfolder, convert_export and convert_bit_depth: which records are copied and where
// they point afterwards, and conversions checked sample by sample with Python's wave module.

#include "media/copy_convert.hpp"
#include "media/export_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/media_files.hpp"
#include "media/media_registry.hpp"
#include "media/riff_builder.hpp"

namespace rw::test {
namespace {

// Records that are copied or converted are expected to point into this subfolder of the
// "T:\Lists\reel1" target used by every test. The trailing backslash lets a bare file name be
// appended.
const std::string audio_folder = "T:\\Lists\\reel1\\Audio Files\\";

// Each test gets a fresh MediaFolder. Records are added straight to the export list with add(), so
// copy_to_subfolder and convert_export run without a prior build_export_media_list.
class CopyConvert : public ::testing::Test {
protected:
    void SetUp() override {
        // At a project depth of 24 bits, 24-bit sources need no conversion, while 16-bit ones are
        // left for convert_export when bit-rate conversion is on.
        m.s.project.project_bit_depth = 24;
        // With an ".edl" save file and copy-all off, a name twin is copied under its own name (see
        // WithoutCopyAllOnlyNameTwinsAreCopied). A ".pt5" save file gets "#1" instead.
        m.s.project.save_file_name = "T:\\Lists\\out.edl";
    }
    // Appends an export record for a file below T: (which need not exist).
    audioliste* add(const std::string& path) {
        NewMediaFile file;
        file.path = path;
        audioliste* r = add_media_file(m.s, m.s.project.export_media_list, file);
        // Keeps export_size_bytes equal to the sum of the listed records' file_size, as
        // build_export_media_list leaves it.
        m.s.project.export_size_bytes += r->file_size;
        return r;
    }
    // Where a model path lies on this machine: how the messages name it.
    std::string on_host(const std::string& model_path) const { return m.s.volumes.to_host(model_path).value(); }
    // value() throws if the model path cannot be mapped to the host, which fails the test at that
    // point.
    std::string host_bytes(const std::string& model_path) { return read_file_bytes(m.s.volumes.to_host(model_path).value()); }
    bool on_disk(const std::string& model_path) { return m.s.files.exists(model_path); }
    std::vector<std::string> logs() const {
        std::vector<std::string> v;
        for (const markerliste* l : each(m.s.project.log_messages.head())) v.push_back(l->name);
        return v;
    }
    std::vector<std::string> audio_folder_files() const { return folder_names(m.dir / "Lists/reel1/Audio Files"); }

    MediaFolder m;
};

// Six records go in. Only the two 24-bit wave files outside the folder are copied; the 16-bit one
// waits for conversion, the missing one stays offline and in.wav is already in the folder.
TEST_F(CopyConvert, CopyAllCopiesWhatIsNeitherOfflineNorConvertedNorThere) {
    m.s.options.opt_copy_audio_to_subfolder = true;
    m.s.options.opt_convert_bit_rate = true;
    const std::string a = m.put("A\\a.wav", wav_bytes(1, 48000, 24, 10));
    const std::string twin = m.put("B\\a.wav", wav_bytes(2, 48000, 24, 20));
    const std::string sixteen = m.put("A\\b.wav", wav_bytes(1, 48000, 16, 10));
    const std::string video = m.put("V\\clip.mov", "not audio");
    const std::string there = m.put("Lists\\reel1\\Audio Files\\in.wav", wav_bytes(1, 48000, 24, 5));
    audioliste* ra = add(a);
    audioliste* rt = add(twin);
    audioliste* r16 = add(sixteen);
    audioliste* rg = add("T:\\A\\gone.wav");
    audioliste* rv = add(video);
    audioliste* ri = add(there);
    ASSERT_EQ(rv->media_type, "VIDEO");

    EXPECT_EQ(copy_to_subfolder(m.s, "T:\\Lists\\reel1"), 2);
    EXPECT_EQ(ra->file_path, audio_folder + "a.wav");
    EXPECT_EQ(rt->file_path, audio_folder + "a#1.wav");
    EXPECT_EQ(host_bytes(ra->file_path), host_bytes(a));
    EXPECT_EQ(host_bytes(rt->file_path), host_bytes(twin));
    EXPECT_EQ(r16->file_path, sixteen);  // left to the conversion
    EXPECT_EQ(rg->file_path, "T:\\A\\gone.wav");
    // The video record is re-pointed into the folder although no clip.mov is copied there (see the
    // file list below) and it is not counted.
    EXPECT_EQ(rv->file_path, audio_folder + "clip.mov");
    EXPECT_EQ(ri->file_path, there);
    EXPECT_EQ(audio_folder_files(), (std::vector<std::string>{"a#1.wav", "a.wav", "in.wav"}));
    EXPECT_EQ(host_bytes(a), wav_bytes(1, 48000, 24, 10));
    const auto texts = m.host.status_texts(0);
    // The percentage is the record's 1-based position over the six records, truncated: a.wav is
    // first (100/6 = 16), B\a.wav second (200/6 = 33).
    EXPECT_NE(std::find(texts.begin(), texts.end(), "16% ...copy file " + on_host("T:\\A\\a.wav")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "33% ...copy file " + on_host("T:\\B\\a.wav")), texts.end());
}

TEST_F(CopyConvert, WithoutCopyAllOnlyNameTwinsAreCopied) {
    const std::string a = m.put("A\\a.wav", wav_bytes(1));
    const std::string twin = m.put("B\\a.wav", wav_bytes(1));
    const std::string other = m.put("A\\c.wav", wav_bytes(1));
    audioliste* ra = add(a);
    audioliste* rt = add(twin);
    audioliste* rc = add(other);
    // Without copy-all, only the second a.wav is copied. It keeps its name because the folder
    // holds no a.wav yet; the first a.wav and the unique c.wav stay where they are.
    EXPECT_EQ(copy_to_subfolder(m.s, "T:\\Lists\\reel1"), 1);
    EXPECT_EQ(ra->file_path, a);
    EXPECT_EQ(rt->file_path, audio_folder + "a.wav");
    EXPECT_EQ(rc->file_path, other);
}

TEST_F(CopyConvert, ProToolsTargetNumbersSharedNames) {
    m.s.project.save_file_name = "T:\\Lists\\session.pt5";
    const std::string a = m.put("A\\a.wav", wav_bytes(1));
    const std::string twin = m.put("B\\a.wav", wav_bytes(1));
    add(a);
    audioliste* rt = add(twin);
    // With a ".pt5" target the shared name is numbered even though the folder holds no a.wav.
    EXPECT_EQ(copy_to_subfolder(m.s, "T:\\Lists\\reel1"), 1);
    EXPECT_EQ(rt->file_path, audio_folder + "a#1.wav");
}

TEST_F(CopyConvert, LongNamesForProToolsAreShortenedCopiedOrRenamedInPlace) {
    m.s.options.opt_short_file_names = true;
    // The 40-character stem plus ".wav" makes a 44-character name. The copy keeps 23 characters
    // and adds "#0.wav", 29 in all.
    const std::string stem = "Interview_Day3_Camera_A_Boom_Take_012345";  // 40 + 4 characters
    const std::string outside = m.put("A\\" + stem + ".wav", wav_bytes(1));
    const std::string inside = m.put("Lists\\reel1\\Audio Files\\" + stem + "_2.wav", wav_bytes(1));
    audioliste* ro = add(outside);
    audioliste* ri = add(inside);
    // Both count: the outside file is copied (its source stays, see below) and the file already in
    // the folder is renamed, so its old name disappears.
    EXPECT_EQ(copy_to_subfolder(m.s, "T:\\Lists\\reel1"), 2);
    EXPECT_EQ(ro->file_path, audio_folder + stem.substr(0, 23) + "#0.wav");
    EXPECT_TRUE(on_disk(outside));
    // Its first short name is the one the other file took; later tries keep 21 characters.
    EXPECT_EQ(ri->file_path, audio_folder + stem.substr(0, 21) + "#1.wav");
    EXPECT_FALSE(on_disk(inside));
    EXPECT_TRUE(on_disk(ri->file_path));
}

TEST_F(CopyConvert, ACopyNeverOverwritesAndAFailedCopyEndsTheCopying) {
    m.s.options.opt_copy_audio_to_subfolder = true;
    m.put("Lists\\reel1\\Audio Files\\a.wav", "already here");
    const std::string a = m.put("A\\a.wav", wav_bytes(1));
    const std::string vanishing = m.put("A\\v.wav", wav_bytes(1));
    const std::string later = m.put("A\\z.wav", wav_bytes(1));
    audioliste* ra = add(a);
    audioliste* rv = add(vanishing);
    audioliste* rz = add(later);
    // Removed after add(), so the record was read while the file existed and the copy fails at
    // open time.
    std::filesystem::remove(m.dir / "A/v.wav");

    EXPECT_EQ(copy_to_subfolder(m.s, "T:\\Lists\\reel1"), 1);
    // a.wav is taken by the unrelated file, which keeps its bytes; the copy becomes a#1.wav.
    EXPECT_EQ(ra->file_path, audio_folder + "a#1.wav");
    EXPECT_EQ(read_file_bytes(m.dir / "Lists/reel1/Audio Files/a.wav"), "already here");
    ASSERT_FALSE(m.host.messages.empty());
    EXPECT_EQ(m.host.messages.back().title, "Attention");
    EXPECT_EQ(m.host.messages.back().text, "Cannot copy this file " + on_host(vanishing) + "\r\ncannot open " +
                                               (m.dir / "A/v.wav").string() + ": not found");
    EXPECT_EQ(m.host.messages.back().icon, Icon::error);
    // The copy stops at the failed record, so z.wav, listed after it, is neither copied nor
    // re-pointed.
    EXPECT_EQ(rv->file_path, vanishing);
    EXPECT_EQ(rz->file_path, later);
    EXPECT_EQ(audio_folder_files(), (std::vector<std::string>{"a#1.wav", "a.wav"}));
}

TEST_F(CopyConvert, TooLittleRoomIsLoggedAndTheCopyGoesOn) {
    m.s.options.opt_copy_audio_to_subfolder = true;
    audioliste* r = add(m.put("A\\a.wav", wav_bytes(1)));
    ExportHooks hooks;
    hooks.free_space = [](const std::string&) -> std::optional<uint64_t> { return 0; };
    EXPECT_EQ(copy_to_subfolder(m.s, "T:\\Lists\\reel1", hooks), 1);
    // The free-space hook reporting 0 bytes produces only this log line, matched byte for byte.
    // The copy still happens and counts.
    EXPECT_EQ(logs(), (std::vector<std::string>{"Not enouth HD space on the current drive " + on_host(audio_folder)}));
    EXPECT_EQ(r->file_path, audio_folder + "a.wav");
}

// A stereo BWF with metadata around its samples.
std::string bwf_with_metadata(uint16_t bits, size_t frames, uint32_t seed) {
    // The data chunk holds frames × 2 channels × bits / 8 bytes: 100000 frames at 16 bits give
    // 400000 bytes. Chunks go in as LIST, fmt, bext, iXML, data, cue.
    Bext b;
    b.description = "sSCENE=9\r\n";
    b.coding_history = "A=PCM\r\n";  // odd: padded
    return riff(chunk("LIST", "INFOICMT" + le32(4) + std::string("ok\0\0", 4)) + fmt_chunk(Fmt{1, 2, 48000, bits}) +
                bext_chunk(b) + chunk("iXML", "<BWFXML><SCENE>9</SCENE></BWFXML>") +
                chunk("data", noise(frames * 2 * bits / 8, seed)) + chunk("cue ", le32(0)));
}

TEST_F(CopyConvert, ConversionIsSampleExactAndKeepsEveryOtherChunk) {
    struct Case {
        const char* name;
        uint16_t bits;
        int target;
        const char* file;
        const char* expected_name;
    };
    const Case cases[] = {
        {"16_to_24", 16, 24, "up.bwf", "up.wav"},
        {"24_to_16", 24, 16, "down.WAV", "down.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own target depth; 16 → 24 widens and 24 → 16 narrows.
        m.s.project.project_bit_depth = static_cast<uint8_t>(c.target);
        // 100000 stereo frames: several buffers of the conversion.
        const std::string source = bwf_with_metadata(c.bits, 100000, c.bits);
        const std::string path = m.put(std::string("A\\") + c.file, source);
        audioliste* r = add(path);
        ASSERT_EQ(convert_export(m.s, "T:\\Lists\\reel1"), 1) << testing::PrintToString(logs());
        // The output name always takes a lowercase ".wav", whether the source ended in ".bwf" or
        // ".WAV".
        EXPECT_EQ(r->file_path, audio_folder + c.expected_name);
        EXPECT_EQ(r->bits, c.target);
        EXPECT_EQ(r->length, 100000);
        const std::string out = host_bytes(r->file_path);
        EXPECT_EQ(r->file_size, static_cast<int64_t>(out.size()));
        // The source file must come through the conversion unchanged.
        EXPECT_EQ(host_bytes(path), source);

        const auto check = run_python(python_check_conversion, {m.s.volumes.to_host(path).value(),
                                                                m.s.volumes.to_host(r->file_path).value()});
        EXPECT_EQ(check.code, 0) << check.out;
        const auto in_chunks = riff_chunks(source);
        const auto out_chunks = riff_chunks(out);
        // The output moves fmt to the front, ahead of LIST, and keeps the order of the rest.
        ASSERT_EQ(chunk_ids(out_chunks), (std::vector<std::string>{"fmt ", "LIST", "bext", "iXML", "data", "cue "}));
        EXPECT_EQ(out_chunks[0].body, fmt_body(Fmt{1, 2, 48000, static_cast<uint16_t>(c.target)}));
        for (const char* id : {"LIST", "bext", "iXML", "cue "}) EXPECT_EQ(find_chunk(out_chunks, id)->body, find_chunk(in_chunks, id)->body) << id;
        // 100000 frames × 2 channels × target / 8: 600000 bytes at 24 bits, 400000 at 16.
        EXPECT_EQ(find_chunk(out_chunks, "data")->body.size(), 100000u * 2 * c.target / 8);
        // Emptying the list and invalidating its index makes the next case's convert_export see
        // only its own record, which its count of 1 relies on.
        m.s.project.export_media_list.clear();
        m.s.project.media_index.invalidate(m.s.project.export_media_list);
    }
}

TEST_F(CopyConvert, FilesThatCannotBeConvertedAreUsedAsTheyAre) {
    m.s.options.opt_convert_bit_rate = true;
    const std::string f32 = m.put("A\\float.wav", riff(fmt_chunk(Fmt{3, 1, 48000, 32}) + chunk("data", noise(40, 1))));
    const std::string aif = m.put("A\\s.aif", aiff(comm_chunk(1, 10, 16, 0x0E, 0xBB80) + ssnd_chunk(20)));
    const std::string mov = m.put("A\\clip.mov", "video");
    const std::string ok = m.put("A\\ok.wav", wav_bytes(1, 48000, 16, 10));
    audioliste* rf = add(f32);
    audioliste* ra = add(aif);
    audioliste* rv = add(mov);
    audioliste* rk = add(ok);
    // Only ok.wav counts, converted from 16 to the project's 24 bits. 32-bit float and AIFF are
    // logged and keep their paths, and the video is only re-pointed.
    EXPECT_EQ(convert_export(m.s, "T:\\Lists\\reel1"), 1);
    EXPECT_EQ(rf->file_path, f32);
    EXPECT_EQ(ra->file_path, aif);
    EXPECT_EQ(rv->file_path, audio_folder + "clip.mov");
    EXPECT_EQ(rk->file_path, audio_folder + "ok.wav");
    EXPECT_EQ(logs(), (std::vector<std::string>{
                          "Cannot convert this file " + on_host(f32) + " (only 16- and 24-bit WAV files are converted)",
                          "Cannot convert this file " + on_host(aif) + " (only 16- and 24-bit WAV files are converted)"}));
    EXPECT_EQ(audio_folder_files(), (std::vector<std::string>{"ok.wav"}));
}

TEST_F(CopyConvert, AFailedConversionEndsTheConversions) {
    const std::string bad = m.put("A\\bad.wav", wav_bytes(1, 48000, 16, 10));
    const std::string later = m.put("A\\later.wav", wav_bytes(1, 48000, 16, 10));
    audioliste* rb = add(bad);
    audioliste* rl = add(later);
    // Cut short after the header was read: the data chunk now claims more than the file holds.
    m.put("A\\bad.wav", wav_bytes(1, 48000, 16, 10).substr(0, 50));
    EXPECT_EQ(convert_export(m.s, "T:\\Lists\\reel1"), 0);
    EXPECT_EQ(logs(), (std::vector<std::string>{
                          "Cannot convert " + on_host(bad) + ": its \"data\" chunk at byte 36 claims 20 bytes, the file holds 6",
                          "Cannot convert this file " + on_host(bad)}));
    EXPECT_EQ(rb->file_path, bad);
    // After the failure no further record is converted, so later.wav keeps its path and the folder
    // stays empty.
    EXPECT_EQ(rl->file_path, later);
    EXPECT_TRUE(audio_folder_files().empty());
}

TEST_F(CopyConvert, BreakOrTooLittleRoomLeavesNoFile) {
    const std::string big = m.put("A\\big.wav", wav_bytes(2, 48000, 16, 100000));
    audioliste* r = add(big);
    ExportHooks no_room;
    // The 400000 data bytes (100000 frames × 2 channels × 2 bytes) are far above the 1000 reported
    // free, so the file is logged and not converted.
    no_room.free_space = [](const std::string&) -> std::optional<uint64_t> { return 1000; };
    EXPECT_EQ(convert_export(m.s, "T:\\Lists\\reel1", no_room), 0);
    EXPECT_EQ(logs().front(), "Not enouth HD space on the current drive for this file: " + on_host(big));
    EXPECT_EQ(r->file_path, big);

    int events = 0;
    m.host.on_process_events = [&] {
        // The break is raised on the third event-processing call, which falls inside the
        // conversion of this large file.
        if (++events == 3) m.s.break_requested = true;
    };
    EXPECT_EQ(convert_export(m.s, "T:\\Lists\\reel1"), 0);
    EXPECT_EQ(r->file_path, big);
    EXPECT_EQ(r->bits, 16);
    // An interrupted conversion leaves the record at its source and 16 bits, with no partial file
    // in the folder.
    EXPECT_TRUE(audio_folder_files().empty());
}

// The sample converter works eight, then four samples at a time and the rest one by one: every
// count up to a few steps gives exactly the per-sample result, in both directions.
TEST(ConvertSamples, EveryRunLengthMatchesTheSampleBySampleResult) {
    // 192 bytes hold 96 16-bit or 64 24-bit samples. At most 40 samples are read (80 or 120
    // bytes), so every read stays in range.
    std::string bytes(3 * 64, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 37 + 11);
    for (size_t count = 0; count <= 40; ++count) {
        SCOPED_TRACE(count);
        // Each output buffer has 8 extra bytes of 0x5A after its last sample to catch writes past
        // the end.
        std::string up(count * 3 + 8, '\x5A'), down(count * 2 + 8, '\x5A');
        convert_samples(bytes.data(), count, 2, 3, up.data());
        convert_samples(bytes.data(), count, 3, 2, down.data());
        for (size_t i = 0; i < count; ++i) {
            // Widening puts a zero low byte under the two source bytes. Narrowing keeps the top
            // two of three bytes, dropping the low byte with no rounding.
            EXPECT_EQ(up.substr(i * 3, 3), std::string(1, '\0') + bytes.substr(i * 2, 2)) << i;
            EXPECT_EQ(down.substr(i * 2, 2), bytes.substr(i * 3 + 1, 2)) << i;
        }
        // Nothing is written past the last sample.
        EXPECT_EQ(up.substr(count * 3), std::string(8, '\x5A'));
        EXPECT_EQ(down.substr(count * 2), std::string(8, '\x5A'));
    }
}

}  // namespace
}  // namespace rw::test
