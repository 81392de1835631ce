#pragma once
// What the writers produce: a byte sink that collects a file's bytes (the caller writes them to
// disk in one go, through a temporary file), the line writer every text writer uses, and the
// cleaner the readers apply to clip, track and marker names.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace rw {

class ByteSink {
public:
    void append(std::string_view bytes) { bytes_.append(bytes); }
    void put(char c) { bytes_ += c; }
    void u8(uint8_t v) { bytes_ += static_cast<char>(v); }
    void u16be(uint16_t v) { put_n(v, 2, true); }
    void u16le(uint16_t v) { put_n(v, 2, false); }
    void u32be(uint32_t v) { put_n(v, 4, true); }
    void u32le(uint32_t v) { put_n(v, 4, false); }
    void u64be(uint64_t v) { put_n(v, 8, true); }
    void u64le(uint64_t v) { put_n(v, 8, false); }
    // n zero bytes (fill of a fixed field).
    void zeros(size_t n) { bytes_.append(n, '\0'); }

    const std::string& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }
    // Hands the bytes over and leaves the sink empty.
    std::string take() { return std::exchange(bytes_, std::string()); }

private:
    void put_n(uint64_t v, int n, bool big_endian) {
        for (int k = 0; k < n; ++k) {
            const int shift = 8 * (big_endian ? n - 1 - k : k);
            bytes_ += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    std::string bytes_;
};

// Three blanks per indent level, the text, then CR LF when `newline` is set (an empty text
// with it is an empty line). `text` is the list's bytes. With UTF-8 decoding off they are
// Windows-1252, and four of its
// bytes are written as their UTF-8 sequences: 0x8A as C5 A0, 0x9A as C5 A1, 0x9F as C5 B8 and
// 0xA7 as C2 A7; every other byte is written as it is. With decoding on, every byte is.
void write_line(ByteSink& out, uint8_t indent, bool newline, std::string_view text, bool utf_decode);

// A line of an 8-bit list from model text: the text as the list's bytes (model_to_list_text; a
// character the list cannot hold is added to `lost`), then write_line.
void write_list_line(ByteSink& out, uint8_t indent, bool newline, std::string_view model_text, bool utf_decode,
                     int64_t& lost);

// Cleans a clip, track or marker name (model text, UTF-8) in place: an empty name becomes
// "_empty" when `fill_empty_clip_names` is on (and otherwise stays empty, untouched); leading
// blanks go; every c goes; the name is cut to 180 characters; then the characters whose
// Windows-1252 code is 1 to 30, '"', '*', '/', ':', '<', '>', '\', '|' or 128 to 191 become '_'
// (0, 31 and 192 to 255 stay), and so do the C1 controls and bytes that are not UTF-8. Every
// other character (Greek, Japanese ...) stays, for the lists that can hold it. A name read from
// a Windows-1252 list cleans to the UTF-8 of what the cleaning of its bytes always gave.
void clean_name(std::string& text, char c, bool fill_empty_clip_names);

// The same cleaning; clean_name is this one.
void clean_name_utf8(std::string& text, char c, bool fill_empty_clip_names);

}  // namespace rw
