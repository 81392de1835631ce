/*
 * Builds the drive-letter table from a volume map and translates paths between the model's Windows
 * form and the host. build_volume_table parses the map with parse_volume_map, adds the default Z
 * entry, then checks each usable entry on disk with stat and statvfs. It gives each mapped letter
 * a label, a serial kept unique within the table, and a file-system name read from
 * /proc/self/mounts through mount_type_for. It fills entries_ and resolved_folders_ by letter
 * index, and to_host, to_model, shown and lookup_volume only read those two arrays, so they
 * reflect the last build. The helpers in the unnamed namespace work on text only, apart from the
 * mount-table read and the folder serial.
 */
#include "platform/volume_table.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/codepage.hpp"
#include "platform/model_text.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// Letters are stored at index letter - 'C', so the 24 entries run from C (0) to Z (23).
constexpr char first_letter = 'C';
constexpr char last_letter = 'Z';
// The label of a letter mapped onto the host's root, which has no last component to name it.
constexpr const char* root_label = "root";

// Maps a drive letter of either case to its index: 'd' and 'D' both give 1, while A, B or any
// non-letter give -1, which callers take as no entry.
int letter_index(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < first_letter || letter > last_letter) return -1;
    return letter - first_letter;
}

// The entry of a letter without a volume: letter and label "?", serial, file system and host
// folder empty, which is what is_mapped and the lookups test for.
VolumeEntry unmapped_entry() { return VolumeEntry{"?", "?", "", "", ""}; }

// Line ends count as blanks, so a map carried over with CR LF line ends still trims to its
// entries.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Differing lengths end the compare at once; only ASCII letters fold, so every other byte must
// match exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

// Components of a normalised absolute host path; "/" has none.
std::vector<std::string_view> host_components(std::string_view path) {
    // Runs of '/' separate components and are skipped, so "//a///b/" gives {"a", "b"}; the views
    // point into `path`, which must outlive the result.
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        size_t j = i;
        while (j < path.size() && path[j] != '/') ++j;
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j;
    }
    return parts;
}

// Number of components of `folder` when it is a prefix of `path` component by component,
// else -1. Both are normalised absolute paths.
int prefix_components(std::string_view folder, std::string_view path) {
    // Comparing whole components keeps "/mnt/rec" from being a prefix of "/mnt/recordings"; "/"
    // has no components and so is a prefix of every path at depth 0.
    const auto f = host_components(folder);
    const auto p = host_components(path);
    if (f.size() > p.size()) return -1;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] != p[i]) return -1;
    return static_cast<int>(f.size());
}

// /proc/self/mounts writes blanks, tabs, newlines and backslashes in mount points as octal
// escapes ("/media/My\040Disk").
std::string unescape_mount_point(std::string_view s) {
    // Each backslash followed by three octal digits becomes one byte: "\040" gives 0*64 + 4*8 + 0
    // = 32, a blank, so "/media/My\040Disk" reads as "/media/My Disk". A backslash without three
    // octal digits after it is copied as it stands.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string_view digits = s.substr(i + 1, 3);
            bool octal = digits.size() == 3;
            for (char d : digits) octal = octal && d >= '0' && d <= '7';
            if (octal) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The 32-bit FNV-1a hash of `n` bytes; the `hash` argument lets a call continue from an earlier
// result, which the serial loop in build_volume_table uses to mix a folder into a serial.
uint32_t fnv1a(const void* data, size_t n, uint32_t hash = 2166136261u) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

// Eight upper-case hexadecimal digits with leading zeros, the form of VolumeEntry::serial; the
// buffer holds the eight digits and the terminator.
std::string hex8(uint32_t value) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", value);
    return buf;
}

// The volume map as UTF-8: kept as it is when it is UTF-8 already, else read as Windows-1252.
std::string map_as_utf8(const std::string& text) {
    // Text that utf8_to_cp1252 accepts is kept unchanged. Otherwise the scan below checks only
    // that each lead byte announces a length of one to four and that the announced continuation
    // bytes follow; text that fails is converted from Windows-1252.
    if (utf8_to_cp1252(text)) return text;
    // Valid UTF-8 with characters beyond the code page is still UTF-8.
    bool valid = true;
    for (size_t i = 0; i < text.size() && valid;) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four; any other lead byte, such as a lone continuation byte, gives 0 and
        // fails the scan.
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > text.size()) { valid = false; break; }
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) valid = false;
        i += len;
    }
    return valid ? text : cp1252_to_utf8(text);
}

