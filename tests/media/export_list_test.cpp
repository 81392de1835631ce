/*
 * Tests how build_export_media_list turns the clips on selected tracks into the export media list,
 * and how restore_clip_references undoes it. The build renumbers clips to export order, extends
 * clip names, copies volume fields, drops offline or unreferenced records as the options say, and
 * copies DUMMY.WAV beside the saved list. The fixture's clip() registers a media reference and
 * appends a clip to a track, the way a list reader would. unused() adds a record that no clip
 * refers to. Every build is followed by a restore before the next build, because the restore puts
 * back the indices and names the build replaced.
 */
#include "media/export_list.hpp"

#include <gtest/gtest.h>

#include "media/media_registry.hpp"
#include "media_files.hpp"
#include "model/project_ops.hpp"

namespace rw {
namespace {

using test::MediaFolder;

struct ExportList : ::testing::Test {
    MediaFolder m;
    // s and p bind into m, so they must stay declared after m to be initialised after it.
    Session& s = m.s;
    Project& p = s.project;

    // A clip on `track` that refers to `path` as a list reader would register it.
    eventliste* clip(trackliste& track, const std::string& path, const std::string& name = "clip") {
        MediaReference ref;
        ref.name = path;
        register_media_reference(s, p.media_list, ref);
        eventliste c;
        // orig_source_index is set too, so restore_clip_references has the registration index to
        // return to.
        c.source_index = c.orig_source_index = ref.index;
        c.name = name;
        c.in_use = 1;
        eventliste* added = new_clip(p, c);
        append_clip(p, track, added);
        return added;
    }
    // A media record no clip refers to.
    audioliste* unused(const std::string& path) {
        NewMediaFile f;
        f.path = path;
        return add_media_file(s, p.media_list, f);
    }
    std::vector<std::string> export_paths() {
        std::vector<std::string> out;
        for (const audioliste* e : each(p.export_media_list.head())) out.push_back(e->file_path);
        return out;
    }
};

// Media indices are spare 1, c 2, a 3 and b 4. Selected tracks t1 (c, a) and t3 (c, b) give the
// export order c, a, b, numbered 1, 2 and 3. Export numbers count selected tracks only: t1 is 1
// and t3 is 2.
TEST_F(ExportList, NumbersFilesByFirstUseAndRestores) {
    const std::string a = m.put_wav("a.wav"), b = m.put_wav("b.wav", 2), c = m.put_wav("c.wav");
    trackliste* t1 = append_track(p);
    trackliste* t2 = append_track(p);
    trackliste* t3 = append_track(p);
    t2->selected = 0;
    unused(m.put_wav("spare.wav"));                  // index 1, referenced by nobody
    eventliste* c1 = clip(*t1, c);                    // index 2
    eventliste* c2 = clip(*t1, a);                    // index 3
    eventliste* c3 = clip(*t2, b);                    // index 4, on the unselected track
    eventliste* c4 = clip(*t3, c);
    eventliste* c5 = clip(*t3, b);

    EXPECT_EQ(build_export_media_list(s), 3);
    EXPECT_EQ(m.host.status_texts(0).back(), "sort used audio ...");
    EXPECT_EQ(m.host.last_status(2), "");
    EXPECT_EQ(export_paths(), (std::vector<std::string>{c, a, b}));
    EXPECT_EQ(t1->export_number, 1u);
    EXPECT_EQ(t2->export_number, 0u);
    EXPECT_EQ(t3->export_number, 2u);
    EXPECT_EQ(c1->source_index, 1);
    EXPECT_EQ(c2->source_index, 2);
    EXPECT_EQ(c3->source_index, 4);  // unselected tracks are not touched
    EXPECT_EQ(c4->source_index, 1);
    EXPECT_EQ(c5->source_index, 3);
    EXPECT_EQ(c1->source_path, c);

    int64_t size = 0, index = 0;
    for (const audioliste* e : each(p.export_media_list.head())) {
        size += e->file_size;
        EXPECT_EQ(e->file_index, ++index);
        EXPECT_EQ(e->orig_file_path, e->file_path);
        // c has two references (c1, c4) and b has two as well, which counts c3 on the unselected
        // track; a has one.
        EXPECT_EQ(e->reference_count, 1 + (e->file_path != a));
    }
    EXPECT_EQ(p.export_size_bytes, size);
    EXPECT_EQ(p.export_media_list.tail()->orig_file_index, 4);
    EXPECT_EQ(p.export_media_list.tail()->channels, 2);
    EXPECT_EQ(media_length_by_index(p, 3), 10);

    restore_clip_references(s);
    EXPECT_EQ(m.host.last_status(0), "reset list ...");
    // Restoring brings every touched clip back to its registration index.
    EXPECT_EQ(c1->source_index, 2);
    EXPECT_EQ(c2->source_index, 3);
    EXPECT_EQ(c4->source_index, 2);
    EXPECT_EQ(c5->source_index, 4);
}

// An empty clip name takes the file's stem. " #tape" is added only when the option is on and the
// tape is not empty, and " @file" when its option is on. The original name returns on restore.
TEST_F(ExportList, ClipNames) {
    struct Case { const char* name; std::string clip_name; bool tape_option; std::string tape; bool file_option; std::string expected; };
    const Case cases[] = {
        {"named_after_the_file", "", false, "T7", false, "take5"},
        {"tape_suffix", "", true, "T7", false, "take5 #T7"},
        {"tape_and_file_suffix", "", true, "T7", true, "take5 #T7 @take5.wav"},
        {"no_tape_no_suffix", "", true, "", false, "take5"},
        {"own_name_kept", "Door", true, "T7", true, "Door #T7 @take5.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is reset each case, so the media list head is this case's take5.wav.
        reset_project(s);
        s.options.opt_AES_UseTapeName = c.tape_option;
        s.options.opt_AddFileNameToClipName = c.file_option;
        trackliste* t = append_track(p);
        eventliste* e = clip(*t, m.put_wav("take5.wav"), c.clip_name);
        p.media_list.head()->aes31_tape = c.tape;
        build_export_media_list(s);
        EXPECT_EQ(e->name, c.expected);
        EXPECT_EQ(e->orig_name, c.clip_name);
        restore_clip_references(s);
        EXPECT_EQ(e->name, c.clip_name);
    }
}

TEST_F(ExportList, OfflineFilesWithOnlyUsedFiles) {
    trackliste* t = append_track(p);
    const std::string online = m.put_wav("here.wav");
    eventliste* on = clip(*t, online);
    eventliste* off = clip(*t, "D:\\gone.wav");
    for (bool only_used : {true, false}) {
        SCOPED_TRACE(only_used);
        s.options.opt_export_Only_Used_Files = only_used;
        // The only-used pass clears in_use, so it is set again before each build.
        off->in_use = 1;
        build_export_media_list(s);
        EXPECT_EQ(on->source_index, 1);
        if (only_used) {
            EXPECT_EQ(export_paths(), (std::vector<std::string>{online}));
            EXPECT_EQ(off->in_use, 0);
            EXPECT_EQ(off->source_index, 2);  // keeps its index
        } else {
            EXPECT_EQ(export_paths(), (std::vector<std::string>{online, "D:\\gone.wav"}));
            EXPECT_EQ(off->in_use, 1);
            EXPECT_EQ(off->source_index, 2);
        }
        EXPECT_EQ(off->source_path, "D:\\gone.wav");
        restore_clip_references(s);
    }
}

TEST_F(ExportList, UnreferencedFilesOnlyWhenKept) {
    s.dummy_wav_path = m.put_wav("DUMMY.WAV");
    trackliste* t = append_track(p);
    clip(*t, m.put_wav("used.wav"));
    const std::string spare = m.put_wav("spare.wav");
    unused(spare);
    unused(s.dummy_wav_path);
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove);
        s.options.opt_RemoveNotUsedFiles = remove;
        const int32_t n = build_export_media_list(s);
        // Unreferenced DUMMY.WAV is never listed, while spare.wav is listed only when unused files
        // are kept.
        const std::vector<std::string> expected =
            remove ? std::vector<std::string>{"T:\\used.wav"} : std::vector<std::string>{"T:\\used.wav", spare};
        EXPECT_EQ(export_paths(), expected);
        EXPECT_EQ(n, static_cast<int32_t>(expected.size()));
        restore_clip_references(s);
    }
}

TEST_F(ExportList, CopiesVolumeFieldsToClips) {
    trackliste* t = append_track(p);
    const std::string path = m.put_wav("v.wav");
    eventliste* e = clip(*t, path);
    audioliste* r = p.media_list.head();
    r->volume_label = "Rec";
    r->volume_file_system = "FAT-32";
    r->volume_serial = "0A0B0C0D";
    build_export_media_list(s);
    EXPECT_EQ(e->source_volume_label, "Rec");
    // The file-system name is expected in source_volume_id.
    EXPECT_EQ(e->source_volume_id, "FAT-32");
    EXPECT_EQ(e->source_volume_serial, "0A0B0C0D");
    EXPECT_EQ(e->source_path, path);
}

// Dummy entries: the copy of DUMMY.WAV goes beside the saved list.
struct DummyCopy : ExportList {
    trackliste* t = nullptr;
    eventliste* e1 = nullptr;
    eventliste* e2 = nullptr;
    void SetUp() override {
        s.dummy_wav_path = m.put("Program\\DUMMY.WAV", test::wav_bytes(1));
        s.options.opt_use_dummy_audio = true;
        t = append_track(p);
        e1 = clip(*t, "D:\\gone1.wav");
        e2 = clip(*t, "D:\\gone2.wav");
        // Both offline clips' records now point at the program's DUMMY.WAV.
        for (audioliste* r : {p.media_list.head(), p.media_list.tail()}) r->file_path = s.dummy_wav_path;
    }
};

TEST_F(DummyCopy, IntoTheSaveFolder) {
    // An empty file creates the Out folder for the copy.
    m.put("Out\\x", "");
    p.save_file_name = "T:\\Out\\reel.edl";
    EXPECT_EQ(build_export_media_list(s), 1);
    EXPECT_EQ(export_paths(), (std::vector<std::string>{"T:\\Out\\DUMMY.WAV"}));
    EXPECT_EQ(p.export_media_list.head()->orig_file_path, s.dummy_wav_path);
    // Both clips share the one dummy entry.
    EXPECT_EQ(e1->source_index, 1);
    EXPECT_EQ(e2->source_index, 1);
    EXPECT_EQ(test::read_file_bytes(m.dir / "Out/DUMMY.WAV"), test::wav_bytes(1));

    // Saved into the same folder again: the copy that is there serves.
    restore_clip_references(s);
    EXPECT_EQ(build_export_media_list(s), 1);
    EXPECT_EQ(export_paths(), (std::vector<std::string>{"T:\\Out\\DUMMY.WAV"}));
    EXPECT_EQ(e1->source_index, 1);
}

TEST_F(DummyCopy, FailedCopyKeepsTheClips) {
    p.save_file_name = "T:\\Missing folder\\reel.edl";
    EXPECT_EQ(build_export_media_list(s), 0);
    EXPECT_TRUE(p.export_media_list.empty());
    EXPECT_EQ(m.host.last_status(0), "Cannot copy this file " + (m.dir / "Program/DUMMY.WAV").string() + ": cannot write " +
                                         (m.dir / "Missing folder/DUMMY.WAV").string() + ": not found");
    EXPECT_EQ(e1->source_index, 1);
    // With the copy failed, the clips keep their registration indices 1 and 2.
    EXPECT_EQ(e2->source_index, 2);
}

}  // namespace
}  // namespace rw
