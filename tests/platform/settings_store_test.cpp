/*
 * Exercises SettingsStore, which holds named dword and string values under one registry key and
 * reads and writes them as REGEDIT4-style text. Tests fill a store through the setters, save or
 * serialise it, then load or parse it back and compare getters and exact bytes. Others show how
 * parse copes with damaged or foreign input, how names compare without case, and how save and load
 * treat missing folders, links and failed writes. The last test checks how settings_file_path
 * picks its path from RW_SETTINGS, XDG_CONFIG_HOME and HOME.
 */
#include "platform/settings_store.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

// The one key whose values the store reads; files are built from it so that values under other key
// lines can be shown to be skipped.
const std::string key_line = "[HKEY_CURRENT_USER\\software\\mirabeat\\Reelwrangler\\6]";
// The start every saved file is expected to have: the REGEDIT4 line, a blank line and the key
// line, each ended by CRLF.
const std::string header = "REGEDIT4\r\n\r\n" + key_line + "\r\n";

// Everything in a folder, for checking that no temporary file was left behind.
std::vector<std::string> folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Sorted so that the comparison with an expected list does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsStore, SavedValuesReadBackAndLookLikeARegistryExport) {
    // in_file is the exact line expected in the saved file: backslashes and quotes are escaped,
    // while other bytes, a tab and UTF-8 included, are written as they stand.
    struct Text { const char* name; std::string model; const char* in_file; };
    const Text texts[] = {
        {"path", "D:\\Lists\\", R"("path"="D:\\Lists\\")"},
        {"quote", "say \"hi\"", R"("quote"="say \"hi\"")"},
        {"e_acute_and_euro", "caf\xC3\xA9 \xE2\x82\xAC", "\"e_acute_and_euro\"=\"caf\xC3\xA9 \xE2\x82\xAC\""},
        {"undefined_byte", "x\xC2\x81y", "\"undefined_byte\"=\"x\xC2\x81y\""},
        {"japanese", "\xE6\x97\xA5", "\"japanese\"=\"\xE6\x97\xA5\""},
        {"tab", "\t", "\"tab\"=\"\t\""},
        {"empty", "", R"("empty"="")"},
    };
    struct Number { const char* name; uint32_t value; const char* in_file; };
    // Dwords are written as eight lower-case hex digits; -100 cast to uint32_t shows the value is
    // held unsigned, as ffffff9c.
    const Number numbers[] = {
        {"ten", 10, R"("ten"=dword:0000000a)"},
        {"zero", 0, R"("zero"=dword:00000000)"},
        {"minus_100", static_cast<uint32_t>(-100), R"("minus_100"=dword:ffffff9c)"},
    };

    test::TempDir dir;
    const auto path = (dir / "settings.reg").string();
    SettingsStore out;
    for (const auto& t : texts) out.set_string(t.name, t.model);
    for (const auto& n : numbers) out.set_dword(n.name, n.value);
    // save returns an empty string on success and an error message otherwise; load below does the
    // same.
    ASSERT_EQ(out.save(path), "");

    const std::string file = test::read_file_bytes(path);
    EXPECT_EQ(file.substr(0, header.size()), header);
    SettingsStore in;
    ASSERT_EQ(in.load(path), "");
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        // Each expected line must appear followed by CRLF, and a string must not also read back as
        // a dword.
        EXPECT_NE(file.find(std::string(t.in_file) + "\r\n"), std::string::npos);
        EXPECT_EQ(in.get_string(t.name), t.model);
        EXPECT_EQ(in.get_dword(t.name), std::nullopt);
    }
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.name);
        EXPECT_NE(file.find(std::string(n.in_file) + "\r\n"), std::string::npos);
        EXPECT_EQ(in.get_dword(n.name), n.value);
        EXPECT_EQ(in.get_string(n.name), std::nullopt);
    }
    // Same values, same order, same bytes.
    EXPECT_EQ(in.to_text(), file);
}

// What a file's text gives for one value name.
struct ParseCase {
    const char* name;
    std::string file;
    const char* value_name;
    std::string value;  // as value_of() tells it
};

// "missing", "other", "dword 5" or "string x", checked against every getter.
std::string value_of(const SettingsStore& s, const char* name) {
    const auto type = s.type(name);
    const auto dword = s.get_dword(name);
    const auto text = s.get_string(name);
    // A name without a type must have no value of either kind; any disagreement between the
    // getters gives "inconsistent", which no case expects, so it fails the check.
    if (!type) return (dword || text) ? "inconsistent" : "missing";
    switch (*type) {
    case SettingsType::dword: return text ? "inconsistent" : "dword " + std::to_string(dword.value_or(0));
    // A string type needs get_string to give a value and get_dword to give none.
    case SettingsType::string: return dword || !text ? "inconsistent" : "string " + *text;
    case SettingsType::other: return dword || text ? "inconsistent" : "other";
    }
    // Reached only if the type holds a value outside the three enumerators.
    return "inconsistent";
}