std::string read_mount_table() {
    // Read whole in binary; when the file cannot be opened the text is empty, mount_type_for then
    // finds no mount and the file-system name comes out empty.
    std::ifstream in("/proc/self/mounts", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The volume serial of a folder: its file-system id folded to 32 bits; when the file system
// gives none, a hash of the device number, which is stable for as long as the disk is attached.
uint32_t folder_serial(const struct statvfs& vfs, const struct stat& st) {
    // The 64-bit id is folded by XOR of its halves, so an id of 0x0000000100000002 gives 1 ^ 2 =
    // 3. The result is never zero: a zero fold falls back to the device-number hash, and a zero
    // hash becomes 1.
    const uint64_t fsid = vfs.f_fsid;
    uint32_t serial = static_cast<uint32_t>(fsid) ^ static_cast<uint32_t>(fsid >> 32);
    if (serial == 0) {
        const uint64_t dev = st.st_dev;
        serial = fnv1a(&dev, sizeof dev);
    }
    return serial == 0 ? 1 : serial;
}

}  // namespace

// Purely lexical, with no look at symbolic links; "//x/../../y" gives "/y", as the second ".."
// finds nothing left to remove.
std::optional<std::string> normalize_host_path(std::string_view path) {
    // Only the first character decides whether the path is absolute; an empty path counts as
    // relative.
    if (path.empty() || path.front() != '/') return std::nullopt;
    std::vector<std::string_view> parts;
    for (auto part : host_components(path)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();  // "/.." is "/", as the kernel has it
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return std::string("/");
    std::string out;
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

std::vector<VolumeMapEntry> parse_volume_map(std::string_view text) {
    std::vector<VolumeMapEntry> entries;
    size_t start = 0;
    // The loop runs while start <= size so that the piece after the last ';' is read; start = end
    // + 1 then passes the size and ends it. Empty pieces, as in "D:=/a;;E:=/b" or after a trailing
    // ';', are skipped.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = trim(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) continue;

        VolumeMapEntry entry;
        entry.text = std::string(item);
        // Every entry is pushed, usable or not, so that build_volume_table can report each refused
        // one by its text; a non-empty problem is what marks it as refused.
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            entry.problem = "not of the form \"D:=/folder\"";
            entries.push_back(std::move(entry));
            continue;
        }
        std::string_view drive = trim(item.substr(0, eq));
        // The drive may be written "D" or "D:", in either case; "DE" or "1" is malformed, while
        // "A" and "B" are letters but outside the table and get their own message.
        if (!drive.empty() && drive.back() == ':') drive.remove_suffix(1);
        if (drive.size() != 1 || !((drive[0] >= 'A' && drive[0] <= 'Z') || (drive[0] >= 'a' && drive[0] <= 'z'))) {
            entry.problem = "not of the form \"D:=/folder\"";
            entries.push_back(std::move(entry));
            continue;
        }
        if (letter_index(drive[0]) < 0) {
            entry.problem = "only the drive letters C to Z can be mapped";
            entries.push_back(std::move(entry));
            continue;
        }
        entry.letter = ascii_upper(drive[0]);

        std::string_view folder = item.substr(eq + 1);
        // The label starts after the first '|', so a folder containing '|' cannot be written;
        // "E:=/media/rec|Rec" gives folder "/media/rec" and label "Rec".
        const size_t bar = folder.find('|');
        if (bar != std::string_view::npos) {
            entry.label = std::string(trim(folder.substr(bar + 1)));
            folder = folder.substr(0, bar);
        }
        folder = trim(folder);
        // An empty folder returns before the label check, so "X:=|Lbl" is accepted; its label is
        // never used, since the letter stays unmapped.
        if (folder.empty()) {
            // "X:=" keeps the letter unmapped.
            entries.push_back(std::move(entry));
            continue;
        }
        // A relative folder keeps the letter and label but leaves folder empty; the problem text
        // makes build_volume_table refuse the entry instead of treating it as unmapped.
        if (auto normal = normalize_host_path(folder)) {
            entry.folder = *normal;
        } else {
            entry.problem = "the folder is not an absolute path";
        }
        // Checked last, so a "?" label is refused even with a good folder, because "?" marks
        // unmapped entries in VolumeEntry.
        if (entry.label == "?") entry.problem = "\"?\" is the label of a letter without a volume";
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string fat_file_system_name(std::string name) {
    // A name shorter than three characters compares unequal and comes back as it was given; an
    // empty name stays empty.
    if (name.compare(0, 3, "FAT") == 0) name.insert(3, "-");
    if (name == "FAT-") name = "FAT-16";
    return name;
}

std::string windows_file_system_name(std::string_view mount_type, uint64_t clusters) {
    // Windows calls FAT12 and FAT16 "FAT"; FAT32 begins at 65525 clusters.
    if (mount_type == "vfat" || mount_type == "msdos") return clusters >= 65525 ? "FAT32" : "FAT";
    if (mount_type == "ntfs" || mount_type == "ntfs3") return "NTFS";
    if (mount_type == "exfat") return "exFAT";
    if (mount_type == "iso9660") return "CDFS";
    if (mount_type == "udf") return "UDF";
    return std::string(mount_type);
}

std::string mount_type_for(std::string_view mounts_text, std::string_view folder) {
    std::string best_type;
    int best = -1;
    size_t start = 0;
    // The table is split on '\n'; only the first three blank-separated fields of a line are
    // collected, and lines with fewer are skipped.
    while (start < mounts_text.size()) {
        size_t end = mounts_text.find('\n', start);
        if (end == std::string_view::npos) end = mounts_text.size();
        const std::string_view line = mounts_text.substr(start, end - start);
        start = end + 1;
        // device mount-point type options dump pass
        std::vector<std::string_view> fields;
        size_t i = 0;
        while (i < line.size() && fields.size() < 3) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
            if (j > i) fields.push_back(line.substr(i, j - i));
            i = j;
        }
        if (fields.size() < 3) continue;
        // Mount points are unescaped and normalised before the compare so that they have the same
        // form as `folder`.
        const auto mount_point = normalize_host_path(unescape_mount_point(fields[1]));
        if (!mount_point) continue;
        const int n = prefix_components(*mount_point, folder);
        // A later mount on the same point hides the earlier one.
        if (n >= 0 && n >= best) {
            best = n;
            best_type = std::string(fields[2]);
        }
    }
    return best_type;
}

VolumeTable::VolumeTable() { entries_.fill(unmapped_entry()); }

const VolumeEntry* VolumeTable::entry(char letter) const {
    const int i = letter_index(letter);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)];
}

