// consolidate_fades and write_consolidated_file: a fade-in run forward and a fade-out run
// backward become one file (its frames checked with Python's wave), the clips take the run over,
// and the runs that cannot be consolidated are logged and left alone.

#include "media/consolidate.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/media_files.hpp"
#include "media/media_registry.hpp"
#include "media/riff_builder.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// Positions and lengths in the clips are counted in frames, so 2 * sec is two seconds.
constexpr int64_t sec = 48000;  // frames per second of the files and the project
// Bytes per frame, used to cut expected sample bytes out of the stored noise.
constexpr size_t frame = 2;     // 16-bit mono

// play_in and play_out are timeline positions, while rec_in and rec_out are positions in the
// source file. Fades are lengths in frames, and name is the clip name.
struct ClipRow {
    std::string file;  // below T:\Rec
    int64_t play_in, play_out, rec_in, rec_out;
    uint32_t fade_in = 0, fade_out = 0;
    std::string name;
};

// SetUp gives the project 48 kHz and 25 fps, an EDL path under T:\Lists and one track that
// add_clip appends to.
class Consolidate : public ::testing::Test {
protected:
    void SetUp() override {
        Project& p = m.s.project;
        p.project_sample_rate = 48000;
        p.project_frame_rate = 25;
        p.save_file_name = "T:\\Lists\\out.edl";
        track = append_track(p);
    }
    // A mono 16-bit file of the given length; its sample bytes are kept for the checks.
    void put_file(const std::string& name, int64_t frames, const std::string& before_data = {}) {
        // Under C++17 the right side of the assignment runs first. The seed is therefore one more
        // than the number of names stored before the call, so each new file gets different noise.
        samples[name] = noise(static_cast<size_t>(frames) * frame, static_cast<uint32_t>(samples.size() + 1));
        // before_data goes between fmt and data, which lets a test put a bext chunk before the
        // samples.
        m.put("Rec\\" + name, riff(fmt_chunk(Fmt{1, 1, 48000, 16}) + before_data + chunk("data", samples[name])));
    }
    // The clip gets a media reference for its file over its rec range, and takes its source index
    // from that reference. clip_count is raised with each append; the first test expects it to be
    // 2 after a merge of two clips.
    eventliste* add_clip(const ClipRow& c) {
        Project& p = m.s.project;
        eventliste e;
        e.play_in = c.play_in;
        e.play_out = c.play_out;
        e.rec_in = c.rec_in;
        e.rec_out = c.rec_out;
        e.fade_in = c.fade_in;
        e.fade_out = c.fade_out;
        e.fade_in_curve = e.fade_out_curve = "\"*default\"";
        e.name = c.name;
        MediaReference ref;
        ref.name = "T:\\Rec\\" + c.file;
        ref.source_in = c.rec_in;
        ref.source_out = c.rec_out;
        register_media_reference(m.s, p.media_list, ref);
        e.source_index = e.orig_source_index = ref.index;
        e.source_path = ref.name;
        eventliste* clip = new_clip(p, e);
        append_clip(p, *track, clip);
        ++p.clip_count;
        return clip;
    }
    std::vector<eventliste*> clips() const {
        std::vector<eventliste*> v;
        for (eventliste* c : each(track->clips)) v.push_back(c);
        return v;
    }
    // The log message names in list order, which the error cases search for their expected line.
    std::vector<std::string> logs() const {
        std::vector<std::string> v;
        for (const markerliste* l : each(m.s.project.log_messages.head())) v.push_back(l->name);
        return v;
    }
    // The frames of a written file (model path) against the expected bytes, read by Python.
    void expect_frames(const std::string& model_path, const std::string& expected) {
        // The model path is mapped to a host path through the volumes. The expected bytes go to
        // expected.raw, and Python compares the WAV's frames with them.
        const auto host = m.s.volumes.to_host(model_path);
        ASSERT_TRUE(host);
        m.dir.write("expected.raw", expected);
        const auto check = run_python(python_check_frames, {*host, (m.dir / "expected.raw").string()});
        EXPECT_EQ(check.code, 0) << check.out;
    }
    // Consolidated files go to reel1\Audio Files, and the EDL path is moved into reel1. The tests
    // expect 1 for one consolidated run and 0 when nothing is done.
    int run() { return consolidate_fades(m.s, "T:\\Lists\\reel1", "T:\\Lists\\out.edl"); }

