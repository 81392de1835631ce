/*
 * Checks how Options are written to and read back from a REGEDIT4 text, both in a SettingsStore
 * (save_settings, load_settings) and in a file (save_settings_file, load_settings_file), and how
 * default_settings resets them. The helpers below build the exact bytes a first start writes. They
 * also turn any Options into its stored text, so two option sets can be compared whole, and split
 * a file into its value lines. The tests cover the first start, a full round trip, the CSV sign,
 * value names in another case, damaged values, a defaults reset, keeping unknown names and a path
 * that cannot be read.
 */
#include "app/settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_session.hpp"

namespace rw {
namespace {

// Turns each LF into CRLF so expected texts can be written with plain newlines yet match the file
// bytes; a CR already before an LF is kept, so "a\r\nb" would become "a\r\r\nb".
std::string crlf(const std::string& lf_text) {
    std::string out;
    for (char c : lf_text) {
        // The CR goes in before the LF itself is appended, e.g. "a\nb" gives "a\r\nb".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The file a first start leaves behind: every value with its default, in the order of the table.
const std::string default_file = crlf(R"(REGEDIT4

[HKEY_CURRENT_USER\software\mirabeat\Reelwrangler\6]
"source_path"=""
"program_path"=""
"cmx_set_marker"=dword:00000001
"cmx_set_audioclip"=dword:00000001
"cmx_set_origin_audio"=dword:00000001
"cmx_set_useSourcetable"=dword:00000001
"cmx_useClipnamesAsFilenames"=dword:00000001
"OPENTL_useTrackExtension"=dword:00000001
"markertoclip"=dword:00000000
"read_nuendo_marker"=dword:00000001
"set_nuendo_marker"=dword:00000001
"WriteSadieAutomation"=dword:00000001
"AES_PFAD_STEINBERG_CONFORM"=dword:00000001
"AES_UseTapeName"=dword:00000001
"AES_USE_AUDIOTIMESTAMP"=dword:00000001
"VIP_ReadRangeAsCycleMarker"=dword:00000001
"autofade"=dword:00000001
"be_tolerant"=dword:00000001
"edit_clear"=dword:00000001
"prefix_import"=dword:00000000
"FillEmptyClipNames"=dword:00000000
"AddFileNameToClipName"=dword:00000000
"RemoveNotUsedFiles"=dword:00000001
"export_Only_Used_Files"=dword:00000001
"export_import_marker"=dword:00000001
"export_load_marker"=dword:00000001
"ExportCycleMarker"=dword:00000000
"setlockclip"=dword:00000000
"LookInSubFolders"=dword:00000001
"autofadetime"=dword:0000000a
"autofadekurve"=dword:00000064
"UTF_DECODE"=dword:00000001
"MacOSX_Output_Generate"=dword:00000001
"CMX_SAVE_WITH_BWFTC"=dword:00000001
"CMX_SAVE_Use_Filenames"=dword:00000001
"CMX_SAVE_Remove_Overlaps"=dword:00000001
"ShowErrorMessages"=dword:00000000
"CSV_sign"=";"
"volume_map"=""
"conform_options"="RECON_TC=1;EDL_RCN_FILENAME=1;MEDIA_RCN_FILENAME=1;EDL_FIRST_TAKE=1;MEDIA_FIRST_TAKE=1;RECON_ALL_FOUND_TRACKS=1;RECON_USE_MONOFILES=0;IgnoreFileNamesInEDL=0;RCN_IGNORE_TC=0;SetDummyToOfflineFiles=0;BRoll_Rename=1;ConformAlsoInSubFolders=1;RECON_IGNORE_EDL_TRACKNAME=0;USE_SECOND_SPLITSIGN=0;RECON_ReplaceFiles=0;RECON_UseBWFChannelName=0;PossibleTakes=0;SPLITSIGN_EDL=_-;SPLITSIGN_MEDIA=_-;BRollSign=B"

)");

// Renders o through a fresh store, so comparing two results compares every value save_settings
// writes at once; fields that save_settings does not store take no part in such a comparison.
std::string text_of(const Options& o) {
    SettingsStore s;
    save_settings(o, s);
    return s.to_text();
}

// Every stored option away from its default.
Options changed_options() {
    Options o;
    // Bytes above 0x7F check that a text survives the file unchanged.
    o.opt_source_path = "D:\\Listen\\Caf\xC3\xA9";
    o.program_path = "C:\\Program Files\\Reelwrangler";
    o.opt_cmx_set_marker = false;
    o.opt_cmx_set_audioclip = false;
    o.opt_cmx_set_origin_audio = false;
    o.opt_cmx_set_useSourcetable = false;
    o.opt_cmx_useClipnamesAsFilenames = false;
    o.opt_OPENTL_useTrackExtension = false;
    o.opt_markertoclip = true;
    o.opt_read_nuendo_marker = false;
    o.opt_set_nuendo_marker = false;
    o.opt_WriteSadieAutomation = false;
    o.opt_AES_PFAD_STEINBERG_CONFORM = false;
    o.opt_AES_UseTapeName = false;
    o.opt_AES_USE_AUDIOTIMESTAMP = false;
    o.opt_VIP_ReadRangeAsCycleMarker = false;
    o.opt_autofade = false;
    o.opt_be_tolerant = false;
    o.opt_edit_clear = false;
    o.opt_prefix_import = true;
    o.opt_FillEmptyClipNames = true;
    o.opt_AddFileNameToClipName = true;
    o.opt_RemoveNotUsedFiles = false;
    o.opt_export_Only_Used_Files = false;
    o.opt_export_import_marker = false;
    o.opt_export_load_marker = false;
    o.opt_ExportCycleMarker = true;
    o.opt_setlockclip = true;
    o.opt_LookInSubFolders = false;
    // Default is 10 (dword 0000000a in the default file).
    o.opt_autofadetime = 250;
    // A negative value checks that the dword holds its two's complement and reads back signed.
    o.opt_autofadekurve = -100;
    o.opt_UTF_DECODE = false;
    o.opt_MacOSX_Output_Generate = false;
    o.opt_CMX_SAVE_WITH_BWFTC = false;
    o.opt_CMX_SAVE_Use_Filenames = false;
    o.opt_CMX_SAVE_Remove_Overlaps = false;
    o.opt_ShowErrorMessages = true;
    // Default is ";"; a tab checks a sign other than a printable one.
    o.opt_CSV_sign = "\t";
    // The map itself holds ';', '=' and '|', so its text must not be split when stored or read.
    o.opt_volume_map = "D:=/mnt/\xE6\x97\xA5\xE6\x9C\xAC;E:=/media/rec|Rec";
    // One changed conform member is enough to make the conform_options line differ from its
    // default.
    o.conform.RECON_TC = false;
    o.conform.SPLITSIGN_MEDIA = ";=%";  // the separators of the stored text
    return o;
}

// Collects the value lines of a file: each CRLF-terminated line that starts with a quote, skipping
// the header, the key line and blank lines; text after the last CRLF is not looked at.
std::vector<std::string> value_lines(const std::string& file) {
    std::vector<std::string> lines;
    size_t pos = 0;
    // find stops the loop before pos can pass the end, and pos = end + 2 steps over the CRLF; a
    // blank line starts with '\r', so it is skipped.
    for (size_t end; (end = file.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        if (file[pos] == '"') lines.push_back(file.substr(pos, end - pos));
    return lines;
}

// A missing file in a folder that does not exist yet is no error: the load reports an incomplete
// read with an empty error and resets the options to defaults, and the save then has to create the
// folder and write exactly default_file.
TEST(Settings, FirstStartGivesDefaultsAndSaveWritesEveryValue) {
    test::TempDir dir;
    const auto path = (dir / "reelwrangler" / "settings.reg").string();
    Options o;
    // Set away from its default so the check below shows the load reset it.
    o.opt_LookInSubFolders = false;
    const auto loaded = load_settings_file(o, path);
    EXPECT_FALSE(loaded.complete);
    EXPECT_EQ(loaded.error, "");
    EXPECT_TRUE(o.opt_LookInSubFolders);
    // Whole stored text, not single fields, must equal that of a default Options.
    EXPECT_EQ(text_of(o), text_of(Options{}));

    // An empty string from save_settings_file means success.
    ASSERT_EQ(save_settings_file(o, path), "");
    EXPECT_EQ(test::read_file_bytes(path), default_file);
}

// Saves options that differ from the defaults in every value line, loads them into a default
// Options and expects the same stored text, plus spot checks of signed, tab, non-ASCII and conform
// values.
TEST(Settings, EveryChangedOptionSurvivesSaveAndLoad) {
    const Options changed = changed_options();
    // Each value line differs from the default one, so the round trip below checks them all.
    const auto defaults = value_lines(text_of(Options{}));
    const auto lines = value_lines(text_of(changed));
    // The index-wise comparison only holds if both texts have the same lines in the same order.
    ASSERT_EQ(lines.size(), defaults.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i], defaults[i]);

    test::TempDir dir;
    const auto path = (dir / "settings.reg").string();
    ASSERT_EQ(save_settings_file(changed, path), "");
    Options back;
    const auto loaded = load_settings_file(back, path);
    EXPECT_TRUE(loaded.complete);
    EXPECT_EQ(loaded.error, "");
    // Comparing whole texts checks every stored value; the lines below check values whose file
    // form differs from their in-memory form.
    EXPECT_EQ(text_of(back), text_of(changed));
    EXPECT_EQ(back.opt_autofadekurve, -100);
    // csv_separator gives the single character stored for CSV_sign.
    EXPECT_EQ(back.csv_separator(), '\t');
    EXPECT_EQ(back.opt_source_path, "D:\\Listen\\Caf\xC3\xA9");
    EXPECT_EQ(back.opt_volume_map, changed.opt_volume_map);
    EXPECT_FALSE(back.conform.RECON_TC);
    EXPECT_EQ(back.conform.SPLITSIGN_MEDIA, ";=%");

    const std::string file = test::read_file_bytes(path);
    // The raw string shows each backslash of the path doubled in the file, while the bytes above
    // 0x7F are written as they are.
    EXPECT_NE(file.find(R"("source_path"="D:\\Listen\\Caf)" "\xC3\xA9\"\r\n"), std::string::npos);
    // -100 as 32 bits is 0x100000000 - 100 = 0xffffff9c.
    EXPECT_NE(file.find("\"autofadekurve\"=dword:ffffff9c\r\n"), std::string::npos);
}

// Only the first character of CSV_sign is stored: ",;x" writes ",", and an empty sign writes ";".
TEST(Settings, CsvSignIsWrittenAsOneCharacter) {
    struct Case { const char* name; const char* sign; const char* line; };
    const Case cases[] = {
        {"first_of_several", ",;x", R"("CSV_sign"=",")"},
        {"empty_is_semicolon", "", R"("CSV_sign"=";")"},
        {"hash", "#", R"("CSV_sign"="#")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.opt_CSV_sign = c.sign;
        // Searching for the line with its CRLF proves nothing follows the closing quote.
        EXPECT_NE(text_of(o).find(std::string(c.line) + "\r\n"), std::string::npos);
    }
}

// Value names are matched without regard to case: the written flag line is swapped for one with a
// capital U and value 0, and the load is still complete and takes the 0.
TEST(Settings, ValueNameInAnotherCaseIsRead) {
    std::string file = default_file;
    const std::string written = "\"OPENTL_useTrackExtension\"=dword:00000001";
    file.replace(file.find(written), written.size(), "\"OPENTL_UseTrackExtension\"=dword:00000000");
    SettingsStore s;
    s.parse(file);
    Options o;
    EXPECT_TRUE(load_settings(o, s));
    EXPECT_FALSE(o.opt_OPENTL_useTrackExtension);
    // With the flag off, opentl_track_ext gives an empty extension.
    EXPECT_EQ(o.opentl_track_ext(), "");
}

// A damaged or missing value, and what the options are after loading a file of changed options
// that holds it.
struct DamageCase {
    // Name shown by SCOPED_TRACE when a case fails.
    const char* name;
    // Applied to a store that already holds the saved changed_options.
    std::function<void(SettingsStore&)> damage;
    // What load_settings must return for that store.
    bool complete;
    bool texts_kept;  // the two texts that come first keep what was read
};

// A flag or number that is missing, stored as text or as binary, or a CSV_sign stored as a number
// or as text that is not UTF-8, makes load_settings return false and puts the whole table back to
// defaults. source_path and program_path keep what was read unless source_path itself is damaged,
// in which case both are empty. Missing or mistyped texts never fail the load.
TEST(Settings, DamagedNumberOrFlagMeansDefaults) {
    // Each case damages one saved store; "last_flag_binary" re-parses the text with a hex line for
    // the final flag of the table appended.
    const DamageCase cases[] = {
        {"flag_stored_as_text", [](SettingsStore& s) { s.set_string("edit_clear", "1"); }, false, true},
        {"flag_missing", [](SettingsStore& s) { s.erase("cmx_set_marker"); }, false, true},
        {"number_missing", [](SettingsStore& s) { s.erase("autofadetime"); }, false, true},
        {"last_flag_binary", [](SettingsStore& s) { s.parse(s.to_text() + "\"ShowErrorMessages\"=hex:01\r\n"); },
         false, true},
        {"first_text_stored_as_number", [](SettingsStore& s) { s.set_dword("source_path", 1); }, false, false},
        {"csv_sign_stored_as_number", [](SettingsStore& s) { s.set_dword("CSV_sign", 44); }, false, true},
        {"text_not_utf8", [](SettingsStore& s) { s.parse(s.to_text() + "\"CSV_sign\"=\"\xE9\"\r\n"); }, false, true},
        // Texts may be missing: they keep what they had, and nothing falls back.
        {"texts_missing", [](SettingsStore& s) { s.erase("CSV_sign"); s.erase("program_path"); }, true, true},
        {"volume_map_missing", [](SettingsStore& s) { s.erase("volume_map"); }, true, true},
        {"volume_map_stored_as_number", [](SettingsStore& s) { s.set_dword("volume_map", 1); }, true, true},
        {"conform_options_stored_as_number", [](SettingsStore& s) { s.set_dword("conform_options", 1); }, true, true},
    };
    const Options changed = changed_options();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore s;
        save_settings(changed, s);
        c.damage(s);

        Options o;
        // Start values away from the defaults let the checks see whether the load reset them:
        // LookInSubFolders and rename_mode are reset on a failed load, and volume_map is kept when
        // the store has no readable text for it.
        o.opt_LookInSubFolders = false;
        o.opt_volume_map = "D:=/before";
        o.rename_mode = 3;
        // The return value tells whether every value was read.
        EXPECT_EQ(load_settings(o, s), c.complete);
        if (c.complete) {
            // After a complete load the changed values stay: edit_clear false and autofadekurve
            // -100 come from changed_options.
            EXPECT_FALSE(o.opt_edit_clear);
            EXPECT_EQ(o.opt_autofadekurve, -100);
        } else {
            Options expected;
            expected.opt_source_path = c.texts_kept ? changed.opt_source_path : "";
            expected.program_path = c.texts_kept ? changed.program_path : "";
            // volume_map and conform are copied from the loaded options, so the whole-text
            // comparison checks only the table.
            expected.opt_volume_map = o.opt_volume_map;
            expected.conform = o.conform;  // read apart, as the drive letters are
            EXPECT_EQ(text_of(o), text_of(expected));
            // RECON_TC is false even after a failed load, because conform_options was read from
            // its own value and kept.
            EXPECT_FALSE(o.conform.RECON_TC);
            EXPECT_TRUE(o.opt_LookInSubFolders);
            EXPECT_EQ(o.rename_mode, 1);
        }
        // The drive letters are never lost to a damaged value.
        EXPECT_EQ(o.opt_volume_map, s.get_string_utf8("volume_map").value_or("D:=/before"));
    }
}

// default_settings resets every stored value and rename_mode, but leaves program_path, volume_map,
// the conform values and opt_split_stereo as they were.
TEST(Settings, DefaultsResetTheTableAndRenameModeOnly) {
    Options o = changed_options();
    // Both set away from their defaults (rename_mode 1) to show which one default_settings
    // touches.
    o.rename_mode = 4;
    o.opt_split_stereo = true;
    default_settings(o);

    Options expected;
    expected.program_path = o.program_path;  // the start-up folder has no default
    expected.opt_volume_map = o.opt_volume_map;
    expected.conform = o.conform;  // the conforming dialog's controls are no preferences of the table
    EXPECT_EQ(text_of(o), text_of(expected));
    EXPECT_EQ(o.program_path, "C:\\Program Files\\Reelwrangler");
    // A non-empty source path goes back to empty, unlike program_path.
    EXPECT_EQ(o.opt_source_path, "");
    EXPECT_EQ(o.rename_mode, 1);
    EXPECT_TRUE(o.opt_split_stereo);  // a save option of the project, not a preference
}

// Saving into an existing file keeps names the table does not know, and writes a table value whose
// stored name differs only in case in its place instead of adding a second line.
TEST(Settings, SaveKeepsValuesOfOtherNames) {
    test::TempDir dir;
    const auto path = dir.write("settings.reg", crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\mirabeat\\Reelwrangler\\6]\n"
                                                     "\"future_option\"=dword:00000007\n"
                                                     "\"EDIT_CLEAR\"=dword:00000001\n"))
                          .string();
    Options o;
    // The file holds 1 for EDIT_CLEAR, so reading 0 below proves the save overwrote it.
    o.opt_edit_clear = false;
    ASSERT_EQ(save_settings_file(o, path), "");
    SettingsStore s;
    ASSERT_EQ(s.load(path), "");
    // The unknown name keeps its value 7.
    EXPECT_EQ(s.get_dword("future_option"), 7u);
    EXPECT_EQ(s.get_dword("edit_clear"), 0u);
    // Index 1 because future_option stays first; the name keeps its stored spelling.
    EXPECT_EQ(s.names().at(1), "EDIT_CLEAR");  // one value, in its place
    // The table's value count plus one for future_option, so edit_clear was not added twice.
    EXPECT_EQ(s.size(), value_lines(default_file).size() + 1);
}

// A folder standing where the file should be: the load fails with a message, still resets the
// options to defaults, and the save fails with a message too.
TEST(Settings, UnreadableFileGivesDefaultsAndSaysWhy) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "settings.reg");
    Options o = changed_options();
    const auto loaded = load_settings_file(o, (dir / "settings.reg").string());
    EXPECT_FALSE(loaded.complete);
    EXPECT_NE(loaded.error, "");
    // edit_clear was false in changed_options, so true shows the defaults were applied.
    EXPECT_TRUE(o.opt_edit_clear);
    EXPECT_NE(save_settings_file(o, (dir / "settings.reg").string()), "");
}

}  // namespace
}  // namespace rw