TEST(SettingsStore, ReadsWhatItCanOfAFile) {
    const std::string k = key_line;
    // A line cut before its value is complete reads as missing, but a cut after the last digit of
    // a dword still counts. A dword takes one to eight hex digits; the last duplicate wins even
    // across types; values under any other key line, a sub key included, are skipped until our key
    // line returns; a value of a type the store cannot use, or a string that is not UTF-8, reads
    // as other.
    const ParseCase cases[] = {
        {"lf_line_ends", "REGEDIT4\n\n" + k + "\n\"a\"=dword:00000001\n", "a", "dword 1"},
        {"crlf_line_ends", "REGEDIT4\r\n\r\n" + k + "\r\n\"a\"=\"x\"\r\n", "a", "string x"},
        {"byte_order_mark", "\xEF\xBB\xBFREGEDIT4\r\n\r\n" + k + "\r\n\"a\"=dword:00000002\r\n", "a",
         "dword 2"},
        {"name_in_other_case", header + "\"OPENTL_UseTrackExtension\"=dword:00000000\r\n",
         "opentl_usetrackextension", "dword 0"},
        {"key_in_other_case", "REGEDIT4\n\n[hkey_current_user\\SOFTWARE\\Mirabeat\\reelwrangler\\6]\n\"a\"=\"y\"\n",
         "a", "string y"},
        {"duplicate_last_wins", header + "\"a\"=dword:00000001\r\n\"A\"=dword:00000005\r\n", "a",
         "dword 5"},
        {"duplicate_changes_type", header + "\"a\"=\"text\"\r\n\"a\"=dword:00000003\r\n", "a",
         "dword 3"},
        {"value_before_any_key", "REGEDIT4\n\"a\"=dword:00000001\n" + k + "\n", "a", "missing"},
        {"other_key_after_ours", header + "[HKEY_CURRENT_USER\\software\\other]\r\n\"a\"=dword:00000001\r\n", "a",
         "missing"},
        {"sub_key_of_ours", "REGEDIT4\n" + k.substr(0, k.size() - 1) + "\\sub]\n\"a\"=dword:00000001\n", "a",
         "missing"},
        {"back_to_our_key", "REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=dword:00000001\n" + k + "\n\"a\"=dword:00000007\n",
         "a", "dword 7"},
        {"no_header", k + "\n\"a\"=dword:00000001\n", "a", "dword 1"},
        {"cut_in_text", header + "\"a\"=\"D:\\\\Lis", "a", "missing"},
        {"cut_in_dword", header + "\"a\"=dword:0000", "a", "missing"},
        {"cut_after_dword", header + "\"a\"=dword:0000000b", "a", "dword 11"},
        {"cut_in_name", header + "\"a\"=dword:00000001\r\n\"a", "a", "dword 1"},
        {"short_dword_on_whole_line", header + "\"a\"=dword:1f\r\n", "a", "dword 31"},
        {"dword_too_long", header + "\"a\"=dword:000000001\r\n", "a", "missing"},
        {"dword_not_hex", header + "\"a\"=dword:0000000g\r\n", "a", "missing"},
        {"blanks_around", header + "  \"a\" = dword:00000004  \r\n", "a", "dword 4"},
        {"junk_after_text", header + "\"a\"=\"x\"y\r\n", "a", "missing"},
        {"single_backslash_kept", header + "\"a\"=\"D:\\Lists\"\r\n", "a", "string D:\\Lists"},
        {"escaped_quote_in_name", header + "\"a\\\"b\"=dword:00000001\r\n", "a\"b", "dword 1"},
        {"not_utf8_is_other", header + "\"a\"=\"caf\xE9\"\r\n", "a", "other"},
        {"binary_type_is_other", header + "\"a\"=hex:01,02,\\\r\n  03,04\r\n\"b\"=dword:00000001\r\n", "a",
         "other"},
        {"line_after_continuation", header + "\"a\"=hex:01,02,\\\r\n  03,04\r\n\"b\"=dword:00000009\r\n", "b",
         "dword 9"},
        {"deleted_value", header + "\"a\"=dword:00000001\r\n\"a\"=-\r\n", "a", "missing"},
        {"comment_line", header + ";\"a\"=dword:00000001\r\n", "a", "missing"},
        {"name_not_utf8", header + "\"\xFF\"=dword:00000001\r\n", "\xFF", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore s;
        // parse runs on a fresh store per row, so no row sees another's values.
        s.parse(c.file);
        EXPECT_EQ(value_of(s, c.value_name), c.value);
    }
}

TEST(SettingsStore, ValuesItCannotUseAreWrittenBackAsTheyStood) {
    // A hex value, a string that is not UTF-8 and a trailing blank line.
    const std::string file = header +
                             "\"bin\"=hex:01,02,03\r\n"
                             "\"latin1\"=\"caf\xE9\"\r\n"
                             "\"n\"=dword:00000001\r\n\r\n";
    SettingsStore s;
    s.parse(file);
    // Values the store cannot use are kept as their lines, so writing back gives the file exactly,
    // blank line included.
    EXPECT_EQ(s.to_text(), file);
}

TEST(SettingsStore, TextOutsideTheCodePageIsModelTextAsWell) {
    SettingsStore s;
    s.parse(header + "\"map\"=\"D:=/mnt/\xE6\x97\xA5\"\r\n");
    // Characters outside the code page read back unchanged through both the model getter and the
    // UTF-8 getter.
    EXPECT_EQ(s.get_string("map"), "D:=/mnt/\xE6\x97\xA5");
    EXPECT_EQ(s.get_string_utf8("map"), "D:=/mnt/\xE6\x97\xA5");

    // Host text that is not UTF-8 is taken as Windows-1252.
    s.set_string_utf8("map", "D:=/mnt/caf\xE9");
    // Both getters then give the UTF-8 form of the Windows-1252 byte.
    EXPECT_EQ(s.get_string_utf8("map"), "D:=/mnt/caf\xC3\xA9");
    EXPECT_EQ(s.get_string("map"), "D:=/mnt/caf\xC3\xA9");
}

TEST(SettingsStore, GarbageNeverStopsTheReading) {
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(20260102);
    std::string noise(4096, '\0');
    for (auto& b : noise) b = static_cast<char>(random());

    SettingsStore s;
    s.parse(noise);  // no key line: nothing
    // With no key line nothing falls under our key, so the store stays empty.
    EXPECT_EQ(s.size(), 0u);

    // The noise may hold a "[" that leaves our key; the key line after it brings us back.
    s.parse(header + "\"before\"=dword:00000001\r\n" + noise + "\r\n" + key_line + "\r\n\"after\"=\"ok\"\r\n");
    // The value before the noise and the one after the repeated key line both survive, whatever
    // the noise held.
    EXPECT_EQ(s.get_dword("before"), 1u);
    EXPECT_EQ(s.get_string("after"), "ok");

    // Every cut of a good file reads without harm.
    const std::string good = header + "\"a\"=\"D:\\\\x\"\r\n\"b\"=dword:0000000a\r\n\"c\"=hex:01,\\\r\n 02\r\n";
    // Every prefix is parsed, from empty to whole; b may be missing in a cut, but when present it
    // must be 10, never a partial value.
    for (size_t n = 0; n <= good.size(); ++n) {
        s.parse(good.substr(0, n));
        if (auto b = s.get_dword("b")) {
            EXPECT_EQ(*b, 10u) << "cut at " << n;
        }
    }
}

TEST(SettingsStore, NamesCompareWithoutRegardToCase) {
    SettingsStore s;
    s.set_dword("OPENTL_useTrackExtension", 1);
    // Setting the name again in another case replaces the value but keeps the first spelling, so
    // size stays 2.
    s.set_dword("OPENTL_UseTrackExtension", 0);
    s.set_string("Source_Path", "x");
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.get_dword("opentl_usetrackextension"), 0u);
    // The spelling first given is the one written.
    EXPECT_EQ(s.names(), (std::vector<std::string>{"OPENTL_useTrackExtension", "Source_Path"}));
    // erase also matches without case and returns true when it removed a value.
    EXPECT_TRUE(s.erase("SOURCE_PATH"));
    EXPECT_FALSE(s.contains("source_path"));
}