    MediaFolder m;
    trackliste* track = nullptr;
    std::map<std::string, std::string> samples;
};

// One plays 0 to 2 s but has a 3 s fade-in, so the fade reaches into Two, which follows with no
// gap. The two join to play 0 to 4 s and rec 1 to 5 s. One keeps its fade-in and takes over Two's
// fade-out, curve and shape. Three has no fade and stays.
TEST_F(Consolidate, FadeInLongerThanTheClipTakesTheNextClipIntoOneFile) {
    put_file("A.wav", 4 * sec);
    put_file("B.wav", 3 * sec);
    put_file("C.wav", 6 * sec);
    // 2 s with a 3 s fade-in, then 2 s and 5 s without a gap.
    eventliste* one = add_clip({"A.wav", 0, 2 * sec, 1 * sec, 3 * sec, 3 * sec, 4800, "One"});
    eventliste* two = add_clip({"B.wav", 2 * sec, 4 * sec, 0, 2 * sec, 0, 24000, "Two"});
    two->fade_out_curve = "\"*default2\"";
    two->fade_out_shape = 50;
    eventliste* three = add_clip({"C.wav", 4 * sec, 9 * sec, 0, 5 * sec, 0, 0, "Three"});
    const int32_t media_before = static_cast<int32_t>(m.s.project.media_list.size());

    EXPECT_EQ(run(), 1);
    ASSERT_EQ(clips(), (std::vector<eventliste*>{one, three}));
    EXPECT_EQ(one->name, "One_FadeInConsolidate");
    EXPECT_EQ(one->play_in, 0);
    EXPECT_EQ(one->play_out, 4 * sec);
    EXPECT_EQ(one->rec_in, 1 * sec);
    EXPECT_EQ(one->rec_out, 5 * sec);
    EXPECT_EQ(one->fade_in, 3u * sec);
    EXPECT_EQ(one->fade_out, 24000u);
    EXPECT_EQ(one->fade_out_curve, "\"*default2\"");
    EXPECT_EQ(one->fade_out_shape, 50);
    const std::string file = "T:\\Lists\\reel1\\Audio Files\\A.wav";
    EXPECT_EQ(one->source_path, file);
    EXPECT_EQ(m.s.project.clip_count, 2);
    EXPECT_EQ(m.s.project.save_file_name, "T:\\Lists\\reel1\\out.edl");

    // The new file is a media record of its own, and the clip stays on it after a restore.
    ASSERT_EQ(static_cast<int32_t>(m.s.project.media_list.size()), media_before + 1);
    // The new file's record is appended last in the media list.
    const audioliste* record = m.s.project.media_list.tail();
    EXPECT_EQ(record->file_path, file);
    EXPECT_EQ(record->offline, 0);
    // 3 s of A (data start to One's rec_out) plus the 3 s of B make 6 s.
    EXPECT_EQ(record->length, 6 * sec);
    EXPECT_EQ(one->source_index, record->file_index);
    EXPECT_EQ(one->orig_source_index, record->orig_file_index);

    // A from the start of its data to the first clip's rec_out, then B from rec_in to its end.
    expect_frames(file, samples["A.wav"].substr(0, 3 * sec * frame) + samples["B.wav"]);
    const auto texts = m.host.status_texts(0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "...consolidate file T:\\Rec\\B.wav"), texts.end());
    EXPECT_TRUE(logs().empty()) << testing::PrintToString(logs());
}

