// Apply: copy tracks named after the source track and the files' track keys, clips re-pointed
// at the take files with sample-exact source positions, clips without a take removed or set to
// the dummy file, the replace mode, files already present, and copies left empty.

#include <gtest/gtest.h>

#include "conform/conform_fixture.hpp"

namespace rw::test {
namespace {

using Names = std::vector<std::string>;

const char* kMix12 = "D:\\Mix\\T12_Mix.wav";
const char* kMix13 = "D:\\Mix\\T13_Mix.wav";
const char* kBoom = "D:\\Rec\\T12_Boom.wav";
const char* kLav = "D:\\Rec\\T12_Lav.wav";

class Apply : public ::testing::Test {
protected:
    // A dialogue track cut from the mixes of takes 12 and 13 (source positions are times of day,
    // as in a list with timecode), and the location recorder's two files of take 12.
    void SetUp() override {
        dialog = p.track("Dialog");
        c1 = p.clip(dialog, kMix12, 0, tc(1, 0, 10, 7), 5 * kRate, tc(1, 0, 0));
        c2 = p.clip(dialog, kMix12, 5 * kRate, tc(1, 0, 30), 2 * kRate, tc(1, 0, 0));
        c3 = p.clip(dialog, kMix13, 10 * kRate, tc(2, 0, 0), 3 * kRate, tc(2, 0, 0));
        p.s.dummy_wav_path = "C:\\Program\\DUMMY.WAV";
    }
    void recordings() {
        p.candidate(kBoom, tc(1, 0, 0), 60 * kRate);
        p.candidate(kLav, tc(1, 0, 0), 60 * kRate);
    }
    // The clips of a track as "file rec_in rec_out play_in".
    Names clips_of(const trackliste* t) {
        Names out;
        for (const eventliste* c : each(static_cast<const eventliste*>(t->clips))) {
            const audioliste* m = p.media_of(c);
            out.push_back((m ? m->file_path : "?") + " " + std::to_string(c->rec_in) + " " + std::to_string(c->rec_out) +
                          " " + std::to_string(c->play_in));
        }
        return out;
    }
    const trackliste* track_at(int n) {
        const trackliste* t = p.s.project.track_list.head();
        for (int i = 1; i < n && t; ++i) t = t->next;
        return t;
    }

