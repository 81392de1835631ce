/*
 * Reads and writes the flat resource-file container. Pt5ResourceFile::open checks the header and
 * the fixed part of the map. find_type walks the type list, references decodes a type's reference
 * list with its names, and data hands out each resource's content, using handed_out_ across calls
 * so no byte is given twice. Pt5ResourceWriter writes a 256-byte header, then resources bracketed
 * by begin and end through out(), then finish. finish checks every count and offset against its
 * field before writing the map and patching the header, and it must come last because it moves the
 * bytes out.
 */
#include "formats/protools5/pt5_resource_file.hpp"

#include <algorithm>
#include <iterator>

namespace rw {
namespace {

// open needs these bytes so that its reads at map + 26 and map + 28 stay inside the file.
constexpr uint32_t map_header_size = 30;  // header copy, handle, reference, attributes, offsets, type count

}  // namespace

std::optional<Pt5ResourceFile> Pt5ResourceFile::open(std::string_view bytes, std::string& why) {
    ByteReader r(bytes);
    const uint32_t data_offset = r.u32be();
    const uint32_t map = r.u32be();
    if (!r.ok()) {
        why = "the file is shorter than a resource-file header";
        return std::nullopt;
    }
    if (data_offset != pt5_data_area_offset) {
        why = "its data area does not begin at byte 256";
        return std::nullopt;
    }
    // map > bytes.size() is tested first so that the subtraction after it cannot wrap around.
    if (map < pt5_data_area_offset || map > bytes.size() || bytes.size() - map < map_header_size) {
        why = "its resource map lies outside the file";
        return std::nullopt;
    }
    Pt5ResourceFile file(bytes);
    file.map_ = map;
    // Skips the 16-byte header copy, the handle, the reference number, the attributes and the
    // type-list offset word at map + 24; the name-list offset sits at map + 26 and the type count
    // at map + 28.
    r.seek(map + 26);
    file.name_list_ = r.u16be();
    // Stored minus one: 0 means one type and 0xFFFF means 65536, which is why the sum is taken in
    // 32 bits.
    file.type_count_ = uint32_t{r.u16be()} + 1;
    return file;
}

std::optional<Pt5ResourceFile::TypeEntry> Pt5ResourceFile::find_type(std::string_view type) const {
    ByteReader r(bytes_);
    // The type list is taken to start at map + 28 with its count word, so its first 8-byte entry
    // is at map + 30.
    r.seek(map_ + 30);
    // Stops early when fewer than 8 bytes remain, so a count larger than the map gives nullopt
    // instead of reads past the end.
    for (uint32_t k = 0; k < type_count_ && r.remaining() >= 8; ++k) {
        const std::string_view name = r.bytes(4);
        const uint32_t count = uint32_t{r.u16be()} + 1;
        // The offset counts from map + 28. With one type the writer stores 2 + 8 = 10, which
        // points at map + 38, right after that single entry.
        const uint32_t list = map_ + 28 + uint32_t{r.u16be()};
        // With duplicate types the first one wins.
        if (name == type) return TypeEntry{list, count};
    }
    return std::nullopt;
}

bool Pt5ResourceFile::has_type(std::string_view type) const { return find_type(type).has_value(); }

std::vector<Pt5Reference> Pt5ResourceFile::references(std::string_view type) const {
    std::vector<Pt5Reference> refs;
    const auto entry = find_type(type);
    if (!entry || entry->list_offset > bytes_.size()) return refs;
    ByteReader r(bytes_);
    r.seek(entry->list_offset);
    // Capped by the bytes left, so a huge count in a small file does not reserve a huge vector.
    refs.reserve(std::min<size_t>(entry->count, r.remaining() / 12));
    for (uint32_t k = 0; k < entry->count && r.remaining() >= 12; ++k) {
        Pt5Reference ref;
        ref.id = r.i16be();
        ref.name_offset = r.i16be();
        ref.data_offset = r.u32be();
        r.skip(4);  // handle
        if (ref.name_offset >= 0) {
            // Name offsets count from the name list, whose own offset counts from the map; the
            // 64-bit sum cannot overflow.
            const uint64_t at = uint64_t{map_} + name_list_ + static_cast<uint16_t>(ref.name_offset);
            if (at < bytes_.size()) {
                ByteReader name(bytes_);
                name.seek(static_cast<size_t>(at));
                const uint8_t n = name.u8();
                // A length byte that runs past the file keeps only the bytes that are there.
                ref.name = std::string(name.bytes(std::min<size_t>(n, name.remaining())));
            }
        }
        refs.push_back(std::move(ref));
    }
    return refs;
}

std::optional<ByteReader> Pt5ResourceFile::data(const Pt5Reference& reference) {
    // Data offsets count from the data area at 256, not from the start of the file.
    const uint64_t at = uint64_t{pt5_data_area_offset} + reference.data_offset;
    if (at + 4 > bytes_.size()) return std::nullopt;
    ByteReader r(bytes_);
    r.seek(static_cast<size_t>(at));
    const uint64_t length = r.u32be();
    const uint64_t start = at + 4;
    // A length word that runs past the file yields a shorter reader, not a failure.
    const uint64_t end = std::min<uint64_t>(start + length, bytes_.size());
    // Empty content is not recorded, so zero-length resources never block one another.
    if (end > start) {
        // next is the first recorded range that starts at or after start. It overlaps when it
        // begins before end, and the range before it overlaps when it ends after start. Example:
        // with [300, 400) recorded, a request for [350, 360) finds no next, but the previous range
        // ends at 400 > 350, so it is refused. Asking for the same resource twice finds it as next
        // and is refused too.
        auto next = handed_out_.lower_bound(start);
        if (next != handed_out_.end() && next->first < end) return std::nullopt;
        if (next != handed_out_.begin() && std::prev(next)->second > start) return std::nullopt;
        handed_out_.emplace(start, end);
    }
    return ByteReader(bytes_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

// ---- Writing --------------------------------------------------------------------------------

void Pt5Sink::counted(std::string_view text, size_t field, uint8_t fill_byte) {
    // Always writes 1 + field bytes. Example: "Audio 1" in a 31-byte field gives the byte 7, seven
    // characters and 24 fill bytes. A field above 255 still gets a length byte of at most 255,
    // with fill for the rest.
    const size_t n = std::min({text.size(), field, size_t{255}});
    u8(static_cast<uint8_t>(n));
    bytes_.append(text.substr(0, n));
    fill(field - n, fill_byte);
}

// Overwrites in place; at must be a position already written, such as one returned for a
// placeholder.
void Pt5Sink::patch_u16(size_t at, uint16_t v) { bytes_.replace(at, 2, be_bytes(v, 2)); }

void Pt5Sink::patch_u32(size_t at, uint32_t v) { bytes_.replace(at, 4, be_bytes(v, 4)); }

Pt5ResourceWriter::Pt5ResourceWriter() {
    // The 16 header bytes plus 240 zeros put the first resource at the data area offset, 256.
    out_.u32(pt5_data_area_offset);
    out_.u32(0);  // map offset, data length and map length are patched by finish()
    out_.u32(0);
    out_.u32(0);
    out_.zeros(240);
}

void Pt5ResourceWriter::begin(const std::string& type) {
    // open_ is absolute while the recorded offset is relative to the data area. Only one resource
    // can be open at a time, so calls to begin and end must pair without nesting.
    open_ = out_.size();
    offsets_[type].push_back(static_cast<uint32_t>(open_ - pt5_data_area_offset));
    out_.u32(0);
}

// The length leaves out the 4-byte length word itself.
void Pt5ResourceWriter::end() { out_.patch_u32(open_, static_cast<uint32_t>(out_.size() - open_ - 4)); }

size_t Pt5ResourceWriter::count_placeholder_u16() {
    const size_t at = out_.size();
    out_.u16(0);
    return at;
}

size_t Pt5ResourceWriter::count_placeholder_u32() {
    const size_t at = out_.size();
    out_.u32(0);
    return at;
}

const std::vector<uint32_t>& Pt5ResourceWriter::offsets(const std::string& type) const {
    // A missing type yields this shared empty list, so a reference can still be returned.
    static const std::vector<uint32_t> none;
    const auto it = offsets_.find(type);
    return it == offsets_.end() ? none : it->second;
}

std::optional<std::string> Pt5ResourceWriter::finish(const std::vector<MapType>& order, std::string& why) {
    const uint64_t map = out_.size();
    if (map > UINT32_MAX) {
        why = "the session is larger than 4 GB";
        return std::nullopt;
    }
    // The type count and each resource count are stored minus one in a u16, which limits them to
    // 1..65536.
    if (order.empty() || order.size() > 65536) {
        why = "the map holds no types";
        return std::nullopt;
    }
    // Check every field before the map is written.
    uint64_t list_offset = 2 + 8 * uint64_t{order.size()};
    uint64_t name_offset = 0;
    for (const MapType& t : order) {
        const size_t count = t.count;
        // IDs are written as 1000 + k in an i16, so the largest, 999 + count, must not pass 32767.
        // The names must be absent or one per resource, and the count must match the resources
        // begun for the type.
        if (count == 0 || count > 65536 || offsets(t.type).size() != count || 999 + count > 32767 ||
            (!t.names.empty() && t.names.size() != count)) {
            why = "the session holds " + std::to_string(count) + " resources of type " + t.type;
            return std::nullopt;
        }
        // Tested before each type's list is added, since this running value is the offset written
        // into that type's u16 field.
        if (list_offset > 65535) {
            why = "the reference lists of the session outgrow the map";
            return std::nullopt;
        }
        list_offset += 12 * uint64_t{count};
        for (const std::string& name : t.names) {
            // Each name's own start must fit the i16 name-offset field; a name costs its length
            // byte plus at most 255 characters.
            if (name_offset > 32767) {
                why = "the track names of the session outgrow the map";
                return std::nullopt;
            }
            name_offset += 1 + std::min<size_t>(name.size(), 255);
        }
    }
    // 28 + list_offset is where the name list begins, counted from the map; finish stores it in a
    // u16.
    if (28 + list_offset > 65535) {
        why = "the reference lists of the session outgrow the map";
        return std::nullopt;
    }

    const auto map32 = static_cast<uint32_t>(map);
    out_.patch_u32(4, map32);
    // The data length covers everything between the data area and the map.
    out_.patch_u32(8, map32 - pt5_data_area_offset);
    out_.u32(pt5_data_area_offset);
    out_.u32(map32);
    out_.u32(map32 - pt5_data_area_offset);
    out_.u32(0);  // map length, patched below
    // The handle, reference number and attributes, all zero.
    out_.zeros(4 + 2 + 2);
    out_.u16(28);
    const size_t name_list_field = count_placeholder_u16();
    out_.u16(static_cast<uint16_t>(order.size() - 1));
    // Recomputed exactly as in the checks above, so every value fits its u16. Example: one type of
    // two named resources gives list 10 here, its references end at 34, and the name list lands at
    // map + 62.
    uint32_t list = 2 + 8 * static_cast<uint32_t>(order.size());
    for (const MapType& t : order) {
        out_.text(t.type.substr(0, 4));
        // The type is cut or zero-padded to four bytes.
        out_.zeros(4 - std::min<size_t>(4, t.type.size()));
        out_.u16(static_cast<uint16_t>(t.count - 1));
        out_.u16(static_cast<uint16_t>(list));
        list += 12 * static_cast<uint32_t>(t.count);
    }
    // Runs in step with name_offset above, so every value was already checked to fit.
    int32_t next_name = 0;
    for (const MapType& t : order) {
        const std::vector<uint32_t>& data = offsets(t.type);
        for (size_t k = 0; k < t.count; ++k) {
            out_.i16(static_cast<int16_t>(1000 + k));
            if (t.names.empty()) {
                out_.i16(-1);
            } else {
                out_.i16(static_cast<int16_t>(next_name));
                next_name += 1 + static_cast<int32_t>(std::min<size_t>(t.names[k].size(), 255));
            }
            out_.u32(data[k]);  // attribute byte 0 and the 24-bit offset
            out_.u32(0);
        }
    }
    // The name list starts right after the last reference.
    out_.patch_u16(name_list_field, static_cast<uint16_t>(out_.size() - map));
    // Names go out in the same type and resource order in which their offsets were counted.
    for (const MapType& t : order)
        for (const std::string& name : t.names) {
            const size_t n = std::min<size_t>(name.size(), 255);
            out_.u8(static_cast<uint8_t>(n));
            out_.text(std::string_view(name).substr(0, n));
        }
    const auto map_length = static_cast<uint32_t>(out_.size() - map);
    out_.patch_u32(12, map_length);
    // The map length goes into the header and into the map's copy of the header at map + 12.
    out_.patch_u32(static_cast<size_t>(map) + 12, map_length);
    // Moves the bytes out, so the writer holds nothing afterwards.
    return out_.take();
}

}  // namespace rw
