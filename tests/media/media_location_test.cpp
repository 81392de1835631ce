/*
 * Tests how offline media gets found again. find_in_folder searches one folder and its sub
 * folders, and search_offline_media moves offline records by a folder search. locate_interactively
 * and show_offline_files ask questions and open file dialogs through a scripted host, and further
 * tests cover dummy-audio substitution with its export and the main-window folder-search action.
 * Most tests build a MediaFolder whose drive T: is a fresh temp dir, place files and offline
 * records there, call one entry point and then check paths, offline flags, counts and the recorded
 * host traffic. The shared state is Session::media_location, with last_found_folder, the question
 * flags and folder_search_mode, which some tests preset or read back.
 */
#include "media/media_location.hpp"

#include <gtest/gtest.h>

#include "media/export_list.hpp"
#include "media/header_reader.hpp"
#include "media/media_registry.hpp"
#include "media_files.hpp"
#include "model/project_ops.hpp"

namespace rw {
namespace {

using test::MediaFolder;

// --- find_in_folder ---

struct FindCase {
    // Passed to SCOPED_TRACE so a failing row names itself.
    const char* name;
    std::vector<std::string> files;   // below T:\Copy
    bool sub_folders;                 // opt_LookInSubFolders
    // The "forced" row finds A\take5.wav although sub_folders is false, so forcing searches sub
    // folders whatever the option says.
    bool forced;
    std::string found;                // expected path below T:\Copy, empty: not found
    std::string last_found_folder;    // expected afterwards, below T:\Copy ("" : unchanged)
};

// The expected results pin the search order. The folder itself comes before any sub folder, the
// search goes depth first, and a folder is searched before its own sub folders. Folders whose name
// starts with a dot are skipped along with everything below them. The name must match case for
// case, and a folder that merely carries the file's name does not count.
const FindCase find_cases[] = {
    {"in_the_folder", {"take5.wav"}, true, false, "take5.wav", ""},
    {"folder_first_then_below", {"A\\take5.wav", "take5.wav"}, true, false, "take5.wav", ""},
    {"below", {"A\\B\\take5.wav"}, true, false, "A\\B\\take5.wav", "A\\B"},
    {"depth_first", {"A\\B\\take5.wav", "C\\take5.wav"}, true, false, "A\\B\\take5.wav", "A\\B"},
    {"folder_before_its_sub_folders", {"A\\B\\take5.wav", "A\\take5.wav"}, true, false, "A\\take5.wav", "A"},
    {"first_listed_sub_folder_is_searched", {"Aa\\take5.wav"}, true, false, "Aa\\take5.wav", "Aa"},
    {"dot_folders_left_out", {".cache\\take5.wav", ".cache\\X\\take5.wav"}, true, false, "", ""},
    {"below_dot_folder_sibling", {".hidden\\take5.wav", "Z\\take5.wav"}, true, false, "Z\\take5.wav", "Z"},
    {"no_sub_folders", {"A\\take5.wav"}, false, false, "", ""},
    {"forced", {"A\\take5.wav"}, false, true, "A\\take5.wav", "A"},
    {"other_case_is_another_file", {"A\\Take5.wav"}, true, false, "", ""},
    {"folder_with_the_name", {"take5.wav\\x"}, true, false, "", ""},
};

TEST(FindInFolder, SearchesFolderAndSubFolders) {
    for (const auto& c : find_cases) {
        SCOPED_TRACE(c.name);
        MediaFolder m;
        for (const auto& f : c.files) m.put("Copy\\" + f, "x");
        m.s.options.opt_LookInSubFolders = c.sub_folders;
        m.s.media_location.last_found_folder = "before";
        std::string path = "D:\\Proj\\Audio\\take5.wav";
        const bool found = find_in_folder(m.s, "T:\\Copy", path, c.forced);
        EXPECT_EQ(found, !c.found.empty());
        // The path is rewritten only on success; a miss leaves the caller's string as it was.
        EXPECT_EQ(path, c.found.empty() ? "D:\\Proj\\Audio\\take5.wav" : "T:\\Copy\\" + c.found);
        EXPECT_EQ(m.s.media_location.last_found_folder,
                  c.last_found_folder.empty() ? "before" : "T:\\Copy\\" + c.last_found_folder);
    }
}

// With dummy audio switched on, nothing is searched: the result is false and the path stays as it
// was, even with forced set and the file present.
TEST(FindInFolder, NothingWithDummyAudio) {
    MediaFolder m;
    m.put("Copy\\take5.wav", "x");
    m.s.options.opt_use_dummy_audio = true;
    std::string path = "D:\\take5.wav";
    EXPECT_FALSE(find_in_folder(m.s, "T:\\Copy\\", path, true));
    EXPECT_EQ(path, "D:\\take5.wav");
}

// --- search_offline_media: the folder search ---

// One offline record as a list reader leaves it.
audioliste* offline_record(Session& s, const std::string& path) {
    // Only the path is filled in; the record comes back offline (checked below), as a list reader
    // would leave it.
    NewMediaFile f;
    f.path = path;
    return add_media_file(s, s.project.media_list, f);
}

// The original paths contain a marker folder such as Audio or Audio Files. The expected results
// show the tried order: first the tail of the original path from the marker on, placed below the
// search folder, then the bare name in the folder, then below it if sub folders are allowed. A
// lower-case "audio" is no marker, so only the plain search applies. For D:\Media\Edits the
// Edits-based copy wins, although Media\Edits\take5.wav exists too.
TEST(SearchOfflineMedia, FolderSearchOrder) {
    struct Case { const char* name; std::string orig; std::vector<std::string> files; bool sub_folders; std::string found; };
    const Case cases[] = {
        {"below_the_marker", "D:\\Proj\\Audio\\Day 1\\take5.wav",
         {"Audio\\Day 1\\take5.wav", "take5.wav", "X\\take5.wav"}, true, "Audio\\Day 1\\take5.wav"},
        {"then_the_folder", "D:\\Proj\\Audio\\Day 1\\take5.wav", {"take5.wav", "X\\take5.wav"}, true, "take5.wav"},
        {"then_below_it", "D:\\Proj\\Audio\\Day 1\\take5.wav", {"X\\Y\\take5.wav"}, true, "X\\Y\\take5.wav"},
        {"not_below_without_sub_folders", "D:\\Proj\\Audio\\Day 1\\take5.wav", {"X\\take5.wav"}, false, ""},
        {"marker_is_case_sensitive", "D:\\Proj\\audio\\Day 1\\take5.wav", {"audio\\Day 1\\take5.wav"}, false, ""},
        {"lower_case_marker_plain_search", "D:\\Proj\\audio\\Day 1\\take5.wav",
         {"audio\\Day 1\\take5.wav", "take5.wav"}, false, "take5.wav"},
        {"first_marker_of_the_order", "D:\\Media\\Edits\\take5.wav",
         {"Edits\\take5.wav", "Media\\Edits\\take5.wav"}, false, "Edits\\take5.wav"},
        {"audio_files_marker", "D:\\P\\Audio Files\\take5.wav", {"Audio Files\\take5.wav"}, false,
         "Audio Files\\take5.wav"},
        {"marker_as_last_folder", "D:\\P\\Audio\\take5.wav", {"Audio\\take5.wav"}, false, "Audio\\take5.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaFolder m;
        // Real WAV bytes rather than "x", because a found file's header is read when it comes
        // online.
        for (const auto& f : c.files) m.put("Copy\\" + f, test::wav_bytes(1));
        m.s.options.opt_LookInSubFolders = c.sub_folders;
        audioliste* r = offline_record(m.s, c.orig);
        ASSERT_TRUE(r->offline);
        m.s.media_location.folder_search_mode = true;
        search_offline_media(m.s, "T:\\Copy\\");
        const std::string expected = c.found.empty() ? c.orig : "T:\\Copy\\" + c.found;
        EXPECT_EQ(r->file_path, expected);
        EXPECT_EQ(r->offline, c.found.empty() ? 1 : 0);
        // Whatever happens, orig_file_path keeps the path as read. The first status line then
        // reports "online: " or "offline: " with the resulting path.
        EXPECT_EQ(r->orig_file_path, c.orig);
        EXPECT_EQ(m.host.last_status(0), (c.found.empty() ? "offline: " : "online: ") + expected);
    }
}

TEST(SearchOfflineMedia, CountsWhatItFinds) {
    MediaFolder m;
    Project& p = m.s.project;
    m.put("Copy\\mono.wav", test::wav_bytes(1));
    m.put("Copy\\stereo.wav", test::wav_bytes(2));
    offline_record(m.s, "D:\\mono.wav");
    offline_record(m.s, "D:\\stereo.wav");
    offline_record(m.s, "D:\\gone.wav");
    // Zeroed first so that the count covers only this search.
    p.online_file_count = 0;
    m.s.media_location.folder_search_mode = true;
    m.host.progress_values.clear();
    search_offline_media(m.s, "T:\\Copy");
    EXPECT_EQ(p.online_file_count, 2);
    EXPECT_EQ(p.mono_file_count, 1);
    EXPECT_EQ(p.stereo_file_count, 1);
    EXPECT_EQ(p.multichannel_bytes, static_cast<int64_t>(test::wav_bytes(2).size()));
    EXPECT_EQ(p.project_size_bytes, static_cast<int64_t>(test::wav_bytes(1).size() + test::wav_bytes(2).size()));
    EXPECT_EQ(m.host.progress_values, (std::vector<int>{33, 66, 100}));
}

// The record has been moved elsewhere and renumbered to 42. A search over T:\, which holds no such
// file, puts back its original path and index. The original index then resolves to this same
// record again.
TEST(SearchOfflineMedia, UndoesAnEarlierRelocation) {
    MediaFolder m;
    audioliste* r = offline_record(m.s, "D:\\take5.wav");
    r->file_path = "T:\\elsewhere\\take5.wav";
    set_media_file_index(m.s, m.s.project.media_list, *r, 42);
    search_offline_media(m.s, "T:\\");
    EXPECT_EQ(r->file_path, "D:\\take5.wav");
    EXPECT_EQ(r->file_index, r->orig_file_index);
    MediaReference ref;
    ref.index = r->orig_file_index;
    EXPECT_EQ(register_media_reference(m.s, m.s.project.media_list, ref), r);
}

// --- locate_interactively ---

struct Interactive : ::testing::Test {
    MediaFolder m;
    Session& s = m.s;
    test::ScriptedHost& host = m.host;

    std::string host_path(const std::string& relative) { return (m.dir.path() / relative).string(); }
};

// With rescan_mode off, the first call asks "search?" and then "Dummy?". Two No answers leave the
// path, the dummy option and the dialogs untouched. The second call asks nothing more, because
// each question is asked once per session.
TEST_F(Interactive, AsksBothQuestionsOnce) {
    s.dummy_wav_path = "T:\\DUMMY.WAV";
    host.answers = {button_no, button_no};
    std::string path = "D:\\Proj\\take5.wav";
    uint8_t offline = 1;
    locate_interactively(s, path, offline);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].title, "search?");
    EXPECT_EQ(host.messages[0].text, "search offline files?");
    EXPECT_EQ(host.messages[0].buttons, button_yes | button_no);
    EXPECT_EQ(host.messages[1].title, "Dummy?");
    EXPECT_EQ(host.messages[1].text, "Set DUMMY.WAV to all clips?");
    EXPECT_EQ(host.messages[1].buttons, button_yes | button_no);
    EXPECT_EQ(path, "D:\\Proj\\take5.wav");
    EXPECT_FALSE(s.options.opt_use_dummy_audio);
    EXPECT_TRUE(host.file_dialogs.empty());