// Z lasts 1 s, but its fade-out lasts 2.5 s. Y brings the run to 2 s, which is still short, so X
// joins as well, for 3 s. The result plays 0 to 3 s from X's rec_in of 0.5 s and keeps X's
// 960-frame fade-in. The file is named after A, the first source.
TEST_F(Consolidate, FadeOutLongerThanTheClipTakesThePreviousClips) {
    put_file("A.wav", 2 * sec);
    put_file("B.wav", 3 * sec);
    put_file("D.wav", 3 * sec);
    // Three clips end to end; the last has a 2.5 s fade-out over 1 s: both earlier clips join.
    eventliste* x = add_clip({"A.wav", 0, 1 * sec, sec / 2, 3 * sec / 2, 960, 0, "X"});
    eventliste* y = add_clip({"D.wav", 1 * sec, 2 * sec, 0, 1 * sec, 0, 0, "Y"});
    eventliste* z = add_clip({"B.wav", 2 * sec, 3 * sec, 1 * sec, 2 * sec, 0, 5 * sec / 2, "Z"});

    EXPECT_EQ(run(), 1);
    ASSERT_EQ(clips(), (std::vector<eventliste*>{z}));
    EXPECT_EQ(z->name, "Z_FadeOutConsolidate");
    EXPECT_EQ(z->play_in, 0);
    EXPECT_EQ(z->play_out, 3 * sec);
    EXPECT_EQ(z->rec_in, sec / 2);
    EXPECT_EQ(z->rec_out, sec / 2 + 3 * sec);
    EXPECT_EQ(z->fade_in, 960u);
    EXPECT_EQ(z->fade_out, 5u * sec / 2);
    // Z is now the only clip, so it has no predecessor; x and y are no longer on the track, which
    // is why they are only voided.
    EXPECT_EQ(z->prev, nullptr);
    (void)x;
    (void)y;
    // A's data up to X's rec_out (1.5 s), then D's first second, then B from 1 s to its 3 s end:
    // 4.5 s in all.
    expect_frames("T:\\Lists\\reel1\\Audio Files\\A.wav", samples["A.wav"].substr(0, 3 * sec / 2 * frame) +
                                                           samples["D.wav"].substr(0, 1 * sec * frame) +
                                                           samples["B.wav"].substr(1 * sec * frame));
}

TEST_F(Consolidate, RunsThatCannotBeConsolidatedAreLoggedAndLeftAlone) {
    struct Case {
        const char* name;
        std::vector<ClipRow> clips;
        std::string log;
    };
    const Case cases[] = {
        {"lone_clip", {{"A.wav", 10 * sec, 11 * sec, 0, sec, sec, 0, "a"}},
         "Error! File not consolidate:T:\\Rec\\A.wav at 01:00:10:00"},
        {"gap", {{"A.wav", 0, sec, 0, sec, 2 * sec, 0, "a"}, {"B.wav", 2 * sec, 3 * sec, 0, sec, 0, 0, "b"}},
         "Error! File not consolidate:T:\\Rec\\A.wav at 01:00:00:00"},
        {"offline_neighbour",
         {{"A.wav", 0, sec, 0, sec, 2 * sec, 0, "a"}, {"gone.wav", sec, 2 * sec, 0, sec, 0, 0, "b"}},
         "Error! File not consolidate:T:\\Rec\\gone.wav at 01:00:01:00"},
        {"other_format",
         {{"A.wav", 0, sec, 0, sec, 2 * sec, 0, "a"}, {"stereo.wav", sec, 2 * sec, 0, sec, 0, 0, "b"}},
         "Error! File not consolidate:T:\\Rec\\stereo.wav at 01:00:01:00"},
        {"past_the_data",
         {{"A.wav", 0, sec, 0, 5 * sec, 2 * sec, 0, "a"}, {"B.wav", sec, 2 * sec, 0, sec, 0, 0, "b"}},
         "Error! File not consolidate:T:\\Rec\\B.wav at 01:00:01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.s.project.log_messages.clear();
        // The 1-hour project offset makes the logged times read 01:00:ss:00, with the seconds
        // taken from the clip's play_in at 25 fps.
        m.s.project.project_offset = 3600 * sec;
        track = append_track(m.s.project);
        put_file("A.wav", 2 * sec);
        put_file("B.wav", 2 * sec);
        // A 16-bit stereo file, which differs in format from the mono A for the other_format case.
        m.put("Rec\\stereo.wav", wav_bytes(2, 48000, 16, 2 * sec));
        // Copies the clips by value, so later changes to the live clips can be compared against
        // these.
        std::vector<eventliste> before;
        for (const auto& row : c.clips) before.push_back(*add_clip(row));
        for (trackliste* t : each(m.s.project.track_list.head())) t->selected = t == track;

        EXPECT_EQ(run(), 0);
        const auto now = clips();
        ASSERT_EQ(now.size(), before.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i]->name, before[i].name);
            EXPECT_EQ(now[i]->rec_out, before[i].rec_out);
            EXPECT_EQ(now[i]->source_index, before[i].source_index);
        }
        const auto l = logs();
        EXPECT_NE(std::find(l.begin(), l.end(), c.log), l.end()) << testing::PrintToString(l);
        // A refused run must write no file into the output folder.
        EXPECT_TRUE(folder_names(m.dir / "Lists/reel1/Audio Files").empty());
    }
}