TEST(SettingsStore, ValueWithALineBreakIsLeftOut) {
    SettingsStore s;
    // A string holding a line break cannot go on one line; it is absent after the round trip while
    // b still reads back.
    s.set_string("a", "one\ntwo");
    s.set_dword("b", 2);
    SettingsStore back;
    back.parse(s.to_text());
    EXPECT_FALSE(back.contains("a"));
    EXPECT_EQ(back.get_dword("b"), 2u);
}

TEST(SettingsStore, LoadWithoutFileIsAnEmptyStore) {
    test::TempDir dir;
    SettingsStore s;
    s.set_dword("stale", 1);
    // A missing file, even in a missing folder, is no error: load returns "" and drops the values
    // held before.
    EXPECT_EQ(s.load((dir / "none" / "settings.reg").string()), "");
    EXPECT_EQ(s.size(), 0u);

    // A folder where the file should be is an error, and leaves the store empty too.
    fs::create_directory(dir / "folder.reg");
    s.set_dword("stale", 1);
    // The error names the path, and the earlier value is gone as well.
    const std::string error = s.load((dir / "folder.reg").string());
    EXPECT_NE(error.find("folder.reg"), std::string::npos) << error;
    EXPECT_EQ(s.size(), 0u);
}

TEST(SettingsStore, SaveReplacesTheFileAndCreatesItsFolder) {
    test::TempDir dir;
    const fs::path path = dir / "config" / "reelwrangler" / "settings.reg";
    SettingsStore s;
    s.set_dword("a", 1);
    // The first save creates both missing folders.
    ASSERT_EQ(s.save(path.string()), "");
    ::chmod(path.c_str(), 0600);

    // The second save must replace the file; the check afterwards expects owner read and write
    // only, the mode chmod set.
    s.set_dword("a", 2);
    ASSERT_EQ(s.save(path.string()), "");
    SettingsStore back;
    ASSERT_EQ(back.load(path.string()), "");
    EXPECT_EQ(back.get_dword("a"), 2u);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Only settings.reg is left, so the save's temporary file is gone.
    EXPECT_EQ(folder_names(path.parent_path()), std::vector<std::string>{"settings.reg"});
}