    locate_interactively(s, path, offline);
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(host.file_dialogs.empty());
}

// No to searching and Yes to the dummy switches dummy audio on and points the path at
// dummy_wav_path.
TEST_F(Interactive, DummyAnswerPointsAtTheDummy) {
    s.dummy_wav_path = "T:\\DUMMY.WAV";
    host.answers = {button_no, button_yes};
    std::string path = "D:\\Proj\\take5.wav";
    uint8_t offline = 1;
    locate_interactively(s, path, offline);
    EXPECT_TRUE(s.options.opt_use_dummy_audio);
    EXPECT_EQ(path, "T:\\DUMMY.WAV");
}

// Yes to the first question turns rescan_mode on and opens a single-select locate_missing dialog.
// Its title holds the missing path, its preset name is the bare file name and its filter comes
// from the extension. The picked host path is mapped back through the volume table, offline is
// cleared and the picked folder, without a trailing backslash, becomes last_found_folder.
TEST_F(Interactive, YesOpensTheDialog) {
    m.put("Rec\\take5.wav", "x");
    host.answers = {button_yes};
    host.open_files.push_back({host_path("Rec/take5.wav")});
    std::string path = "D:\\Proj\\take5.wav";
    uint8_t offline = 1;
    locate_interactively(s, path, offline);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(s.project.rescan_mode);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const FileDialog& d = host.file_dialogs[0];
    EXPECT_EQ(d.kind, FileDialogKind::locate_missing);
    EXPECT_EQ(d.title, "show file: D:\\Proj\\take5.wav");
    EXPECT_EQ(d.file_name, "take5.wav");
    ASSERT_EQ(d.filters.size(), 1u);
    EXPECT_EQ(d.filters[0].caption, "Audio (*.wav)");
    EXPECT_EQ(d.filters[0].pattern, "*.wav");
    EXPECT_FALSE(d.multi_select);
    EXPECT_EQ(path, "T:\\Rec\\take5.wav");
    EXPECT_EQ(offline, 0);
    EXPECT_EQ(s.media_location.last_found_folder, "T:\\Rec");
}

// The filter keeps the extension's own case. Both "a.w" and a name without any extension fall back
// to *.*.
TEST_F(Interactive, FilterByExtension) {
    struct Case { const char* path; const char* caption; const char* pattern; };
    const Case cases[] = {
        {"D:\\a.wav", "Audio (*.wav)", "*.wav"},
        {"D:\\a.Aiff", "Audio (*.Aiff)", "*.Aiff"},
        {"D:\\a.au", "Audio (*.au)", "*.au"},
        {"D:\\a.w", "Audio (*.*)", "*.*"},
        {"D:\\a", "Audio (*.*)", "*.*"},
    };
    // rescan_mode already on skips the questions and goes straight to the dialog.
    s.project.rescan_mode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        host.file_dialogs.clear();
        // An empty entry plays a cancelled dialog.
        host.open_files.push_back({});  // cancelled
        std::string path = c.path;
        uint8_t offline = 1;
        locate_interactively(s, path, offline);
        ASSERT_EQ(host.file_dialogs.size(), 1u);
        EXPECT_EQ(host.file_dialogs[0].filters[0].caption, c.caption);
        EXPECT_EQ(host.file_dialogs[0].filters[0].pattern, c.pattern);
    }
}

