#pragma once
// Internal to the header reader (header_reader.cpp, riff_header.cpp, aiff_header.cpp,
// bext_ixml.cpp): positioned reads over an open audio file, and the state of one read.
//
// The header reader walks chunks the way a file stream does: the position may be moved past
// the end of the file by a size from the file (that is no error), and a read that needs more
// bytes than the file still holds throws ShortRead. read_media_header catches it, so a file
// that ends inside a chunk keeps the fields read before that point.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "media/header_reader.hpp"
#include "model/byte_reader.hpp"
#include "model/records.hpp"
#include "model/saturating.hpp"
#include "platform/file_ops.hpp"

namespace rw {

struct Session;

namespace header_detail {

// The file ended inside a read (or the system failed to read it).
struct ShortRead {};

// The largest iXML chunk that is read: a recorder writes a few kilobytes; a chunk that claims
// more is read only this far, so a damaged size never allocates gigabytes.
inline constexpr uint64_t ixml_read_limit = 8u << 20;
// The longest coding history line and take label that are kept.
inline constexpr uint64_t text_line_limit = 64u << 10;

class HeaderFile {
public:
    explicit HeaderFile(const InputFile& file) : file_(file), size_(file.size()) {}
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    // The file's real length in bytes.
    uint64_t size() const { return size_; }
    uint64_t pos() const { return pos_; }
    bool at_end() const { return pos_ >= size_; }
    // Moves anywhere, the end of the file and beyond included.
    void seek(uint64_t pos) { pos_ = pos; }
    // Moves forward; a step past 2^64 stops at the largest position.
    void skip(uint64_t n) { pos_ = saturating::add_unsigned(pos_, n); }

    // Up to n bytes from the position (fewer at the end of the file); the position moves by
    // what was read. Never allocates more than n or than the file holds.
    std::string take(uint64_t n);
    // Exactly n bytes, or ShortRead.
    std::string take_exact(uint64_t n);
    // Exactly n bytes, or nullopt when the file ends first (the position then stays).
    std::optional<std::string> try_take(uint64_t n);

    // Single values; ShortRead when the file ends inside them.
    uint8_t u8();
    uint32_t u32le();
    uint32_t u32be();
    uint64_t u64le();
    // A four-character chunk identifier.
    std::string id() { return take_exact(4); }

private:
    // Copies up to n bytes at `at` into out (appending); returns how many.
    size_t read_into(uint64_t at, size_t n, std::string& out);

    const InputFile& file_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    // Read-ahead over the small header reads, so that a walk over many chunks costs one system
    // call per 4 KiB and not one per field.
    std::unique_ptr<char[]> window_;
    size_t window_length_ = 0;
    uint64_t window_start_ = 0;
};

// Fields of a block of bytes that was read from the file. Each read that finds the block too
// short throws ShortRead; the values read before it stay with the caller.
class FieldReader {
public:
    explicit FieldReader(std::string bytes) : bytes_(std::move(bytes)), reader_(std::string_view(bytes_)) {}
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    uint8_t u8() { return check(reader_.u8()); }
    uint16_t u16le() { return check(reader_.u16le()); }
    uint16_t u16be() { return check(reader_.u16be()); }
    uint32_t u32le() { return check(reader_.u32le()); }
    uint32_t u32be() { return check(reader_.u32be()); }
    uint64_t u64le() { return check(reader_.u64le()); }
    std::string id() { return std::string(check(reader_.bytes(4))); }

private:
    template <class T>
    T check(T value) {
        if (!reader_.ok()) throw ShortRead{};
        return value;
    }

    std::string bytes_;
    ByteReader reader_;
};

// One read of read_media_header.
struct HeaderRead {
    Session& session;
    const std::string& path;  // model path, as the messages name it
    audioliste& record;
    HeaderFile& file;
    // Track names the last iXML chunk collected (each followed by "~").
    std::string ixml_track_names;
    // What the header claims, when the caller asked for it.
    HeaderClaims* claims = nullptr;

    void log(const std::string& text);
};

// Chunk identifiers.
bool same_id(std::string_view a, std::string_view b);              // exact
bool same_id_ignoring_case(std::string_view a, std::string_view b);  // ASCII letters
// ASCII letters to upper case; other bytes stay.
std::string upper_ascii(std::string text);
// A text field of a header, up to its first zero byte, as model text.
std::string up_to_zero(std::string_view text);

// The format readers; each starts right after the 12-byte form header.
void read_wave(HeaderRead& read, bool rf64);
void read_aiff(HeaderRead& read, uint32_t form_size);

// bext and iXML (bext_ixml.cpp). The file is positioned right after the chunk's size field.
void read_wave_bext(HeaderRead& read, uint64_t chunk_start, uint32_t chunk_size);
void read_ixml(HeaderRead& read);
// The bext block of an AIFF file (a "bext" chunk or an "APPL" chunk signed "bext"); the file
// is positioned at the block's first byte.
void read_aiff_bext(HeaderRead& read);

// time_reference × project_rate ÷ file_rate, rounded to the nearest integer, halves to even.
int64_t convert_time_reference(uint32_t time_reference, int32_t project_rate, int32_t file_rate);

}  // namespace header_detail
}  // namespace rw
