#pragma once
// The reader state of the list readers and their field, token and word readers.
//
// The list formats are read byte by byte, and their exact stopping rules decide how a file is
// understood, so every text reader goes through these few routines. Each of them consumes the
// byte that ends it (the delimiter, LF or TAB), ends at the end of the input in every state and
// reads every byte at most once.
//
// The bytes are read as they stand; every field a reader returns is model text (UTF-8), decoded
// from Windows-1252, or with UTF-8 decoding on kept as UTF-8 when it is valid UTF-8 (a field that
// is not is read as Windows-1252).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rw {

class TextInput {
public:
    // A reader that owns its bytes (the whole file, read by the caller).
    explicit TextInput(std::string bytes, bool utf_decode = false);
    // A reader over bytes the caller keeps alive (a part of a binary file, say).
    static TextInput over(std::string_view bytes, bool utf_decode = false);

    TextInput(TextInput&& other) noexcept;
    TextInput& operator=(TextInput&& other) noexcept;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Reads one byte: its value 0..255, or -1 at the end of the input.
    int read_byte() {
        if (pos_ >= data_.size()) {
            last_count_ = 0;
            return -1;
        }
        const auto b = static_cast<unsigned char>(data_[pos_++]);
        if (last_byte_ == '\n') ++line_;
        last_count_ = 1;
        last_byte_ = b;
        return b;
    }
    // Reads the bytes in front of the first one for which stop(byte) is true (or up to the end)
    // and returns them; the same as reading them one by one. stop('\n') must be true, so that
    // a run never crosses a line.
    template <class Stop>
    std::string_view read_run(Stop stop) {
        const size_t start = pos_;
        size_t end = start;
        while (end < data_.size() && !stop(static_cast<unsigned char>(data_[end]))) ++end;
        if (end == start) return {};
        if (last_byte_ == '\n') ++line_;
        pos_ = end;
        last_count_ = 1;
        last_byte_ = static_cast<unsigned char>(data_[end - 1]);
        return data_.substr(start, end - start);
    }
    // The next byte without reading it, or -1 at the end.
    int peek() const { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_]) : -1; }

    // The byte count of the last read: 0 when it found the end of the input. Nothing read yet
    // counts as 1, so a loop that tests eof() first runs at least once.
    int last_count() const { return last_count_; }
    bool eof() const { return last_count_ == 0; }
    // The last byte read (0 before the first read).
    unsigned char last_byte() const { return last_byte_; }

    size_t position() const { return pos_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return data_.size() - pos_; }
    std::string_view data() const { return data_; }
    // Moves to an offset (clamped to the end); the next read continues there and the line
    // number follows. Counts as a read that found a byte, so eof() is false again.
    void seek(size_t offset);

    // The 1-based line of the last byte read; an LF belongs to the line it ends.
    size_t line_number() const { return line_; }

    // Decoding of the fields from UTF-8 (the load option "load as UTF8 text"); a reader may
    // switch it on mid-file when the document says it is UTF-8.
    bool utf_decode() const { return utf_decode_; }
    void set_utf_decode(bool on) { utf_decode_ = on; }

    // Fields are returned as the bytes read, for a reader that makes them model text itself
    // (after taking a value's entities apart, say); off by default.
    bool raw_fields() const { return raw_fields_; }
    void set_raw_fields(bool on) { raw_fields_ = on; }

    // The error code of the last conversion; the number parsers write it (0: no error).
    int& io_result() { return io_result_; }
    int io_result() const { return io_result_; }

private:
    TextInput(std::string owned, std::string_view view, bool utf_decode);

    std::string owned_;
    std::string_view data_;
    size_t pos_ = 0;
    size_t line_ = 1;
    int last_count_ = 1;
    unsigned char last_byte_ = 0;
    bool utf_decode_ = false;
    bool raw_fields_ = false;
    int io_result_ = 0;
};

// A field up to the delimiter d: blanks, TABs and CRs in front are skipped (LFs are not); the
// field ends at d, LF, TAB, a zero byte or the end. CRs, TABs, LFs and zero bytes are never part
// of it; d and trailing blanks are removed. With UTF-8 decoding on, "&" starts an entity that
// runs to the next ";", and the entity reads as that ";" alone. Reading a line is d = '\n',
// reading a token d = ' '; at the end of the input the field is empty.
std::string read_field(TextInput& in, char d);

// read_field, except that empty lines in front are passed over (LFs are skipped too) and "&" is
// an ordinary character.
std::string read_field_skip_lines(TextInput& in, char d);

// Blanks, LFs, TABs and CRs in front are skipped; then bytes up to and including d, across
// lines, without TABs, LFs, CRs and zero bytes. Empty when the input ends before d.
std::string read_until(TextInput& in, char d);

// The next whitespace-separated word. Blanks, TABs, LFs, CRs, zero bytes and codes below 31 in
// front are skipped; one "/* ... */" comment there is skipped with the blanks, TABs, LFs and
// CRs after it. The word ends at a TAB, LF, CR, blank or the end; a word that begins with a
// double quote is not ended by a blank (it runs to the end of its line, quotes included). An LF
// right after the word's end is consumed as well.
std::string read_word(TextInput& in);

}  // namespace rw