// A cancel sets offline to 1 even though the call came in with 0. It also requests a break, which
// ends a running pass, and leaves the path alone.
TEST_F(Interactive, CancelBreaksOff) {
    s.project.rescan_mode = 1;
    host.open_files.push_back({});
    std::string path = "D:\\take5.wav";
    uint8_t offline = 0;
    locate_interactively(s, path, offline);
    EXPECT_EQ(offline, 1);
    EXPECT_TRUE(s.break_requested);
    EXPECT_EQ(path, "D:\\take5.wav");
}

// When not tolerant, only the picked file's folder counts. Wrong holds no take5.wav, so the dialog
// opens again. Rec does hold one, so the searched name there is taken rather than picked.wav.
TEST_F(Interactive, AsksAgainUntilTheFolderHoldsTheName) {
    s.project.rescan_mode = 1;
    s.options.opt_be_tolerant = false;
    m.put("Wrong\\other.wav", "x");
    m.put("Rec\\take5.wav", "x");
    m.put("Rec\\picked.wav", "x");
    host.open_files = {{host_path("Wrong/other.wav")}, {host_path("Rec/picked.wav")}};
    std::string path = "D:\\take5.wav";
    uint8_t offline = 1;
    locate_interactively(s, path, offline);
    EXPECT_EQ(host.file_dialogs.size(), 2u);
    EXPECT_EQ(path, "T:\\Rec\\take5.wav");  // the searched name in the picked file's folder
    EXPECT_EQ(offline, 0);
}

