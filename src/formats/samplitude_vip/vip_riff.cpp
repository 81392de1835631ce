// The RIFF walk of the VIP reader and the marker export.

#include <algorithm>
#include <cstring>

#include "formats/samplitude_vip/vip.hpp"

namespace rw {

std::string RiffItem::name() const {
    return is_list() ? std::string(id, 4) + std::string(type, 4) : std::string(id, 4);
}

bool RiffItem::is(std::string_view n) const {
    if (n.size() == 4) return !is_list() && std::string_view(id, 4) == n;
    return n.size() == 8 && is_list() && n.substr(0, 4) == "LIST" && std::string_view(type, 4) == n.substr(4);
}

RiffWalker::RiffWalker(std::string_view bytes, size_t start, size_t end)
    : bytes_(bytes), pos_(std::min(start, bytes.size())) {
    ends_.push_back(std::min(end, bytes.size()));
}

bool RiffWalker::next(RiffItem& item) {
    for (;;) {
        const size_t parent_end = ends_.back();
        // Less than a header left: the rest of this list is filler.
        if (pos_ + 8 > parent_end) {
            pos_ = parent_end;
            if (ends_.size() == 1) return false;
            ends_.pop_back();
            continue;
        }
        item = RiffItem{};
        std::memcpy(item.id, bytes_.data() + pos_, 4);
        const auto* s = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_ + 4);
        const uint64_t claimed = uint64_t{s[0]} | uint64_t{s[1]} << 8 | uint64_t{s[2]} << 16 | uint64_t{s[3]} << 24;
        item.offset = pos_;
        item.depth = ends_.size() - 1;
        const size_t room = parent_end - pos_ - 8;
        size_t size = claimed > room ? room : static_cast<size_t>(claimed);
        item.truncated = claimed > room;
        item.data = pos_ + 8;
        const bool enter = item.is_list() && size >= 4 && ends_.size() <= kMaxDepth;
        if (item.is_list() && size >= 4) {
            std::memcpy(item.type, bytes_.data() + item.data, 4);
            item.data += 4;
            size -= 4;
        } else if (item.is_list()) {
            std::memcpy(item.id, "list", 4);  // a LIST too short for its type is a plain chunk
        }
        item.size = size;
        item.end = item.data + size;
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

uint32_t riff_u32(std::string_view bytes, const RiffItem& item, size_t offset) {
    if (offset > item.size || item.size - offset < 4) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + item.data + offset);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t riff_u16(std::string_view bytes, const RiffItem& item, size_t offset) {
    if (offset > item.size || item.size - offset < 2) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + item.data + offset);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::string riff_text(std::string_view bytes, const RiffItem& item, size_t offset, size_t max) {
    if (offset >= item.size) return {};
    std::string_view text = bytes.substr(item.data + offset, std::min(item.size - offset, max));
    return std::string(text.substr(0, text.find('\0')));
}

}  // namespace rw
