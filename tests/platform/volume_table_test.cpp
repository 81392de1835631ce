/*
 * Tests the volume table, which maps drive letters of model paths onto host folders. The free
 * functions come first: parsing the letter=folder|label map into entries that carry any problem,
 * spelling file-system names as Windows does, finding a folder's mount type in mount-table text,
 * and normalising host paths. A fixture then builds a table over real folders in a temporary
 * directory and checks the built entries, the report of unusable map entries, lookups by letter,
 * serial or label, and translation both ways between model and host paths.
 */
#include "platform/volume_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

TEST(VolumeMap, ParsesEntriesAndNamesTheBadOnes) {
    // usable means the entry has no problem, and folder and label are compared only then; a letter
    // of 0 means none could be read.
    struct Expect { char letter; const char* folder; const char* label; bool usable; };
    struct Case { const char* name; const char* text; std::vector<Expect> entries; };
    // Entries are split at ';', empty ones dropped and blanks trimmed; the letter is upper-cased
    // and its colon optional, while A, B, a digit or two letters give none. The folder is
    // normalised and must be absolute; an empty folder is usable and unmaps the letter, and a
    // label of '?' is refused.
    const Case cases[] = {
        {"one", "D:=/mnt/projects", {{'D', "/mnt/projects", "", true}}},
        {"blanks_lower_case_label", "  d: = /mnt/p/ | Rec  ", {{'D', "/mnt/p", "Rec", true}}},
        {"two_and_empty_ones", ";E:=/media/rec|Field Rec;; F:=/a/./b/..;", {{'E', "/media/rec", "Field Rec", true},
                                                                             {'F', "/a", "", true}}},
        {"colon_optional", "G=/g", {{'G', "/g", "", true}}},
        {"no_folder_unmaps", "Z:=", {{'Z', "", "", true}}},
        {"letter_A_B", "B:=/b", {{0, "", "", false}}},
        {"no_equals", "D/mnt", {{0, "", "", false}}},
        {"two_letters", "DE:=/x", {{0, "", "", false}}},
        {"digit", "1:=/x", {{0, "", "", false}}},
        {"relative_folder", "D:=mnt/x", {{'D', "", "", false}}},
        {"question_label", "D:=/x|?", {{'D', "/x", "?", false}}},
        {"bad_then_good", "x;H:=/h", {{0, "", "", false}, {'H', "/h", "", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = parse_volume_map(c.text);
        // ASSERT stops the loop below from reading past the shorter list.
        ASSERT_EQ(got.size(), c.entries.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].letter, c.entries[i].letter) << i;
            EXPECT_EQ(got[i].problem.empty(), c.entries[i].usable) << i << ": " << got[i].problem;
            if (c.entries[i].usable) {
                EXPECT_EQ(got[i].folder, c.entries[i].folder) << i;
                EXPECT_EQ(got[i].label, c.entries[i].label) << i;
            }
        }
    }
    // Text of only separators and blanks gives no entries.
    EXPECT_TRUE(parse_volume_map(" ; ;\t").empty());
}

TEST(VolumeMap, FileSystemNamesAreSpelledAsWindowsDoes) {
    struct Case { const char* type; uint64_t clusters; const char* name; };
    // Each type goes through both functions; 65524 vfat clusters give "FAT", which
    // fat_file_system_name turns into FAT-16, and msdos at 2000 clusters ends as FAT-16 too.
    const Case cases[] = {
        {"vfat", 1000000, "FAT-32"},
        {"vfat", 65524, "FAT-16"},  // below 65525 clusters Windows says "FAT"
        {"msdos", 2000, "FAT-16"},
        {"ntfs3", 0, "NTFS"},
        {"exfat", 0, "exFAT"},
        {"ext4", 0, "ext4"},
        {"tmpfs", 0, "tmpfs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(fat_file_system_name(windows_file_system_name(c.type, c.clusters)), c.name);
    }
    // The rule alone: case matters, and only the beginning counts.
    EXPECT_EQ(fat_file_system_name("FAT32"), "FAT-32");
    EXPECT_EQ(fat_file_system_name("FAT12"), "FAT-12");
    // Bare FAT, as windows_file_system_name gives for a small vfat volume, is taken as FAT-16.
    EXPECT_EQ(fat_file_system_name("FAT"), "FAT-16");
    EXPECT_EQ(fat_file_system_name("fat32"), "fat32");
    EXPECT_EQ(fat_file_system_name("vFAT"), "vFAT");
}

TEST(VolumeMap, MountTypeComesFromTheLongestMountPoint) {
    // Lines in the layout of /proc/mounts: device, mount point, type, options; the space in a
    // mount point is written as \040, and /srv is mounted twice.
    const char* mounts =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "/dev/sdb1 /mnt/pro vfat rw 0 0\n"
        "/dev/sdc1 /mnt/projects xfs rw 0 0\n"
        "tmpfs /media/My\\040Disk tmpfs rw 0 0\n"
        "/dev/sdd1 /srv ext4 rw 0 0\n"
        "/dev/sde1 /srv btrfs rw 0 0\n";
    struct Case { const char* folder; const char* type; };
    const Case cases[] = {
        {"/", "ext4"},
        {"/mnt/projects/day1", "xfs"},
        {"/mnt/pro", "vfat"},
        {"/mnt/prox", "ext4"},  // component by component: /mnt/pro does not hold /mnt/prox
        {"/media/My Disk/rec", "tmpfs"},
        {"/srv/audio", "btrfs"},  // the later mount hides the earlier one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The longest mount point holding the folder as whole components gives the type; an empty
        // table gives an empty type.
        EXPECT_EQ(mount_type_for(mounts, c.folder), c.type);
    }
    EXPECT_EQ(mount_type_for("", "/x"), "");
}

TEST(VolumeMap, NormalisesHostPathsLexically) {
    struct Case { const char* in; const char* out; };
    // Dots and doubled slashes are resolved without looking at the disk, and .. never climbs above
    // the root.
    const Case cases[] = {
        {"/", "/"}, {"/a/./b/../c/", "/a/c"}, {"//a//b", "/a/b"}, {"/..", "/"}, {"/a/../..", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(normalize_host_path(c.in), c.out);
    }
    // A relative or empty path has no normal form and gives nullopt.
    EXPECT_EQ(normalize_host_path("a/b"), std::nullopt);
    EXPECT_EQ(normalize_host_path(""), std::nullopt);
}

// A table over folders of a fresh temporary folder: <tmp>/pro, <tmp>/pro/deep, <tmp>/projects.
class VolumeTableTest : public ::testing::Test {
protected:
    // Creates pro/deep, projects and rec under the temporary folder and keeps its path in root for
    // folder().
    void SetUp() override {
        for (const char* sub : {"pro/deep", "projects", "rec"}) fs::create_directories(tmp.path() / sub);
        root = tmp.path().string();
    }
    // Joins with '/', so folder("pro") is <root>/pro; the folder need not exist.
    std::string folder(const std::string& sub) const { return root + "/" + sub; }

    test::TempDir tmp;
    std::string root;
    // Constructed with the fixture, before SetUp, so each test starts from an unbuilt table.
    VolumeTable table;
};

TEST_F(VolumeTableTest, StartsWithEveryLetterUnmapped) {
    // Unbuilt, every entry shows "?" for letter and label with empty serial and file system, and
    // not even Z maps to a host path.
    for (const auto& e : table.entries()) {
        EXPECT_EQ(e.letter, "?");
        EXPECT_EQ(e.label, "?");
        EXPECT_EQ(e.serial, "");
        EXPECT_EQ(e.file_system, "");
    }
    EXPECT_EQ(table.to_host("Z:\\etc"), std::nullopt);
}

TEST_F(VolumeTableTest, BuildsMappedEntriesAndReportsTheOthers) {
    // The map gives D twice, a missing folder for F, the refused letter B, a trailing slash for G
    // and a lower-case e with a label.
    const std::string report = table.build_volume_table(
        "D:=" + folder("pro") + ";e:=" + folder("rec") + "|Field Rec;F:=" + folder("missing") +
        ";B:=/x;G:=" + folder("projects") + "/;D:=" + folder("projects"));

    // entries() is indexed from C, so 'D' - 'C' is 1 and 'Z' - 'C' is 23; D keeps its first
    // folder, and a label not given comes from the folder's last name.
    const VolumeEntry& d = table.entries()['D' - 'C'];
    EXPECT_EQ(d.letter, "D");
    EXPECT_EQ(d.label, "pro");
    EXPECT_EQ(d.host_folder, folder("pro"));
    const VolumeEntry& e = table.entries()['E' - 'C'];
    EXPECT_EQ(e.letter, "E");
    EXPECT_EQ(e.label, "Field Rec");
    EXPECT_EQ(table.entries()['G' - 'C'].label, "projects");
    EXPECT_EQ(table.entries()['F' - 'C'].letter, "?");  // folder missing
    EXPECT_EQ(table.entries()['H' - 'C'].letter, "?");  // not in the map

    // When the map does not name Z, it maps to the host root with the label root.
    const VolumeEntry& z = table.entries()['Z' - 'C'];
    EXPECT_EQ(z.letter, "Z");
    EXPECT_EQ(z.label, "root");
    EXPECT_EQ(z.host_folder, "/");

    // One report line per refused entry: the missing folder, B quoted as given and the second D,
    // with no newline after the last.
    EXPECT_NE(report.find("missing\": the folder does not exist"), std::string::npos) << report;
    EXPECT_NE(report.find("\"B:=/x\""), std::string::npos) << report;
    EXPECT_NE(report.find("given twice"), std::string::npos) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;  // three lines

    // Every mapped letter: eight upper-case hex digits, one serial per letter, a file system.
    std::set<std::string> serials;
    for (const auto& entry : table.entries()) {
        if (entry.letter == "?") continue;
        SCOPED_TRACE(entry.letter);
        ASSERT_EQ(entry.serial.size(), 8u);
        EXPECT_EQ(entry.serial.find_first_not_of("0123456789ABCDEF"), std::string::npos) << entry.serial;
        // A serial of all zeros is not accepted and no two letters share one; D, E, G and Z make
        // the four.
        EXPECT_NE(entry.serial, "00000000");
        EXPECT_TRUE(serials.insert(entry.serial).second) << entry.serial;
        EXPECT_FALSE(entry.file_system.empty());
    }
    EXPECT_EQ(serials.size(), 4u);

    // The same map gives the same serials on the next start.
    VolumeTable again;
    again.build_volume_table("D:=" + folder("pro") + ";e:=" + folder("rec") + "|Field Rec");
    EXPECT_EQ(again.entries()['D' - 'C'].serial, d.serial);
    EXPECT_EQ(again.entries()['E' - 'C'].serial, e.serial);
}

TEST_F(VolumeTableTest, TheMapDecidesAboutZ) {
    // Naming Z in the map replaces the root with that folder, and an empty folder leaves Z
    // unmapped.
    EXPECT_EQ(table.build_volume_table("Z:=" + folder("rec")), "");
    EXPECT_EQ(table.entries()['Z' - 'C'].host_folder, folder("rec"));

    EXPECT_EQ(table.build_volume_table("Z:="), "");
    EXPECT_FALSE(table.is_mapped('Z'));

    // A Z entry that cannot be used is reported; the root does not come back behind its back.
    EXPECT_NE(table.build_volume_table("Z:=relative"), "");
    EXPECT_FALSE(table.is_mapped('Z'));

    // An empty map, which says nothing of Z, maps it to the root again.
    EXPECT_EQ(table.build_volume_table(""), "");
    EXPECT_EQ(table.entries()['Z' - 'C'].host_folder, "/");
}

TEST_F(VolumeTableTest, LabelsComeFromUtf8OrWindows1252Maps) {
    // The settings file keeps Windows-1252; the command line gives UTF-8.
    for (const std::string label : {"Caf\xC3\xA9", "Caf\xE9"}) {
        // UTF-8 and Windows-1252 spellings of the label both end as the same UTF-8 label.
        table.build_volume_table("D:=" + folder("pro") + "|" + label);
        EXPECT_EQ(table.entries()['D' - 'C'].label, "Caf\xC3\xA9");
    }
    // A Japanese label is a label like any other.
    table.build_volume_table("D:=" + folder("pro") + "|\xE6\x97\xA5");
    EXPECT_EQ(table.entries()['D' - 'C'].label, "\xE6\x97\xA5");

    // A backslash would split the label in a model path.
    const std::string report = table.build_volume_table("D:=" + folder("pro") + "|a\\b");
    // A label with a backslash is replaced by DRIVE_ and the letter, and the report says why.
    EXPECT_EQ(table.entries()['D' - 'C'].label, "DRIVE_D");
    EXPECT_NE(report.find("cannot hold a backslash"), std::string::npos) << report;
}

TEST_F(VolumeTableTest, LooksVolumesUpByLetterSerialOrLabel) {
    table.build_volume_table("D:=" + folder("pro") + "|Dialog;E:=" + folder("rec") + "|Field Rec;Z:=");
    const VolumeEntry& d = table.entries()['D' - 'C'];
    const VolumeEntry& e = table.entries()['E' - 'C'];
    // A lower-case copy of E's serial, to show serials match without regard to case.
    std::string lower_serial = e.serial;
    for (auto& ch : lower_serial) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    struct Case {
        const char* name;
        std::string drive, serial, label;                       // in
        std::string want_drive, want_serial, want_fs, want_label;  // out
    };
    // A letter wins over serial and label and comes back as given; a letter with no volume, or
    // outside the table, clears the rest. Without a letter, a serial or label found in the table
    // gives the letter with a colon and fills the rest; an unknown serial keeps only the serial,
    // an unknown label only the label, and the drive becomes "?:".
    const Case cases[] = {
        {"letter", "D", "", "", "D", d.serial, d.file_system, "Dialog"},
        {"letter_lower_with_colon", "e:", "x", "y", "e:", e.serial, e.file_system, "Field Rec"},
        {"letter_without_volume", "Q", "1234ABCD", "x", "Q", "", "", ""},
        {"letter_outside_table", "A", "", "", "A", "", "", ""},
        {"serial_any_case", "", lower_serial, "", "E:", e.serial, e.file_system, "Field Rec"},
        {"label_any_case", "", "", "dialog", "D:", d.serial, d.file_system, "Dialog"},
        {"serial_unknown", "", "0BADF00D", "Dialog", "?:", "0BADF00D", "", ""},
        {"label_unknown", "", "", "Nowhere", "?:", "", "", "Nowhere"},
        {"nothing_given", "", "", "", "?:", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // file_system starts as "stale" so every case shows lookup_volume writes it, even when the
        // result is empty.
        std::string drive = c.drive, serial = c.serial, file_system = "stale", label = c.label;
        table.lookup_volume(drive, serial, file_system, label);
        EXPECT_EQ(drive, c.want_drive);
        EXPECT_EQ(serial, c.want_serial);
        EXPECT_EQ(file_system, c.want_fs);
        EXPECT_EQ(label, c.want_label);
    }
}

TEST_F(VolumeTableTest, MapsModelPathsToHostPaths) {
    table.build_volume_table("D:=" + folder("pro") + ";E:=" + folder("rec"));
    struct Case { const char* name; const char* model; std::optional<std::string> host; };
    // Letters match in either case with either separator, dots and doubled separators are
    // resolved, and a drive alone or its root gives the mapped folder. A .. above the mapped
    // folder, an offline, unmapped or outside letter, and any path without a drive letter followed
    // by a separator give nullopt.
    const Case cases[] = {
        {"plain", "D:\\a\\b.wav", folder("pro") + "/a/b.wav"},
        {"lower_case_letter", "d:\\a\\b.wav", folder("pro") + "/a/b.wav"},
        {"forward_slashes", "E:/x/y.wav", folder("rec") + "/x/y.wav"},
        {"drive_root", "D:\\", folder("pro")},
        {"drive_alone", "D:", folder("pro")},
        {"doubled_and_dot", "D:\\a\\\\.\\b.wav", folder("pro") + "/a/b.wav"},
        {"dotdot_inside", "D:\\a\\..\\b.wav", folder("pro") + "/b.wav"},
        {"accented_name", "D:\\Caf\xC3\xA9 \xE2\x82\xAC.wav", folder("pro") + "/Caf\xC3\xA9 \xE2\x82\xAC.wav"},
        {"japanese_folder", "D:\\\xE6\x97\xA5\xE6\x9C\xAC\\reel.edl", folder("pro") + "/\xE6\x97\xA5\xE6\x9C\xAC/reel.edl"},
        {"root_letter", "Z:\\etc\\hosts", std::string("/etc/hosts")},
        {"dotdot_escapes", "D:\\..\\rec\\x.wav", std::nullopt},
        {"dotdot_escapes_deeper", "D:\\a\\..\\..\\x.wav", std::nullopt},
        {"offline_drive", "?:\\x.wav", std::nullopt},
        {"unmapped_letter", "Q:\\x.wav", std::nullopt},
        {"outside_table", "A:\\x.wav", std::nullopt},
        {"bare_name", "x.wav", std::nullopt},
        {"unc", "\\\\server\\share\\x.wav", std::nullopt},
        {"drive_relative", "D:x.wav", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.to_host(c.model), c.host);
    }
}

TEST_F(VolumeTableTest, MapsHostPathsToTheDeepestFolder) {
    // F maps through a symbolic link to projects, so host paths under either must come back as F.
    fs::create_directory_symlink(folder("projects"), folder("link"));
    table.build_volume_table("D:=" + folder("pro") + ";E:=" + folder("pro/deep") + ";F:=" + folder("link"));

    // The temporary folder's own path, as the root letter sees it.
    std::string z_root = "Z:";
    // The Z form of root, each '/' swapped for a backslash, for paths no mapped folder holds.
    for (char c : root) z_root += c == '/' ? '\\' : c;

    struct Case { const char* name; std::string host; std::optional<std::string> model; };
    // After lexical normalising, the deepest mapped folder holding the path as whole components
    // wins, and a path outside all of them falls back to Z; names must be UTF-8 without a
    // backslash and the path absolute.
    const Case cases[] = {
        {"in_d", folder("pro/a.wav"), "D:\\a.wav"},
        {"deeper_folder_wins", folder("pro/deep/x/y.wav"), "E:\\x\\y.wav"},
        {"folder_itself", folder("pro"), "D:\\"},
        {"prefix_is_not_a_component", folder("prox/a.wav"), z_root + "\\prox\\a.wav"},
        {"lexical_dots", folder("pro/./a/../b.wav"), "D:\\b.wav"},
        {"dots_leave_the_folder", folder("pro/deep/../../rec/r.wav"), z_root + "\\rec\\r.wav"},
        {"through_the_link", folder("link/t.wav"), "F:\\t.wav"},
        {"through_the_real_folder", folder("projects/t.wav"), "F:\\t.wav"},
        {"utf8_name", folder("pro/Caf\xC3\xA9.wav"), "D:\\Caf\xC3\xA9.wav"},
        {"not_in_code_page", folder("pro/\xE6\x97\xA5.wav"), "D:\\\xE6\x97\xA5.wav"},
        {"not_utf8", folder("pro/caf\xE9.wav"), std::nullopt},
        {"backslash_in_name", folder("pro/a\\b.wav"), std::nullopt},
        {"relative", "pro/a.wav", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.to_model(c.host), c.model);
    }

    table.build_volume_table("D:=" + folder("pro") + ";Z:=");
    // With Z unmapped, a host path outside every mapped folder has no model form.
    EXPECT_EQ(table.to_model(folder("rec/x.wav")), std::nullopt);
}

TEST_F(VolumeTableTest, PathsSurviveTheWayThereAndBack) {
    table.build_volume_table("D:=" + folder("pro") + ";E:=" + folder("pro/deep"));
    // Each path must come back unchanged; E:\x.wav stays on E because its folder is the deeper
    // one.
    for (const char* model : {"D:\\Day 1\\Caf\xC3\xA9 take\xE2\x80\x93" "5.wav", "D:\\\xE6\x97\xA5\\x.wav", "E:\\x.wav", "D:\\"}) {
        SCOPED_TRACE(model);
        const auto host = table.to_host(model);
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(table.to_model(*host), model);
    }
}

}  // namespace
}  // namespace rw