// When tolerant, the picked file itself is taken even though its name differs.
TEST_F(Interactive, TolerantTakesTheFirstPick) {
    s.project.rescan_mode = 1;
    s.options.opt_be_tolerant = true;
    m.put("Wrong\\other.wav", "x");
    host.open_files = {{host_path("Wrong/other.wav")}};
    std::string path = "D:\\take5.wav";
    uint8_t offline = 1;
    locate_interactively(s, path, offline);
    EXPECT_EQ(host.file_dialogs.size(), 1u);
    EXPECT_EQ(path, "T:\\Wrong\\other.wav");
    EXPECT_EQ(s.media_location.last_found_folder, "T:\\Wrong");
}

// A path that already exists needs no questions and no dialog.
TEST_F(Interactive, AnExistingFileIsLeftAlone) {
    const std::string there = m.put("take5.wav", "x");
    std::string path = there;
    uint8_t offline = 1;
    locate_interactively(s, path, offline);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.file_dialogs.empty());
    EXPECT_EQ(path, there);
}

// The "show offline files" pass: once take5.wav was picked in T:\Rec, take6.wav is taken from
// there without a dialog; a cancel on the third ends the pass before the fourth.
TEST_F(Interactive, PassUsesTheLastFoundFolder) {
    m.put("Rec\\take5.wav", test::wav_bytes(1));
    m.put("Rec\\take6.wav", test::wav_bytes(1));
    audioliste* a = offline_record(s, "D:\\Proj\\take5.wav");
    audioliste* b = offline_record(s, "D:\\Proj\\take6.wav");
    audioliste* c = offline_record(s, "D:\\Proj\\take7.wav");
    audioliste* d = offline_record(s, "D:\\Proj\\take8.wav");
    s.project.loaded_file_name = "T:\\Lists\\reel.edl";
    // Only two dialog results are scripted: the pick for take5 and a cancel for take7. take6 comes
    // from the last found folder without any dialog. The cancel's break leaves take8 untouched,
    // the pass then turns rescan_mode off and refills the views exactly once.
    host.open_files = {{host_path("Rec/take5.wav")}, {}};
    int refills = 0;
    OfflineSearchView view;
    view.refill_views = [&] { ++refills; };
    show_offline_files(s, view);
    EXPECT_EQ(host.file_dialogs.size(), 2u);
    EXPECT_TRUE(host.messages.empty());  // rescan_mode is on: no questions
    EXPECT_EQ(a->file_path, "T:\\Rec\\take5.wav");
    EXPECT_EQ(a->offline, 0);
    EXPECT_EQ(b->file_path, "T:\\Rec\\take6.wav");
    EXPECT_EQ(b->offline, 0);
    EXPECT_EQ(c->offline, 1);
    EXPECT_EQ(host.file_dialogs[1].title, "show file: D:\\Proj\\take7.wav");
    EXPECT_EQ(d->file_path, "D:\\Proj\\take8.wav");
    EXPECT_TRUE(s.break_requested);
    EXPECT_EQ(s.project.rescan_mode, 0);
    EXPECT_EQ(refills, 1);
    EXPECT_TRUE(host.unexpected.empty());
}