bool VolumeTable::is_mapped(char letter) const {
    const VolumeEntry* e = entry(letter);
    return e && !e->host_folder.empty();
}

std::string VolumeTable::build_volume_table(const std::string& volume_map) {
    // Both arrays are reset first, so a letter mapped by an earlier call and absent from this map
    // becomes "?" again.
    entries_.fill(unmapped_entry());
    resolved_folders_.fill({});

    std::vector<VolumeMapEntry> map = parse_volume_map(map_as_utf8(volume_map));
    // Any entry that carries the letter Z keeps the default "Z:=/" out, including "Z:=" and an
    // entry refused for a relative folder.
    bool names_z = false;
    for (const auto& e : map) names_z = names_z || e.letter == 'Z';
    if (!names_z) map.push_back(VolumeMapEntry{"Z:=/", 'Z', "/", "", ""});

    const std::string mounts = read_mount_table();
    // One flag per letter index: the first entry for a letter claims it even when its folder then
    // fails the checks below, and every later entry for that letter is refused as given twice.
    std::array<bool, 24> given{};
    std::string report;
    // Collects one line per refused entry, joined by '\n' with none at the end; each line is the
    // entry's text in quotes plus the reason, passed through host_text_for_display.
    auto refuse = [&report](const VolumeMapEntry& e, const std::string& why) {
        if (!report.empty()) report += '\n';
        report += host_text_for_display("\"" + e.text + "\": " + why);
    };

    for (const auto& e : map) {
        if (!e.problem.empty()) {
            refuse(e, e.problem);
            continue;
        }
        // Only entries without a problem get here, and those always carry a letter C to Z, so the
        // index is 0 to 23.
        const auto index = static_cast<size_t>(letter_index(e.letter));
        if (given[index]) {
            refuse(e, std::string("drive ") + e.letter + ": is given twice; the first is kept");
            continue;
        }
        given[index] = true;
        // "X:=" claims the letter and leaves its "?" entry as it is.
        if (e.folder.empty()) continue;

        struct stat st {};
        struct statvfs vfs {};
        // stat follows symbolic links, so a link to a folder passes the S_ISDIR test; statvfs then
        // supplies the file-system id and the block count used below.
        if (::stat(e.folder.c_str(), &st) != 0) {
            refuse(e, "the folder does not exist");
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            refuse(e, "not a folder");
            continue;
        }
        if (::statvfs(e.folder.c_str(), &vfs) != 0) {
            refuse(e, "the folder's volume cannot be read");
            continue;
        }

        // Without a given label the folder's last component names the volume: "/mnt/projects"
        // gives "projects", and "/" gives root_label.
        std::string label = e.label;
        if (label.empty()) {
            const auto parts = host_components(e.folder);
            label = parts.empty() ? std::string(root_label) : std::string(parts.back());
        }
        auto model_label = host_name_to_model(label);
        // A label that host_name_to_model rejects still leaves the letter mapped, named "DRIVE_"
        // plus the letter, such as "DRIVE_E"; the report gets a line for it.
        if (!model_label) {
            const std::string fallback = std::string("DRIVE_") + e.letter;
            refuse(e, "a label cannot hold a backslash; \"" + fallback + "\" is used");
            model_label = fallback;
        }

        // Two letters on one file system would share a serial, and a list that names its
        // volume by serial would then come back on the wrong letter; the later letter gets the
        // serial mixed with its folder instead.
        uint32_t serial = folder_serial(vfs, st);
        // taken looks at all 24 entries, among them those filled earlier in this call; unmapped
        // entries have an empty serial, which hex8 never produces.
        auto taken = [this](const std::string& text) {
            for (const auto& other : entries_)
                if (other.serial == text) return true;
            return false;
        };
        // Each round hashes the folder's bytes seeded with the current serial until the
        // eight-digit text is free; zero is skipped as in folder_serial.
        while (taken(hex8(serial))) {
            serial = fnv1a(e.folder.data(), e.folder.size(), serial);
            if (serial == 0) serial = 1;
        }

        // realpath allocates its result, which is freed right after; when it fails the folder as
        // written is used. The resolved folder is what the mount table is searched with, and it is
        // kept for to_model.
        char* real = ::realpath(e.folder.c_str(), nullptr);
        std::string resolved = real ? std::string(real) : e.folder;
        std::free(real);

        VolumeEntry& out = entries_[index];
        out.letter = std::string(1, e.letter);
        out.label = *model_label;
        out.serial = hex8(serial);
        // f_blocks serves as the cluster count that decides between "FAT" and "FAT32"; the result
        // then takes the Windows spelling, such as "FAT-32".
        out.file_system = fat_file_system_name(
            windows_file_system_name(mount_type_for(mounts, resolved), static_cast<uint64_t>(vfs.f_blocks)));
        // host_folder keeps the lexically normalised folder from the map, not the resolved one, so
        // to_host builds paths under the name the user gave.
        out.host_folder = e.folder;
        resolved_folders_[index] = std::move(resolved);
    }
    return report;
}