TEST_F(Consolidate, FirstFileBextIsCopiedWithAnOddSizeMadeEven) {
    Bext b;
    b.description = "sSCENE=4\r\n";
    // The one-letter coding history makes the bext body 603 bytes. That odd size gives 8 header
    // bytes plus one pad byte in the chunk.
    b.coding_history = "A";  // 603 bytes
    const std::string bext = chunk("bext", bext_body(b));
    ASSERT_EQ(bext.size(), 8u + 603 + 1);
    put_file("A.wav", sec, bext);
    put_file("B.wav", sec);
    const std::string source_a = read_file_bytes(m.dir / "Rec/A.wav");

    // The output is named after the first segment's file and holds A's first half second followed
    // by all of B.
    std::vector<ConsolidationSegment> segments{{"T:\\Rec\\A.wav", 0, sec / 2}, {"T:\\Rec\\B.wav", 0, sec}};
    std::filesystem::create_directories(m.dir / "Out");
    const std::string written = write_consolidated_file(m.s, segments, "T:\\Out\\");
    ASSERT_EQ(written, "T:\\Out\\A.wav");
    const auto chunks = riff_chunks(read_file_bytes(m.dir / "Out/A.wav"));
    ASSERT_EQ(chunk_ids(chunks), (std::vector<std::string>{"fmt ", "bext", "data"}));
    EXPECT_EQ(chunks[0].body, fmt_body(Fmt{1, 1, 48000, 16}));
    // The written bext body is 604 bytes, because the pad byte becomes part of the body. The
    // source A must stay unchanged.
    EXPECT_EQ(chunks[1].body, bext_body(b) + std::string(1, '\0'));
    EXPECT_EQ(chunks[2].body, samples["A.wav"].substr(0, sec / 2 * frame) + samples["B.wav"]);
    EXPECT_EQ(read_file_bytes(m.dir / "Rec/A.wav"), source_a);

    // A second file of the same name gets its own.
    EXPECT_EQ(write_consolidated_file(m.s, segments, "T:\\Out\\"), "T:\\Out\\A#1.wav");
}

TEST_F(Consolidate, TooLittleRoomWritesNothing) {
    put_file("A.wav", sec);
    put_file("B.wav", sec);
    std::filesystem::create_directories(m.dir / "Out");
    ExportHooks hooks;
    // The hook reports 1000 bytes free, far below the 2 s of 16-bit mono (192000 data bytes)
    // needed. The call returns an empty path, logs one line and leaves Out empty.
    hooks.free_space = [](const std::string&) -> std::optional<uint64_t> { return 1000; };
    EXPECT_EQ(write_consolidated_file(m.s, {{"T:\\Rec\\A.wav", 0, sec}, {"T:\\Rec\\B.wav", 0, sec}}, "T:\\Out\\", hooks),
              "");
    EXPECT_EQ(logs(), (std::vector<std::string>{"Not enouth HD space: " + (m.dir / "Rec/A.wav").string()}));
    EXPECT_TRUE(folder_names(m.dir / "Out").empty());
}

TEST_F(Consolidate, BreakEndsTheOperationAndRemovesThePartialFile) {
    put_file("A.wav", 4 * sec);
    put_file("B.wav", 4 * sec);
    add_clip({"A.wav", 0, sec, 0, sec, 2 * sec, 0, "a"});
    add_clip({"B.wav", sec, 5 * sec, 0, 4 * sec, 0, 0, "b"});
    // Two header reads, then the third buffer of samples.
    int events = 0;
    m.host.on_process_events = [&] {
        // The fifth event pump sets the break flag. The run then returns 0, both clips stay, and
        // the partly written file is removed.
        if (++events == 5) m.s.break_requested = true;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(clips().size(), 2u);
    EXPECT_TRUE(folder_names(m.dir / "Lists/reel1/Audio Files").empty());
}

}  // namespace
}  // namespace rw::test
