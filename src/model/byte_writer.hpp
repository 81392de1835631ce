#pragma once
// The one way bytes are written: integers appended to a byte string, little-endian (a RIFF chunk
// header, a ZIP record) or big-endian (the Pro Tools session's resource file), or made as a string
// of their own to lay over bytes already written (a size that is known only once the data behind
// it is whole). ByteReader reads what these write.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rw {

// The low n bytes of v (0 to 8), lowest first.
inline void put_le(std::string& out, uint64_t v, size_t n) {
    for (size_t k = 0; k < n && k < 8; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}
inline void put_le16(std::string& out, uint16_t v) { put_le(out, v, 2); }
inline void put_le32(std::string& out, uint32_t v) { put_le(out, v, 4); }
inline void put_le64(std::string& out, uint64_t v) { put_le(out, v, 8); }

// The same bytes as a string of their own.
inline std::string le_bytes(uint64_t v, size_t n) {
    std::string out;
    put_le(out, v, n);
    return out;
}

// The low n bytes of v (0 to 8), highest first.
inline void put_be(std::string& out, uint64_t v, size_t n) {
    for (size_t k = n < 8 ? n : 8; k-- > 0;) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}
inline std::string be_bytes(uint64_t v, size_t n) {
    std::string out;
    put_be(out, v, n);
    return out;
}

}  // namespace rw
