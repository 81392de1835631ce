// unique_file_name: the free name for an output, by "#n" before the extension, by a plain number
// without one, and shortened for Pro Tools.

#include "media/unique_file_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/media_files.hpp"

namespace rw::test {
namespace {

// One row of the table: the names already in T:\A before the call (a trailing '/' makes a folder
// rather than a one-byte file), the path handed in, the extension to give it, whether short names
// are on, and the path that must come back.
struct Case {
    const char* name;
    std::vector<std::string> existing;  // below T:\A
    std::string path;
    std::string extension;
    bool short_names;
    std::string expected;
};

// 40 characters before the extension.
const std::string long_stem = "Interview_Day3_Camera_A_Boom_Take_012345";

// The rows show the rules: a free name comes back unchanged, and the first free number wins even
// below a higher taken one ("gap_is_used" gets #1 although #2 exists). A folder blocks a name as a
// file does. With an empty extension the old one is dropped and a number is appended straight
// away, starting at 1, and a dot in a folder name is not taken for an extension. In short mode two
// digits leave 26 - 2 - 4 = 20 characters, as "short_two_digits" expects once #0 to #9 are taken.
const Case cases[] = {
    {"free_name_stays", {}, "T:\\A\\take5.wav", ".wav", false, "T:\\A\\take5.wav"},
    {"two_taken_gives_2", {"take5.wav", "take5#1.wav"}, "T:\\A\\take5.wav", ".wav", false, "T:\\A\\take5#2.wav"},
    {"gap_is_used", {"take5.wav", "take5#2.wav"}, "T:\\A\\take5.wav", ".wav", false, "T:\\A\\take5#1.wav"},
    {"extension_replaced", {"take5.wav"}, "T:\\A\\take5.bwf", ".wav", false, "T:\\A\\take5#1.wav"},
    {"other_extension_not_taken", {"take5.bwf"}, "T:\\A\\take5.wav", ".wav", false, "T:\\A\\take5.wav"},
    {"folder_counts_as_taken", {"take5.wav/"}, "T:\\A\\take5.wav", ".wav", false, "T:\\A\\take5#1.wav"},
    {"dot_in_folder_name", {}, "T:\\A\\v1.2\\reel3", "", false, "T:\\A\\v1.2\\reel31"},
    {"no_extension_starts_at_1", {}, "T:\\A\\reel3.edl", "", false, "T:\\A\\reel31"},
    {"no_extension_then_2", {"reel31/"}, "T:\\A\\reel3", "", false, "T:\\A\\reel32"},
    {"no_extension_then_3", {"reel31", "reel32/"}, "T:\\A\\reel3", "", false, "T:\\A\\reel33"},
    {"short_name_of_31_untouched", {}, "T:\\A\\" + long_stem.substr(0, 27) + ".wav", ".wav", true,
     "T:\\A\\" + long_stem.substr(0, 27) + ".wav"},
    // 28 - 1 digit - 4 = 23 characters, then "#0" and the extension.
    {"short_first_try", {}, "T:\\A\\" + long_stem + ".wav", ".wav", true, "T:\\A\\" + long_stem.substr(0, 23) + "#0.wav"},
    // Later tries: 26 - 1 - 4 = 21 characters.
    {"short_second_try", {long_stem.substr(0, 23) + "#0.wav"}, "T:\\A\\" + long_stem + ".wav", ".wav", true,
     "T:\\A\\" + long_stem.substr(0, 21) + "#1.wav"},
    {"short_two_digits",
     {long_stem.substr(0, 23) + "#0.wav", long_stem.substr(0, 21) + "#1.wav", long_stem.substr(0, 21) + "#2.wav",
      long_stem.substr(0, 21) + "#3.wav", long_stem.substr(0, 21) + "#4.wav", long_stem.substr(0, 21) + "#5.wav",
      long_stem.substr(0, 21) + "#6.wav", long_stem.substr(0, 21) + "#7.wav", long_stem.substr(0, 21) + "#8.wav",
      long_stem.substr(0, 21) + "#9.wav"},
     "T:\\A\\" + long_stem + ".wav", ".wav", true, "T:\\A\\" + long_stem.substr(0, 20) + "#10.wav"},
    // Without an extension the first number is 1: 28 - 1 - 0 = 27 characters.
    {"short_without_extension", {}, "T:\\A\\" + long_stem, "", true, "T:\\A\\" + long_stem.substr(0, 27) + "#1"},
    {"long_name_without_short_mode", {}, "T:\\A\\" + long_stem + ".wav", ".wav", false, "T:\\A\\" + long_stem + ".wav"},
};

// Each case gets its own MediaFolder, so names taken in one case never leak into the next.
TEST(UniqueFileName, GivesTheFirstFreeName) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaFolder m;
        std::filesystem::create_directories(m.dir / "A");
        for (const auto& e : c.existing) {
            // The trailing '/' is cut off before the folder is made, so "reel31/" becomes a folder
            // named reel31.
            if (e.back() == '/') std::filesystem::create_directories(m.dir / "A" / e.substr(0, e.size() - 1));
            else m.put("A\\" + e, "x");
        }
        m.s.options.opt_short_file_names = c.short_names;
        std::string path = c.path;
        unique_file_name(m.s, path, c.extension);
        EXPECT_EQ(path, c.expected);
        // This is a second check beside the expected value: whatever comes back must differ from
        // every name that was set up as taken.
        for (const auto& e : c.existing) EXPECT_NE(path, "T:\\A\\" + e);
    }
}

// The callback reports names that are taken but not yet written. With take5#1.wav on disk, the
// first call gets take5.wav and records it. The second finds take5.wav taken by the callback and
// #1 taken on disk, so it gets #2. The third then gets #3.
TEST(UniqueFileName, NamesTakenByOutputsNotYetOnTheDiskAreSkipped) {
    MediaFolder m;
    std::filesystem::create_directories(m.dir / "A");
    m.put("A\\take5#1.wav", "x");
    std::vector<std::string> taken;
    for (int i = 0; i < 3; ++i) {
        // The path has no extension, and ".wav" is appended to it.
        std::string path = "T:\\A\\take5";
        unique_file_name(m.s, path, ".wav", [&](const std::string& p) {
            return std::find(taken.begin(), taken.end(), p) != taken.end();
        });
        taken.push_back(path);
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"T:\\A\\take5.wav", "T:\\A\\take5#2.wav", "T:\\A\\take5#3.wav"}));
}

// Q:\Nowhere does not exist in the MediaFolder, and the path comes back exactly as given, with no
// number added.
TEST(UniqueFileName, AnOfflinePathIsTakenAsFree) {
    MediaFolder m;
    std::string path = "Q:\\Nowhere\\take5.wav";
    unique_file_name(m.s, path, ".wav");
    EXPECT_EQ(path, "Q:\\Nowhere\\take5.wav");
}

}  // namespace
}  // namespace rw::test