// --- Dummy audio ---

struct Dummy : ::testing::Test {
    MediaFolder m;
    Session& s = m.s;
    Project& p = s.project;
    std::vector<audioliste*> files;
    trackliste* track = nullptr;

    // Each of the three references covers source 10 to 20 and gets one clip on the same track,
    // whose source_index and orig_source_index both hold the reference's index.
    void SetUp() override {
        s.dummy_wav_path = m.put("Program\\DUMMY.WAV", test::wav_bytes(1));
        p.loaded_file_name = "T:\\Lists\\reel.edl";
        track = append_track(p);
        for (const char* name : {"D:\\take5.wav", "D:\\take6.wav", "D:\\take7.wav"}) {
            MediaReference ref;
            ref.name = name;
            ref.source_in = 10;
            ref.source_out = 20;
            audioliste* r = register_media_reference(s, p.media_list, ref);
            files.push_back(r);
            eventliste c;
            c.source_index = c.orig_source_index = ref.index;
            c.name = "clip";
            append_clip(p, *track, new_clip(p, c));
        }
    }
};

// Switching dummy audio on appends a fourth media entry for DUMMY.WAV. Each offline record then
// takes the dummy's path, index and channel count but keeps offline = 1, and the offline search
// stays disabled while this lasts.
TEST_F(Dummy, OfflineFilesShareOneDummyEntry) {
    use_dummy_audio_changed(s, true);
    EXPECT_EQ(m.host.last_status(0), "... set new references!");
    EXPECT_EQ(p.rescan_mode, 0);
    audioliste* dummy = p.media_list.tail();
    ASSERT_EQ(p.media_list.size(), 4u);
    EXPECT_EQ(dummy->file_path, "T:\\Program\\DUMMY.WAV");
    EXPECT_EQ(dummy->offline, 0);
    EXPECT_EQ(dummy->reference_count, 0);  // re-reading does not count references
    for (audioliste* r : files) {
        EXPECT_EQ(r->file_path, s.dummy_wav_path);
        EXPECT_EQ(r->file_index, dummy->file_index);
        EXPECT_EQ(r->offline, 1);  // marked by the dummy path, still offline underneath
        EXPECT_EQ(r->channels, 1);
        EXPECT_EQ(r->min_rec_in, 10);
    }
    EXPECT_FALSE(offline_search_enabled(s));

    // Exporting to T:\Out copies the dummy next to the saved list as the only export entry,
    // numbered 1. Every clip's source_index is renumbered to 1.
    p.save_file_name = "T:\\Out\\reel.edl";
    // An empty file, so that T:\Out exists before the export copies into it.
    m.put("Out\\placeholder", "");
    EXPECT_EQ(build_export_media_list(s), 1);
    ASSERT_EQ(p.export_media_list.size(), 1u);
    const audioliste* entry = p.export_media_list.head();
    EXPECT_EQ(entry->file_path, "T:\\Out\\DUMMY.WAV");
    EXPECT_EQ(entry->file_index, 1);
    EXPECT_TRUE(std::filesystem::exists(m.dir / "Out/DUMMY.WAV"));
    for (eventliste* c : each(track->clips)) EXPECT_EQ(c->source_index, 1);

    // Switched off again: every record goes back to its own file.
    restore_clip_references(s);
    // Clip references are restored first. After switching off, each record is back on its original
    // path and index, still offline, and the search is enabled again.
    use_dummy_audio_changed(s, false);
    for (audioliste* r : files) {
        EXPECT_EQ(r->file_path, r->orig_file_path);
        EXPECT_EQ(r->file_index, r->orig_file_index);
        EXPECT_EQ(r->offline, 1);
    }
    EXPECT_TRUE(offline_search_enabled(s));
}

