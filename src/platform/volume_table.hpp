#pragma once
// The table of mounted volumes (drive letters C to Z) and the mapping of the model's
// Windows-form paths ("D:\Audio\take5.wav") onto folders of the host file system.
//
// The table is built from the settings value `volume_map` ("D:=/mnt/projects;E:=/media/rec|Rec")
// plus the default "Z:=/" (the root of the host, as Wine does). Each mapped letter gets a label
// (the last component of its folder, or the one given after '|'), an eight-digit serial (from the
// file-system id of its folder) and the file-system name (from the mount table). Unmapped letters
// hold "?" entries.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct VolumeEntry {
    std::string letter;       // "D", or "?" for a letter without a volume
    std::string label;        // "?" for a letter without a volume
    std::string serial;       // eight upper-case hexadecimal digits; empty for "?"
    std::string file_system;  // "ext4", "FAT-32" ...; empty for "?"
    std::string host_folder;  // the host folder behind the letter (UTF-8); empty for "?"
};

class VolumeTable {
public:
    // All 24 entries are "?" until build_volume_table runs.
    VolumeTable();

    // Fills the table from a volume map text. Entries that name a missing folder stay "?".
    // Returns a text that names every map entry that could not be used (empty when all were),
    // one line each, as model text.
    //
    // The map is read as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise, so a value
    // typed on the command line and one kept in the settings file both work. "X:=" with no folder
    // leaves X unmapped; "Z:=" is the way to keep the host's root out of the table.
    std::string build_volume_table(const std::string& volume_map);

    // Given a drive letter: its serial, file system and label (three empty texts when the letter
    // has no entry). Given no drive but a serial: the drive ("D:") of the entry with that serial,
    // with file system and label; given only a label: found by label the same way. A serial or
    // label in no entry gives the drive "?:" and empty texts; the serial or label searched for
    // stays as it was given.
    void lookup_volume(std::string& drive, std::string& serial, std::string& file_system, std::string& label) const;

    // "D:\a\b.wav" -> host path under D's folder (UTF-8). Unmapped letters, "?:\..." and bare
    // names have no host path.
    std::optional<std::string> to_host(const std::string& model_path) const;
    // Host path (UTF-8) -> model path of the mapped folder with the longest matching prefix;
    // nullopt when no folder holds it or a name in it is not valid UTF-8 (or holds a backslash).
    std::optional<std::string> to_model(const std::string& host_path) const;
    // A model path as the user is shown it: the host path behind it ("/media/rec/boom.wav") as
    // model text, or the model path itself when it has none ("?:\boom.wav", an unmapped letter).
    std::string shown(const std::string& model_path) const;

    const std::array<VolumeEntry, 24>& entries() const { return entries_; }
    // The entry of a drive letter C to Z (either case); nullptr for other letters.
    const VolumeEntry* entry(char letter) const;
    // True when the letter has a host folder.
    bool is_mapped(char letter) const;

private:
    std::array<VolumeEntry, 24> entries_;
    // The folder with symbolic links resolved, so that a host path reached through the real
    // folder maps as well as one through the name given in the map.
    std::array<std::string, 24> resolved_folders_;
};

// One entry of a volume map text, as written ("E:=/media/rec|Rec").
struct VolumeMapEntry {
    std::string text;    // the entry without surrounding blanks, for messages
    char letter = 0;     // 'C'..'Z' (upper case); 0 when the entry names no letter C to Z
    std::string folder;  // host folder, lexically normalised; empty: the letter is left unmapped
    std::string label;   // the text after '|', empty when none was given
    std::string problem; // why the entry cannot be used; empty when it can
};

// Splits a volume map (UTF-8) into its entries; blanks around entries and their parts are
// ignored, and so are empty entries. Nothing here looks at the disk.
std::vector<VolumeMapEntry> parse_volume_map(std::string_view text);

// Windows' spelling of a file-system name: a name beginning with "FAT" gets a "-" after those
// three letters ("FAT32" -> "FAT-32"), and a bare "FAT-" becomes "FAT-16".
std::string fat_file_system_name(std::string name);

// The name Windows would report for a Linux file-system type: "vfat" and "msdos" are "FAT32" or
// "FAT" by their cluster count, "ntfs"/"ntfs3" "NTFS", "exfat" "exFAT", "iso9660" "CDFS",
// "udf" "UDF"; any other type keeps its Linux name.
std::string windows_file_system_name(std::string_view mount_type, uint64_t clusters);

// The type of the mount that holds `folder` (absolute, symbolic links resolved), from a mount
// table in the form of /proc/self/mounts: the entry with the longest mount point that is a
// prefix of the folder, component by component; empty when there is none.
std::string mount_type_for(std::string_view mounts_text, std::string_view folder);

// An absolute host path with "." and ".." components and doubled or trailing '/' removed
// ("/a/./b/../c/" -> "/a/c"); nullopt for a relative path. Text only, no look at the disk.
std::optional<std::string> normalize_host_path(std::string_view path);

}  // namespace rw