    ConformProject p;
    trackliste* dialog = nullptr;
    eventliste *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
};

TEST_F(Apply, BoomAndLavBecomeTwoTracksWithExactPositions) {
    ASSERT_EQ(build_conform_rows(p.s), 2);
    recordings();
    check_highlighted_rows(p.s);
    EXPECT_EQ(p.s.options.conform.expandtracks, "2");
    EXPECT_TRUE(p.s.project.conform.apply_enabled);

    EXPECT_EQ(apply_conform(p.s), 2);
    EXPECT_EQ(p.track_names(), (Names{"Dialog", "Dialog1#Boom", "Dialog2#Lav"}));
    const std::string boom = std::string(kBoom), lav = std::string(kLav);
    EXPECT_EQ(clips_of(track_at(2)), (Names{boom + " 480007 720007 0", boom + " 1440000 1536000 240000"}));
    EXPECT_EQ(clips_of(track_at(3)), (Names{lav + " 480007 720007 0", lav + " 1440000 1536000 240000"}));
    // The source track is as it was; the take-13 clip is on no copy.
    EXPECT_EQ(clips_of(track_at(1)).size(), 3u);
    const eventliste* first = track_at(2)->clips;
    EXPECT_EQ(first->source_path, boom);
    EXPECT_EQ(first->orig_source, kMix12);
    EXPECT_EQ(first->clip_id, c1->clip_id);

    const bandliste* row12 = p.s.project.conform.conform_rows.head();
    EXPECT_EQ(row12->good_take_count, 4);
    EXPECT_EQ(p.s.project.track_count, 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(track_at(n)->track_index, n);
        EXPECT_EQ(track_at(n)->track_number, n);
    }
    EXPECT_EQ(p.ts.host.last_status(0), kConformReady);
    EXPECT_FALSE(p.s.project.conform.apply_enabled);
    EXPECT_EQ(p.s.project.conform.close_caption, "OK");
    // The take files were registered as media of the project, with the range the clips use.
    const audioliste* boom_media = p.media_of(first);
    EXPECT_EQ(boom_media->min_rec_in, 480007);
    EXPECT_EQ(boom_media->max_rec_out, 1536000);
}

TEST_F(Apply, CopiesTakeTheChannelsOfTheFilesTheyNowPlay) {
    // Stereo mixes, as the load marks them (file, clips and track); the recorder's files are mono.
    for (audioliste* m : each(p.s.project.media_list.head())) m->multichannel = 1;
    for (eventliste* c : each(dialog->clips)) c->multichannel = 1;
    dialog->has_multichannel = 1;
    p.s.project.multichannel_track_count = 1;
    build_conform_rows(p.s);
    recordings();
    check_highlighted_rows(p.s);
    ASSERT_EQ(apply_conform(p.s), 2);
    for (int n : {2, 3}) {
        SCOPED_TRACE(track_at(n)->name);
        EXPECT_EQ(track_at(n)->has_multichannel, 0);
        for (const eventliste* c : each(static_cast<const eventliste*>(track_at(n)->clips))) EXPECT_EQ(c->multichannel, 0);
    }
    // The mix track is as it was.
    EXPECT_EQ(dialog->has_multichannel, 1);
    EXPECT_EQ(dialog->clips->multichannel, 1);
    EXPECT_EQ(p.s.project.multichannel_track_count, 1);
}

TEST_F(Apply, ClipsWithoutATakeAreRemovedOrSetToTheDummy) {
    for (const bool dummy : {false, true}) {
        SCOPED_TRACE(dummy);
        ConformProject q;
        trackliste* t = q.track("Dialog");
        q.clip(t, kMix12, 0, tc(1, 0, 10), kRate, tc(1, 0, 0));
        q.clip(t, kMix12, kRate, tc(1, 5, 0), kRate, tc(1, 0, 0));  // past the take's end
        q.clip(t, kMix13, 2 * kRate, tc(2, 0, 0), kRate, tc(2, 0, 0));
        q.s.dummy_wav_path = "C:\\Program\\DUMMY.WAV";
        q.s.options.conform.SetDummyToOfflineFiles = dummy;
        build_conform_rows(q.s);
        q.candidate(kBoom, tc(1, 0, 0), 60 * kRate);
        check_highlighted_rows(q.s);
        EXPECT_EQ(apply_conform(q.s), 1);
        const trackliste* copy = t->next;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "Dialog1#Boom");
        Names paths;
        for (const eventliste* e : each(static_cast<const eventliste*>(copy->clips))) paths.push_back(e->source_path);
        if (dummy)
            EXPECT_EQ(paths, (Names{kBoom, "C:\\Program\\DUMMY.WAV", "C:\\Program\\DUMMY.WAV"}));
        else
            EXPECT_EQ(paths, (Names{kBoom}));
    }
}

TEST_F(Apply, ReplaceModeMakesOneTrackAndKeepsUnmatchedMedia) {
    ConformProject q;
    trackliste* boom = q.track("Boom");
    q.clip(boom, "D:\\Edit\\T12_Boom.wav", 0, tc(1, 0, 10), kRate, tc(1, 0, 0));
    q.clip(boom, "D:\\Edit\\T13_Boom.wav", kRate, tc(2, 0, 0), kRate, tc(2, 0, 0));
    q.controls.set_replace_files(true);
    build_conform_rows(q.s);
    q.controls.set_replace_files(true);  // the dialog keeps the box checked between openings
    q.candidate(kBoom, tc(1, 0, 0), 60 * kRate);
    q.candidate(kLav, tc(1, 0, 0), 60 * kRate);
    check_highlighted_rows(q.s);
    // "use all located tracks" stays checked (disabled); replace mode still makes one copy.
    EXPECT_TRUE(q.s.options.conform.RECON_ALL_FOUND_TRACKS);
    EXPECT_EQ(apply_conform(q.s), 1);
    EXPECT_EQ(q.track_names(), (Names{"Boom", "Boom_1"}));
    Names paths;
    for (const eventliste* e : each(static_cast<const eventliste*>(boom->next->clips))) paths.push_back(e->source_path);
    EXPECT_EQ(paths, (Names{kBoom, "D:\\Edit\\T13_Boom.wav"}));
}

TEST_F(Apply, AFileAlreadyPlayedAtThePlaceIsNotCopiedAgain) {
    // An unchecked track already plays the boom file where the first clip would put it.
    trackliste* existing = p.track("Boom", false);
    p.clip(existing, kBoom, 0, 10 * kRate + 7, 5 * kRate);
    p.clip(existing, kBoom, 5 * kRate, 30 * kRate, 2 * kRate);
    build_conform_rows(p.s);
    recordings();
    check_highlighted_rows(p.s);
    EXPECT_EQ(apply_conform(p.s), 1);
    EXPECT_EQ(p.track_names(), (Names{"Dialog", "Boom", "Dialog2#Lav"}));
}

TEST_F(Apply, MoreCopiesThanFilesInTheTake) {
    build_conform_rows(p.s);
    recordings();
    // Take 13 was recorded on three tracks.
    for (const char* f : {"D:\\Rec\\T13_Boom.wav", "D:\\Rec\\T13_Lav.wav", "D:\\Rec\\T13_Lav2.wav"})
        p.candidate(f, tc(2, 0, 0), 60 * kRate);
    check_highlighted_rows(p.s);
    EXPECT_EQ(p.s.options.conform.expandtracks, "3");
    EXPECT_EQ(apply_conform(p.s), 3);
    EXPECT_EQ(p.track_names(), (Names{"Dialog", "Dialog1#Boom", "Dialog2#Lav", "Dialog3#Lav2"}));
    // The third copy has only the take-13 clip.
    EXPECT_EQ(clips_of(track_at(4)), (Names{"D:\\Rec\\T13_Lav2.wav 0 144000 480000"}));
}

TEST_F(Apply, NothingWithoutTracksOrCandidates) {
    build_conform_rows(p.s);
    check_highlighted_rows(p.s);  // no candidates
    EXPECT_EQ(apply_conform(p.s), 0);
    recordings();
    check_highlighted_rows(p.s);
    p.controls.set_all_found_tracks(false);
    p.controls.set_expandtracks("0");
    EXPECT_EQ(apply_conform(p.s), 0);
    EXPECT_EQ(p.track_names(), (Names{"Dialog"}));
}

TEST(ConformRows, OnePerMediaOfTheCheckedTracks) {
    ConformProject p;
    trackliste* a = p.track("A");
    trackliste* b = p.track("B", false);
    trackliste* c = p.track("C");
    p.clip(a, "D:\\Mix\\one.wav", 0, 0, kRate);
    p.clip(b, "D:\\Mix\\two.wav", 0, 0, kRate);
    p.clip(c, "D:\\Mix\\three.wav", 0, 0, kRate);
    p.clip(c, "D:\\Mix\\one.wav", kRate, 2 * kRate, kRate);
    EXPECT_EQ(build_conform_rows(p.s), 2);
    Names names;
    for (const bandliste* r : each(p.s.project.conform.conform_rows.head()))
        names.push_back(std::to_string(r->row_number) + " " + r->edl_name + " " + std::to_string(r->min_rec_in) + "-" +
                        std::to_string(r->max_rec_out));
    EXPECT_EQ(names, (Names{"1 one.wav 0-144000", "2 three.wav 0-48000"}));
    EXPECT_TRUE(p.s.project.conform.conform_offline_present);  // the files are not on the disk

    ConformProject empty;
    empty.track("Empty");
    EXPECT_EQ(build_conform_rows(empty.s), 0);
}

}  // namespace
}  // namespace rw::test
