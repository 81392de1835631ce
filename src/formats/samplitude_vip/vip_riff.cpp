// The RIFF walk of the VIP reader and the marker export.

#include <algorithm>
#include <cstring>

#include "formats/samplitude_vip/vip.hpp"
#include "model/byte_reader.hpp"
#include "platform/model_text.hpp"

namespace rw {

std::string RiffItem::name() const {
    // A list is named "LIST" plus its type, for example "LISTobjs"; any other item has just its
    // four-character id.
    return is_list() ? std::string(id, 4) + std::string(type, 4) : std::string(id, 4);
}

bool RiffItem::is(std::string_view n) const {
    // A four-character name matches only plain chunks, and an eight-character name needs "LIST"
    // plus the type. Names of any other length never match.
    if (n.size() == 4) return !is_list() && std::string_view(id, 4) == n;
    return n.size() == 8 && is_list() && n.substr(0, 4) == "LIST" && std::string_view(type, 4) == n.substr(4);
}

RiffWalker::RiffWalker(std::string_view bytes, size_t start, size_t end)
    : bytes_(bytes), pos_(std::min(start, bytes.size())) {
    // Both bounds are clamped to the data. The bottom of ends_ is the outer end, which is never
    // popped.
    ends_.push_back(std::min(end, bytes.size()));
}

bool RiffWalker::next(RiffItem& item) {
    for (;;) {
        const size_t parent_end = ends_.back();
        // Less than a header left: the rest of this list is filler.
        if (pos_ + 8 > parent_end) {
            pos_ = parent_end;
            // At the outermost level the walk is over; otherwise the walk goes on in the parent
            // list.
            if (ends_.size() == 1) return false;
            ends_.pop_back();
            continue;
        }
        // The reader is limited to the parent's end, so remaining() measures the room left inside
        // the parent.
        ByteReader in(bytes_.substr(0, parent_end));
        in.seek(pos_);
        item = RiffItem{};
        std::memcpy(item.id, in.bytes(4).data(), 4);
        const uint64_t claimed = in.u32le();
        item.offset = pos_;
        item.depth = ends_.size() - 1;
        item.data = in.offset();
        // A size past the parent's end is cut there and the item marked.
        size_t size = static_cast<size_t>(std::min<uint64_t>(claimed, in.remaining()));
        item.truncated = claimed > in.remaining();
        // Only lists with room for a type are entered, and only up to kMaxDepth levels. Deeper
        // lists are still returned but are passed over whole.
        const bool enter = item.is_list() && size >= 4 && ends_.size() <= kMaxDepth;
        if (item.is_list() && size >= 4) {
            std::memcpy(item.type, in.bytes(4).data(), 4);
            item.data += 4;
            size -= 4;
        } else if (item.is_list()) {
            std::memcpy(item.id, "list", 4);  // a LIST too short for its type is a plain chunk
        }
        item.size = size;
        item.end = item.data + size;
        // Odd sizes carry one pad byte unless that would pass the parent's end. For example, size
        // 5 with data at 100 ends at 106.
        if ((claimed & 1) && item.end < parent_end) ++item.end;
        if (enter) {
            pos_ = item.data;
            ends_.push_back(item.end);
        } else {
            pos_ = item.end;
        }
        return true;
    }
}

void RiffWalker::leave(const RiffItem& list) {
    while (ends_.size() > 1 && ends_.back() <= list.end && ends_.size() - 1 > list.depth) ends_.pop_back();
    pos_ = std::max(pos_, list.end);
}

namespace {

// An item's data from `offset` on; empty when the offset lies past its end.
ByteReader item_data(std::string_view bytes, const RiffItem& item, size_t offset) {
    // An offset equal to the size gives an empty reader, whose reads fail.
    if (offset > item.size) return ByteReader(std::string_view());
    return ByteReader(bytes.substr(item.data + offset, item.size - offset));
}

}  // namespace

uint32_t riff_u32(std::string_view bytes, const RiffItem& item, size_t offset) {
    ByteReader in = item_data(bytes, item, offset);
    const uint32_t value = in.u32le();
    // A read that runs short returns 0.
    return in.ok() ? value : 0;
}

uint16_t riff_u16(std::string_view bytes, const RiffItem& item, size_t offset) {
    ByteReader in = item_data(bytes, item, offset);
    const uint16_t value = in.u16le();
    return in.ok() ? value : 0;
}

std::optional<int32_t> vip_sample_rate(std::string_view bytes) {
    ByteReader in(bytes);
    // The sample rate sits at absolute byte 36 of the file, not inside a chunk.
    in.seek(36);
    const uint32_t rate = in.u32le();
    if (!in.ok()) return std::nullopt;
    return static_cast<int32_t>(rate);
}

std::optional<uint16_t> vip_version(std::string_view bytes) {
    ByteReader in(bytes);
    in.seek(404);
    const uint16_t version = in.u16le();
    if (!in.ok()) return std::nullopt;
    return version;
}

std::string vip_cut_short_text(std::string_view path, size_t size, const char* field, size_t offset) {
    return "The VIP is damaged: " + std::string(path) + " ends at byte " + std::to_string(size) + ", before its " +
           field + " at byte " + std::to_string(offset) + ".";
}

std::string riff_text(std::string_view bytes, const RiffItem& item, size_t offset, size_t max) {
    if (offset >= item.size) return {};
    // At most `max` bytes are taken, cut at the first zero byte.
    std::string_view text = bytes.substr(item.data + offset, std::min(item.size - offset, max));
    return list_text_to_model(text.substr(0, text.find('\0')), false);
}

}  // namespace rw