void VolumeTable::lookup_volume(std::string& drive, std::string& serial, std::string& file_system,
                                std::string& label) const {
    // A non-empty drive takes precedence over serial and label; only its first character is
    // compared, so "d", "D:" and "D:\Audio" all find D.
    if (!drive.empty()) {
        // By letter; the letter is the drive text's first character ("D", "d:", "D:\...").
        for (const auto& e : entries_) {
            if (equal_ignoring_case(e.letter, drive.substr(0, 1))) {
                serial = e.serial;
                file_system = e.file_system;
                label = e.label;
                return;
            }
        }
        // No entry for the letter: the three outputs are emptied and drive is left unchanged.
        serial.clear();
        file_system.clear();
        label.clear();
        return;
    }

    // A serial takes precedence over a label when both are given; entries marked "?" are skipped,
    // so no unmapped letter is found by its "?" label.
    const bool by_serial = !serial.empty();
    if (by_serial || !label.empty()) {
        for (const auto& e : entries_) {
            if (e.letter == "?") continue;
            if (by_serial ? equal_ignoring_case(e.serial, serial) : equal_ignoring_case(e.label, label)) {
                drive = e.letter + ":";
                serial = e.serial;
                file_system = e.file_system;
                label = e.label;
                return;
            }
        }
    }
    // Not found: the text searched for stays as the caller gave it.
    drive = "?:";
    // Searching by label means the serial came in empty, and searching by serial clears the label,
    // so in either case only the searched-for text survives.
    file_system.clear();
    if (by_serial) label.clear();
}

