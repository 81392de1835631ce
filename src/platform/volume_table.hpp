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
#include <optional>
#include <string>

namespace rw {

struct VolumeEntry {
    std::string letter;       // "D", or "?" for a letter without a volume
    std::string label;        // "?" for a letter without a volume
    std::string serial;       // eight upper-case hexadecimal digits; empty for "?"
    std::string file_system;  // "ext4", "FAT-32" ...; empty for "?"
    std::string host_folder;  // the host folder behind the letter; empty for "?"
};

class VolumeTable {
public:
    // All 24 entries are "?" until build_volume_table runs.
    VolumeTable();

    // Fills the table from a volume map text. Entries that name a missing folder stay "?".
    // Returns a text that names every map entry that could not be used (empty when all were).
    std::string build_volume_table(const std::string& volume_map);

    // Given a drive letter: its serial, file system and label (three empty texts when the letter
    // has no entry). Given no drive but a serial: the drive ("D:") of the entry with that serial,
    // with file system and label; given only a label: found by label the same way. A serial or
    // label in no entry gives the drive "?:" and empty texts.
    void lookup_volume(std::string& drive, std::string& serial, std::string& file_system, std::string& label) const;

    // "D:\a\b.wav" -> host path under D's folder (UTF-8). Unmapped letters, "?:\..." and bare
    // names have no host path.
    std::optional<std::string> to_host(const std::string& model_path) const;
    // Host path (UTF-8) -> model path of the mapped folder with the longest matching prefix;
    // nullopt when no folder holds it or Windows-1252 cannot hold its name.
    std::optional<std::string> to_model(const std::string& host_path) const;

    const std::array<VolumeEntry, 24>& entries() const { return entries_; }

private:
    std::array<VolumeEntry, 24> entries_;
};

}  // namespace rw
