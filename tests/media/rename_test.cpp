// rename_export_files: the four rename modes, the characters a file name cannot hold, the
// extension changes, free names, and the project following its renamed files.

#include "media/rename.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/audio_check.hpp"
#include "media/media_files.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// Holds a media folder session, one track appended at construction and the project's own records,
// so each test pairs an export record with the media_list record it must keep in step.
struct RenameProject {
    // An export record for a file below T:\A, the project's own record of it, and a clip on the
    // (selected) track that uses it.
    audioliste* add_file(const std::string& name, const std::string& clip_name, bool with_clip = true) {
        // Writes a one-channel WAV below A in the test folder and gets back the path the project
        // sees.
        const std::string path = m.put("A\\" + name, wav_bytes(1));
        NewMediaFile file;
        file.path = path;
        audioliste* r = add_media_file(m.s, m.s.project.export_media_list, file);  // numbered 1, 2, 3 ...
        NewMediaFile own;
        own.path = path;
        // The same path is added to media_list, and the record is kept so tests can check it
        // follows the rename.
        media.push_back(add_media_file(m.s, m.s.project.media_list, own));
        if (with_clip) {
            eventliste c;
            c.name = clip_name;
            // The clip is tied to the export record through its file_index.
            c.source_index = r->file_index;
            append_clip(m.s.project, *track, new_clip(m.s.project, c));
        }
        return r;
    }

    MediaFolder m;
    // Declared after m, so the project already exists when the track is appended.
    trackliste* track = append_track(m.s.project);
    std::vector<audioliste*> media;
};

class Rename : public ::testing::Test, public RenameProject {};

TEST(RenameModes, ModesAndExtensionChanges) {
    struct Case {
        const char* name;
        bool rename;
        int mode;
        int extension;
        const char* file;
        const char* expected;  // below T:\A
    };
    // Modes: 1 takes the clip name, 2 puts clip then file name, 3 puts file then clip name, 4
    // takes new_audio_file_name with a number. Extension 1 turns wav into bwf in any case, and 2
    // turns bwf into wav.
    const Case cases[] = {
        {"clip_name_only", true, 1, 0, "take5.wav", "Dialog#1.wav"},
        {"clip_and_file_name", true, 2, 0, "take5.wav", "Dialog#1_take5.wav"},
        {"file_and_clip_name", true, 3, 0, "take5.wav", "take5_Dialog#1.wav"},
        {"new_file_name", true, 4, 0, "take5.wav", "Reel_1.wav"},
        {"wav_to_bwf_any_case", false, 1, 1, "take5.WAV", "take5.bwf"},
        {"bwf_to_wav", false, 1, 2, "take5.Bwf", "take5.wav"},
        {"bwf_stays_with_wav_to_bwf", false, 1, 1, "take5.bwf", "take5.bwf"},
        {"rename_and_extension", true, 2, 1, "take5.wav", "Dialog#1_take5.bwf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenameProject here;
        here.m.s.options.opt_rename_active = c.rename;
        here.m.s.options.rename_mode = c.mode;
        here.m.s.options.new_audio_file_name = "Reel";
        here.m.s.options.opt_change_extension = c.extension;
        // The colon in the clip name comes out as '#'.
        audioliste* r = here.add_file(c.file, "Dialog:1");
        const bool changes = std::string(c.file) != c.expected;
        // Returns the number of files renamed, so 0 when the name is left unchanged.
        EXPECT_EQ(rename_export_files(here.m.s), changes ? 1 : 0);
        EXPECT_EQ(r->file_path, std::string("T:\\A\\") + c.expected);
        // The folder holds only the new name, showing the file was moved and not copied.
        EXPECT_EQ(folder_names(here.m.dir / "A"), (std::vector<std::string>{c.expected}));
        // The project's own record follows the file.
        EXPECT_EQ(here.media.back()->file_path, r->file_path);
        // The status reports the name the file had before.
        if (changes) EXPECT_EQ(here.m.host.last_status(0), std::string("rename file: ") + c.file);
    }
}

TEST_F(Rename, EveryCharacterAFileNameCannotHoldBecomesHash) {
    EXPECT_EQ(clip_name_as_file_name("a\"b*c/d:e<f>g?h\\i|j k.l"), "a#b#c#d#e#f#g#h#i#j k.l");
    m.s.options.opt_rename_active = true;
    m.s.options.rename_mode = 1;
    audioliste* r = add_file("x.wav", "Scene 4/Take 2?");
    rename_export_files(m.s);
    EXPECT_EQ(r->file_path, "T:\\A\\Scene 4#Take 2#.wav");
}

TEST_F(Rename, FirstClipNamesTheFileAndTakenNamesGetNumbers) {
    m.s.options.opt_rename_active = true;
    m.s.options.rename_mode = 1;
    audioliste* a = add_file("a.wav", "Dialog");
    // A second clip on the same file does not count: the first names it.
    eventliste later;
    later.name = "Other";
    later.source_index = a->file_index;
    append_clip(m.s.project, *track, new_clip(m.s.project, later));
    audioliste* b = add_file("b.wav", "Dialog");
    audioliste* unused = add_file("c.wav", "", false);
    // A file already on disk takes Dialog#1, so b skips to Dialog#2.
    m.put("A\\Dialog#1.wav", "someone's file");
    audioliste* offline = m.s.project.export_media_list.append();
    offline->file_path = "T:\\A\\gone.wav";
    offline->offline = 1;
    offline->file_index = 99;

    // Only a and b count: the file without a clip and the offline record are left alone, and the
    // file on disk keeps its content.
    EXPECT_EQ(rename_export_files(m.s), 2);
    EXPECT_EQ(a->file_path, "T:\\A\\Dialog.wav");
    EXPECT_EQ(b->file_path, "T:\\A\\Dialog#2.wav");
    EXPECT_EQ(unused->file_path, "T:\\A\\c.wav");
    EXPECT_EQ(offline->file_path, "T:\\A\\gone.wav");
    EXPECT_EQ(read_file_bytes(m.dir / "A/Dialog#1.wav"), "someone's file");
}

// Short-name mode renames without opt_rename_active, but only a file whose name is long; the
// 32-character one gets its clip name and short.wav stays.
TEST_F(Rename, ProToolsRenamesOnlyLongNamesWithoutTheRenameOption) {
    m.s.options.opt_short_file_names = true;
    m.s.options.rename_mode = 1;
    const std::string long_name = "Interview_Day3_Camera_A_Boom_Tk1.wav";  // 32 characters
    audioliste* l = add_file(long_name, "Boom");
    audioliste* s = add_file("short.wav", "Lav");
    EXPECT_EQ(rename_export_files(m.s), 1);
    EXPECT_EQ(l->file_path, "T:\\A\\Boom.wav");
    EXPECT_EQ(s->file_path, "T:\\A\\short.wav");
}

TEST_F(Rename, ClipsOfTracksThatAreNotSavedDoNotNameFiles) {
    m.s.options.opt_rename_active = true;
    m.s.options.rename_mode = 1;
    // The first track is deselected, so the clip add_file puts on it does not name the file; the
    // clip on the newly appended track does.
    track->selected = 0;
    trackliste* saved = append_track(m.s.project);
    audioliste* a = add_file("a.wav", "Unsaved");
    eventliste c;
    c.name = "Saved";
    c.source_index = a->file_index;
    append_clip(m.s.project, *saved, new_clip(m.s.project, c));
    rename_export_files(m.s);
    EXPECT_EQ(a->file_path, "T:\\A\\Saved.wav");
}

}  // namespace
}  // namespace rw::test
