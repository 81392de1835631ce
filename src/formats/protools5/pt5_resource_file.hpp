#pragma once
// The container of a Pro Tools 5 session: a Macintosh resource file stored as a flat file.
//
//   0      header: u32 data area offset (256), u32 map offset, u32 data length, u32 map length
//   256    data area: one record per resource, each a u32 length and that many bytes
//   map    resource map: a copy of the header, u16 offset of the type list (28) and of the name
//          list, u16 number of types - 1, 8 bytes per type (four characters, u16 number of
//          resources - 1, u16 offset of its reference list from map + 28), 12 bytes per
//          reference (i16 ID, i16 name offset or -1, u32 data offset, u32 handle), then the
//          name list of counted strings without fill.
//
// All integers are big-endian. Pt5ResourceFile reads such a file through the bounds-checked
// ByteReader; Pt5ResourceWriter writes one, recording each resource's data offset and patching
// length words and counts once the content is out.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_reader.hpp"
#include "model/byte_writer.hpp"

namespace rw {

inline constexpr uint32_t pt5_data_area_offset = 256;

// One entry of a type's reference list.
struct Pt5Reference {
    int16_t id = 0;
    int16_t name_offset = -1;   // -1: no name
    uint32_t data_offset = 0;   // of the length word, from the start of the data area
    std::string name;           // from the name list; empty when there is none
};

class Pt5ResourceFile {
public:
    // Checks that the bytes are a resource file at all: the data area must begin at 256 and the
    // map header (up to the type count) must lie inside the file. Otherwise nullopt, and `why`
    // says what is wrong. The bytes must outlive the object.
    static std::optional<Pt5ResourceFile> open(std::string_view bytes, std::string& why);

    size_t size() const { return bytes_.size(); }
    uint32_t map_offset() const { return map_; }

    // Is the type in the type list?
    bool has_type(std::string_view type) const;
    // The type's references in list order; empty when the type is missing. A list that runs
    // past the end of the file stops there.
    std::vector<Pt5Reference> references(std::string_view type) const;

    // A reader over the resource's content (after its length word), bounded by the length word
    // and by the end of the file. nullopt when the length word lies outside the file, or when
    // the content overlaps a resource handed out before: every byte of the data area is read
    // at most once, so references that all point at one large resource cannot make the reading
    // of a small file take quadratic time.
    std::optional<ByteReader> data(const Pt5Reference& reference);

private:
    explicit Pt5ResourceFile(std::string_view bytes) : bytes_(bytes) {}
    // Type entry: the offset of its reference list and its number of references.
    struct TypeEntry { uint32_t list_offset; uint32_t count; };
    std::optional<TypeEntry> find_type(std::string_view type) const;

    std::string_view bytes_;
    uint32_t map_ = 0;
    uint16_t name_list_ = 0;
    uint32_t type_count_ = 0;
    std::map<uint64_t, uint64_t> handed_out_;  // start -> end of each resource read so far
};

// The bytes of a file being written, with the patches the container needs.
class Pt5Sink {
public:
    void u8(uint8_t v) { bytes_ += static_cast<char>(v); }
    void u16(uint16_t v) { put_be(bytes_, v, 2); }
    void u32(uint32_t v) { put_be(bytes_, v, 4); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void zeros(size_t n) { bytes_.append(n, '\0'); }
    void fill(size_t n, uint8_t byte) { bytes_.append(n, static_cast<char>(byte)); }
    void text(std::string_view t) { bytes_.append(t); }
    // Raw bytes given as a list: put({0x00, 0x01}).
    void put(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) u8(b);
    }
    // One length byte min(text, field), the text cut to the field, fill bytes up to the field.
    void counted(std::string_view text, size_t field, uint8_t fill_byte = 0);
    // The text and one zero byte.
    void zero_terminated(std::string_view text) { text_and_zero(text); }

    size_t size() const { return bytes_.size(); }
    void patch_u16(size_t at, uint16_t v);
    void patch_u32(size_t at, uint32_t v);
    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

private:
    void text_and_zero(std::string_view t) { bytes_.append(t); bytes_ += '\0'; }
    std::string bytes_;
};

// Writes a resource file: the header first, then resources one after another, then the map.
class Pt5ResourceWriter {
public:
    // One type of the map, in map order: its resource count and, for a type whose resources
    // are named, one name per resource (an empty name is still an entry of the name list).
    struct MapType {
        std::string type;
        size_t count = 0;
        std::vector<std::string> names;  // empty: the resources have no names
    };

    Pt5ResourceWriter();
    Pt5Sink& out() { return out_; }

    // Starts a resource: remembers its data offset (for `type`'s next reference) and writes a
    // placeholder length word.
    void begin(const std::string& type);
    // Patches the length word of the resource begun last.
    void end();
    // A u16 count written as a placeholder; patch it with patch_count once the entries are out.
    size_t count_placeholder_u16();
    size_t count_placeholder_u32();

    // The data offsets recorded for a type, in write order.
    const std::vector<uint32_t>& offsets(const std::string& type) const;

    // Writes the map for the types in `order` (each with as many resources as were written)
    // and patches the header. Returns the file. Refuses (nullopt) when a count or
    // offset does not fit its field; `why` says which.
    std::optional<std::string> finish(const std::vector<MapType>& order, std::string& why);

private:
    Pt5Sink out_;
    size_t open_ = 0;
    std::map<std::string, std::vector<uint32_t>> offsets_;
};

}  // namespace rw