// The shipped DUMMY.WAV (resources/make_dummy_wav.sh) stands in for any offline file.
TEST(DummyFile, IsShortSilentMonoBroadcastWave) {
    MediaFolder m;
    // RW_FIXTURES is a compile-time path; the resources folder sits two levels above it and is
    // mapped as drive R:.
    const auto resources = std::filesystem::path(RW_FIXTURES).parent_path().parent_path() / "resources";
    m.s.volumes.build_volume_table("R:=" + resources.string());
    audioliste r;
    read_media_header(m.s, "R:\\DUMMY.WAV", r);
    EXPECT_EQ(r.offline, 0);
    EXPECT_EQ(r.file_format, 1);
    EXPECT_EQ(r.channels, 1);
    EXPECT_EQ(r.sample_rate, 48000);
    EXPECT_EQ(r.bits, 24);
    EXPECT_EQ(r.length, 4800);
    EXPECT_EQ(r.file_size, 15054);
    EXPECT_EQ(r.originator, "Reelwrangler");
    EXPECT_EQ(r.time_reference, 0);
    const std::string bytes = test::read_file_bytes(resources / "DUMMY.WAV");
    // find_first_not_of gives npos only if every byte from the data offset to the end of the file
    // is zero.
    EXPECT_EQ(bytes.find_first_not_of('\0', static_cast<size_t>(r.data_offset)), std::string::npos);  // silence
}

// --- Main window actions ---

// Records the folder chooser's prompt as well.
class ChooserHost : public test::ScriptedHost {
public:
    // Every folder-chooser prompt, in call order.
    std::vector<std::string> prompts;
    // Forwards to ScriptedHost so the scripted folders still answer the call.
    std::optional<std::string> choose_folder(const std::string& prompt, const std::string& start) override {
        prompts.push_back(prompt);
        return ScriptedHost::choose_folder(prompt, start);
    }
};

// take5.wav lies in the Audio sub folder of the list's folder, matching its record's Audio marker.
// take6.wav lies outside T:\Lists.
struct FolderSearch : ::testing::Test {
    ChooserHost host;
    Session s{host};
    test::TempDir dir;
    std::vector<std::string> calls;
    OfflineSearchView view;

