#pragma once
// The Samplitude/Sequoia VIP: the workstation's RIFF project file ("RIFF" size "SEKD", then the
// chunk "SVIP"). Its lists hold the media files ("LISTphys"), the tracks ("LISTtrks" with one
// "LISTtrck" per track: "trci", automation curves "cntr" + "rubb", objects "objc" in "LISTobjs"),
// the markers ("LISTcrss", chunks "crsr") and the ranges ("LISTrngs", chunks "rnge"). All
// integers are little-endian.
//
// The file is read from memory through RiffWalker, which visits chunks and lists in file order
// and checks every size against the list that holds it, so a size past the end, a zero size or
// lists nested without end never make it read outside the bytes, loop or allocate by a claim.
//
// The marker export writes a copy of a VIP with the project's markers merged into its marker
// list; the source is only read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_registry.hpp"

namespace rw {

struct Session;
struct ListFile;

// ---- Entry points ----------------------------------------------------------------------------

// "RIFF" at 0, "SEKD" at 8 and "SVIP" at 12; otherwise "force Samplitude EDL Header!" is reported
// and false returned. The Load checks this before the project is reset.
bool check_vip_header(Session& session, std::string_view bytes);
bool looks_like_vip(std::string_view bytes);

// Load into the project the frame has just reset; false when the file was refused (header,
// sample rate, VIP version; the reader has said why).
bool load_vip(Session& session, const ListFile& file);
// Import into the loaded project; false when refused or the user answered No to "Different
// samplerate!...".
bool import_vip(Session& session, const ListFile& file);

// Writes `target`: the VIP `source` with the project's markers merged into its marker list, in
// position order with the source's own markers (which all stay), every other chunk carried over
// unchanged. Never writes over the source. False when nothing was written; the reason was shown.
bool write_markers_into_vip(Session& session, const std::string& source, const std::string& target);

// The fields of the "SVIP" chunk at fixed file offsets: the u32 sample rate at 36 and the u16
// version number at 404. nullopt when the file ends before the field.
std::optional<int32_t> vip_sample_rate(std::string_view bytes);
std::optional<uint16_t> vip_version(std::string_view bytes);
// The error text for a VIP that ends before such a field ("... ends at byte 30, before its
// sample rate at byte 36").
std::string vip_cut_short_text(std::string_view path, size_t size, const char* field, size_t offset);

// ---- The RIFF walk ------------------------------------------------------------------------------

struct RiffItem {
    char id[4] = {};         // "LIST" for a list
    char type[4] = {};       // a list's type ("trck"); zeros for a chunk
    size_t offset = 0;       // of the chunk header
    size_t data = 0;         // of the data (after the type for a list)
    size_t size = 0;         // data bytes (after the type for a list), cut to what the parent holds
    size_t end = 0;          // after the data and its pad byte
    size_t depth = 0;        // 0 for the chunks after the file's header
    bool truncated = false;  // the size claimed more than the parent holds
    bool is_list() const { return std::string_view(id, 4) == "LIST"; }
    // "LISTtrck" for a list, "objc" for a chunk.
    std::string name() const;
    bool is(std::string_view n) const;
};

// Visits chunks and lists in file order, entering every list (up to kMaxDepth levels; a list
// deeper than that is visited as a chunk and not entered). Odd sizes are followed by a pad byte
// where the parent has room for it.
class RiffWalker {
public:
    static constexpr size_t kMaxDepth = 16;
    RiffWalker(std::string_view bytes, size_t start, size_t end);
    // The next item; false at the end.
    bool next(RiffItem& item);
    // Continues after `list` without entering (the rest of) it.
    void leave(const RiffItem& list);
    size_t position() const { return pos_; }

private:
    std::string_view bytes_;
    size_t pos_;
    std::vector<size_t> ends_;  // ends of the lists entered; the outermost end first
};

// The little-endian u32 or i32 at `offset` of an item's data. A field past the data's end reads
// as 0: a chunk shorter than its layout loads with its missing fields empty.
uint32_t riff_u32(std::string_view bytes, const RiffItem& item, size_t offset);
uint16_t riff_u16(std::string_view bytes, const RiffItem& item, size_t offset);
// The zero-terminated text from `offset` of the item's data (to the data's end at most).
std::string riff_text(std::string_view bytes, const RiffItem& item, size_t offset, size_t max = SIZE_MAX);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo samplitude_vip_format();

}  // namespace rw