std::string VolumeTable::shown(const std::string& model_path) const {
    // Whenever to_host gives nothing, the model path is shown unchanged, so an unmapped letter or
    // a drive-relative path appears as entered.
    if (auto host = to_host(model_path)) return host_text_for_display(*host);
    return model_path;
}

std::optional<std::string> VolumeTable::to_host(const std::string& model_path) const {
    // A zero letter from model_drive_letter, or a letter with no host folder, gives no host path;
    // rest then skips the two characters of "D:".
    const char letter = model_drive_letter(model_path);
    if (!letter || !is_mapped(letter)) return std::nullopt;
    const std::string_view rest = std::string_view(model_path).substr(2);
    // "D:take5.wav" is relative to a current folder on D that this program does not keep.
    if (!rest.empty() && !is_model_separator(rest.front())) return std::nullopt;

    std::vector<std::string> parts;
    size_t i = 0;
    // Separators run together and "." parts vanish, while ".." drops one part, so
    // "D:\a\.\b\..\c.wav" with D on /mnt/projects gives "/mnt/projects/a/c.wav".
    while (i < rest.size()) {
        while (i < rest.size() && is_model_separator(rest[i])) ++i;
        size_t j = i;
        while (j < rest.size() && !is_model_separator(rest[j])) ++j;
        const std::string_view part = rest.substr(i, j - i);
        i = j;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;  // would leave the mapped folder
            parts.pop_back();
            continue;
        }
        // A NUL byte would cut the path short in any call that takes a C string, so a part holding
        // one gives no host path; every other part is converted by model_to_utf8.
        if (part.find('\0') != std::string_view::npos) return std::nullopt;
        parts.push_back(model_to_utf8(part));
    }

    std::string host = entry(letter)->host_folder;
    for (const auto& part : parts) {
        // The check keeps a root folder from doubling its slash: with Z on "/", "Z:\etc" gives
        // "/etc"; with no parts the result is the folder itself.
        if (host.back() != '/') host += '/';
        host += part;
    }
    return host;
}

std::optional<std::string> VolumeTable::to_model(const std::string& host_path) const {
    const auto path = normalize_host_path(host_path);
    if (!path) return std::nullopt;

    int best_index = -1;
    int best_depth = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].host_folder.empty()) continue;
        // A path may match through the folder as written or through its resolved form, and the
        // deeper of the two counts. On a tie the lower letter stays, since only a strictly deeper
        // match replaces the best. With D on /mnt and E on /mnt/rec, "/mnt/rec/a.wav" has depths 1
        // and 2 and maps to "E:\a.wav".
        const int depth = std::max(prefix_components(entries_[i].host_folder, *path),
                                   prefix_components(resolved_folders_[i], *path));
        if (depth > best_depth) {
            best_depth = depth;
            best_index = static_cast<int>(i);
        }
    }
    if (best_index < 0) return std::nullopt;

    std::string model = entries_[static_cast<size_t>(best_index)].letter + ":\\";
    const auto parts = host_components(*path);
    // Components past the matched depth are appended one by one; any name that host_name_to_model
    // rejects makes the whole path unmappable rather than partly converted.
    for (size_t k = static_cast<size_t>(best_depth); k < parts.size(); ++k) {
        const auto name = host_name_to_model(parts[k]);
        if (!name) return std::nullopt;
        // The prefix "D:\" already ends in a backslash, so the first name is appended directly and
        // later ones get a separator first.
        if (model.back() != '\\') model += '\\';
        model += *name;
    }
    return model;
}

}  // namespace rw
