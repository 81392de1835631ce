/*
 * Checks the free functions that take apart and rebuild model paths, which use Windows
 * drive-letter syntax, and the two that turn host names and host text into model or display text.
 * Each table row goes through all five splitting functions, and the later tests call the changing,
 * joining and host-text functions on single literals.
 */
#include "platform/model_path.hpp"

#include <gtest/gtest.h>

namespace rw {
namespace {

TEST(ModelPath, TakesPathsApart) {
    // drive is the upper-cased letter, or 0 when the text before the colon is not a letter ('?',
    // '1'), when there is no colon, or for a UNC path.
    struct Case {
        const char* name;
        const char* path;
        char drive;
        const char* file_name;
        // folder keeps its trailing separator only at a drive root, as in "d:\\" and "?:\\";
        // elsewhere the last separator goes, and a doubled one goes with it.
        const char* folder;
        // The extension starts at the last dot of the file name only, so a dot in a folder gives
        // none and take5.L.wav gives .wav.
        const char* extension;
        const char* stem;
    };
    const Case cases[] = {
        {"plain",            "D:\\Audio\\take5.wav",       'D', "take5.wav", "D:\\Audio",         ".wav", "take5"},
        {"lower_drive_root", "d:\\take5.WAV",              'D', "take5.WAV", "d:\\",              ".WAV", "take5"},
        {"offline_drive",    "?:\\take5.wav",              0,   "take5.wav", "?:\\",              ".wav", "take5"},
        {"bare_name",        "take5.wav",                  0,   "take5.wav", "",                  ".wav", "take5"},
        {"dot_in_folder",    "D:\\Day 1.5\\take5",         'D', "take5",     "D:\\Day 1.5",       "",     "take5"},
        {"two_dots",         "D:\\a\\take5.L.wav",         'D', "take5.L.wav", "D:\\a",           ".wav", "take5.L"},
        {"forward_slashes",  "D:/Audio/take5.wav",         'D', "take5.wav", "D:/Audio",          ".wav", "take5"},
        {"unc",              "\\\\srv\\share\\take5.wav",  0,   "take5.wav", "\\\\srv\\share",    ".wav", "take5"},
        {"folder_only",      "D:\\Audio\\",                'D', "",          "D:\\Audio",         "",     ""},
        {"doubled_separator","D:\\Audio\\\\take5.wav",     'D', "take5.wav", "D:\\Audio",         ".wav", "take5"},
        {"digit_drive",      "1:\\take5.wav",              0,   "take5.wav", "1:\\",              ".wav", "take5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model_drive_letter(c.path), c.drive);
        EXPECT_EQ(model_file_name(c.path), c.file_name);
        EXPECT_EQ(model_folder(c.path), c.folder);
        EXPECT_EQ(model_extension(c.path), c.extension);
        EXPECT_EQ(model_stem(c.path), c.stem);
    }
}

TEST(ModelPath, ChangesExtensionsAndJoins) {
    // The extension is replaced whatever its case; a dot in a folder is not taken for one, and an
    // empty extension removes the old one.
    EXPECT_EQ(model_change_extension("D:\\a\\take5.WAV", ".bwf"), "D:\\a\\take5.bwf");
    EXPECT_EQ(model_change_extension("D:\\a.b\\take5", ".wav"), "D:\\a.b\\take5.wav");
    EXPECT_EQ(model_change_extension("D:\\a\\take5.wav", ""), "D:\\a\\take5");

    // A backslash is added only when the folder does not already end in one.
    EXPECT_EQ(model_join("D:\\Audio", "take5.wav"), "D:\\Audio\\take5.wav");
    EXPECT_EQ(model_join("D:\\", "take5.wav"), "D:\\take5.wav");
    EXPECT_EQ(model_join("", "take5.wav"), "take5.wav");
}

TEST(ModelPath, HostNamesThatAreNotUtf8OrHoldABackslashAreRefused) {
    // Valid UTF-8 passes unchanged; a backslash or a byte that is not UTF-8 gives nullopt.
    EXPECT_EQ(host_name_to_model("Caf\xC3\xA9.wav"), "Caf\xC3\xA9.wav");
    EXPECT_EQ(host_name_to_model("\xE6\x97\xA5.wav"), "\xE6\x97\xA5.wav");  // outside the code page, still a name
    EXPECT_EQ(host_name_to_model("a\\b.wav"), std::nullopt);          // would read as a folder
    EXPECT_EQ(host_name_to_model("bad\xFF.wav"), std::nullopt);       // not UTF-8
}

TEST(ModelPath, HostTextForMessagesMarksBytesThatAreNotUtf8) {
    EXPECT_EQ(host_text_for_display("/mnt/Caf\xC3\xA9/\xE6\x97\xA5.wav"), "/mnt/Caf\xC3\xA9/\xE6\x97\xA5.wav");
    // Each byte that cannot be decoded becomes one '?', so the sequence cut at the end below gives
    // two.
    EXPECT_EQ(host_text_for_display("a\xFF" "b"), "a?b");
    EXPECT_EQ(host_text_for_display("cut\xE6\x97"), "cut??");
}

}  // namespace
}  // namespace rw