TEST(SettingsStore, SaveThroughALinkKeepsTheLink) {
    test::TempDir dir;
    const std::string real = dir.write("dotfiles/settings.reg", header).string();
    const fs::path link = dir / "settings.reg";
    // The store is saved through a symbolic link to a file in another folder.
    fs::create_symlink(real, link);
    SettingsStore s;
    s.set_dword("a", 3);
    ASSERT_EQ(s.save(link.string()), "");
    // The link is still a link, and the new value is found by loading its target directly.
    EXPECT_TRUE(fs::is_symlink(link));
    SettingsStore back;
    ASSERT_EQ(back.load(real), "");
    EXPECT_EQ(back.get_dword("a"), 3u);
}

TEST(SettingsStore, FailedSaveLeavesWhatWasThere) {
    test::TempDir dir;
    SettingsStore s;
    s.set_dword("a", 1);

    // The folder cannot be made: its place is taken by a file.
    const auto blocker = dir.write("blocker", "not a folder");
    // The folder cannot be created because a file has its name; the error names the settings file
    // and the blocking file is untouched.
    const std::string error = s.save((blocker / "settings.reg").string());
    EXPECT_NE(error.find("settings.reg"), std::string::npos) << error;
    EXPECT_EQ(test::read_file_bytes(blocker), "not a folder");

    // The rename cannot replace what is there (a folder that holds something); the temporary
    // file goes again.
    const fs::path taken = dir / "taken.reg";
    dir.write("taken.reg/keep", "kept");
    // The rename fails because a non-empty folder has the target's name; its content stays, and
    // only the two names the test made remain in dir.
    EXPECT_NE(s.save(taken.string()), "");
    EXPECT_EQ(test::read_file_bytes(taken / "keep"), "kept");
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"blocker", "taken.reg"}));
}

// Sets or clears an environment variable for the life of the object.
class EnvVar {
public:
    // Saves the old value, if any, then sets the new one, or unsets the variable when value is
    // null.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Restores the old value, or unsets the variable if it had none.
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStore, FilePathFollowsTheEnvironment) {
    struct Case { const char* name; const char* rw; const char* xdg; const char* home; const char* path; };
    // A set, non-empty RW_SETTINGS wins; otherwise an absolute XDG_CONFIG_HOME gets
    // reelwrangler/settings.reg without doubling a trailing slash, and a relative one is ignored
    // in favour of HOME/.config.
    const Case cases[] = {
        {"override", "/tmp/my.reg", "/xdg", "/home/u", "/tmp/my.reg"},
        {"xdg", nullptr, "/xdg", "/home/u", "/xdg/reelwrangler/settings.reg"},
        {"xdg_trailing_slash", nullptr, "/xdg/", "/home/u", "/xdg/reelwrangler/settings.reg"},
        {"empty_override", "", "/xdg", "/home/u", "/xdg/reelwrangler/settings.reg"},
        {"relative_xdg_ignored", nullptr, "cfg", "/home/u", "/home/u/.config/reelwrangler/settings.reg"},
        {"home", nullptr, nullptr, "/home/u", "/home/u/.config/reelwrangler/settings.reg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all three variables, null meaning unset, and the destructors restore them
        // at the end of each pass.
        EnvVar rw("RW_SETTINGS", c.rw), xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(settings_file_path(), c.path);
    }
}

}  // namespace
}  // namespace rw