    void SetUp() override {
        s.volumes.build_volume_table("T:=" + dir.path().string());
        s.project.loaded_file_name = "T:\\Lists\\reel.edl";
        dir.write("Lists/Audio/take5.wav", test::wav_bytes(1));
        dir.write("Elsewhere/take6.wav", test::wav_bytes(2));
        offline_record(s, "D:\\Proj\\Audio\\take5.wav");
        offline_record(s, "D:\\Proj\\take6.wav");
        // Each view callback appends its name, so tests can check the order of UI updates.
        view.set_busy = [&](bool b) { calls.push_back(b ? "busy" : "not busy"); };
        view.refill_views = [&] { calls.push_back("refill"); };
        view.enable_search_buttons = [&](bool b) { calls.push_back(b ? "enable" : "disable"); };
    }
};

// Yes to the project folder searches the loaded list's folder, shown as a host path, without a
// folder chooser. Only take5 is found there. The UI goes busy and disabled, is refilled and then
// enabled again. rescan_mode, open_file_count and import_mode are cleared, while
// folder_search_mode stays on.
TEST_F(FolderSearch, ProjectFolder) {
    s.project.open_file_count = 3;
    s.project.import_mode = 1;
    host.answers = {button_yes};
    EXPECT_TRUE(show_folder_for_offline_files(s, view));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "search?");
    EXPECT_EQ(host.messages[0].text, "search in project folder?\r\n\n" + (dir.path() / "Lists").string());
    EXPECT_EQ(host.messages[0].buttons, button_yes | button_no);
    EXPECT_TRUE(host.prompts.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"busy", "disable", "refill", "enable"}));
    EXPECT_EQ(s.project.media_list.head()->file_path, "T:\\Lists\\Audio\\take5.wav");
    EXPECT_EQ(s.project.media_list.tail()->offline, 1);
    EXPECT_TRUE(s.media_location.folder_search_mode);
    EXPECT_EQ(s.project.rescan_mode, 0);
    EXPECT_EQ(s.project.open_file_count, 0);
    EXPECT_EQ(s.project.import_mode, 0);
}

// No leads to the chooser, and the chosen Elsewhere folder finds take6 only.
TEST_F(FolderSearch, ChosenFolder) {
    host.answers = {button_no};
    host.folders.push_back((dir.path() / "Elsewhere").string());
    EXPECT_TRUE(show_folder_for_offline_files(s, view));
    EXPECT_EQ(host.prompts, (std::vector<std::string>{"Search offline media folder:"}));
    EXPECT_EQ(s.project.media_list.head()->offline, 1);
    EXPECT_EQ(s.project.media_list.tail()->file_path, "T:\\Elsewhere\\take6.wav");
    EXPECT_EQ(s.project.media_list.tail()->offline, 0);
}

// A cancelled chooser returns false, only toggles busy, and leaves folder-search and rescan mode
// off.
TEST_F(FolderSearch, CancelledChooserChangesNothing) {
    host.answers = {button_no};
    host.folders.push_back(std::nullopt);
    EXPECT_FALSE(show_folder_for_offline_files(s, view));
    EXPECT_EQ(calls, (std::vector<std::string>{"busy", "not busy"}));
    EXPECT_FALSE(s.media_location.folder_search_mode);
    EXPECT_EQ(s.project.rescan_mode, 0);
    // References read afterwards are counted again.
    MediaReference ref;
    ref.name = "D:\\Proj\\take6.wav";
    register_media_reference(s, s.project.media_list, ref);
    EXPECT_EQ(s.project.media_list.tail()->reference_count, 1);
}

// Both resets clear last_found_folder and the two question flags but keep folder_search_mode.
TEST_F(FolderSearch, ResetKeepsFolderSearchMode) {
    MediaLocationState& st = s.media_location;
    st.folder_search_mode = true;
    st.last_found_folder = "T:\\Rec";
    st.offline_question_asked = true;
    st.dummy_question_asked = true;
    reset_project(s);
    reset_media_location(s);
    EXPECT_TRUE(st.folder_search_mode);
    EXPECT_EQ(st.last_found_folder, "");
    EXPECT_FALSE(st.offline_question_asked);
    EXPECT_FALSE(st.dummy_question_asked);
}

}  // namespace
}  // namespace rw
