/*
 * Builds readers over owned or borrowed bytes and reads list fields from them. Every routine pulls
 * bytes through read_byte or read_run, so the position, the line count and the last byte move
 * together, and seek keeps the line count by counting the LFs it jumps over. The field readers
 * skip their leading bytes and collect up to their stop byte. finish then keeps the result raw or
 * makes it model text.
 */
#include "model/text_input.hpp"

#include <algorithm>
#include <utility>

#include "platform/model_text.hpp"

namespace rw {

TextInput::TextInput(std::string owned, std::string_view view, bool utf_decode)
    : owned_(std::move(owned)), data_(view), utf_decode_(utf_decode) {}

TextInput::TextInput(std::string bytes, bool utf_decode) : owned_(std::move(bytes)), utf_decode_(utf_decode) {
    // data_ is set in the body, after owned_ holds the bytes, so it views the member and not the
    // moved-from parameter.
    data_ = owned_;
}

TextInput TextInput::over(std::string_view bytes, bool utf_decode) {
    return TextInput(std::string(), bytes, utf_decode);
}

TextInput::TextInput(TextInput&& other) noexcept { *this = std::move(other); }

TextInput& TextInput::operator=(TextInput&& other) noexcept {
    if (this == &other) return *this;
    // A view into the other reader's own bytes must follow them: a short string moves by copy.
    const bool owning = other.data_.data() == other.owned_.data() && !other.owned_.empty();
    owned_ = std::move(other.owned_);
    // When owned_ is empty, the view is borrowed or empty and is copied as it stands.
    data_ = owning ? std::string_view(owned_) : other.data_;
    pos_ = other.pos_;
    line_ = other.line_;
    last_count_ = other.last_count_;
    last_byte_ = other.last_byte_;
    utf_decode_ = other.utf_decode_;
    raw_fields_ = other.raw_fields_;
    io_result_ = other.io_result_;
    other.data_ = {};
    other.pos_ = 0;
    return *this;
}

void TextInput::seek(size_t offset) {
    offset = std::min(offset, data_.size());
    // line_ counts the LFs in front of the last byte read; move that count with the position.
    const size_t from = pos_ > 0 ? pos_ - 1 : 0;
    const size_t to = offset > 0 ? offset - 1 : 0;
    if (to > from) line_ += static_cast<size_t>(std::count(data_.begin() + from, data_.begin() + to, '\n'));
    else line_ -= static_cast<size_t>(std::count(data_.begin() + to, data_.begin() + from, '\n'));
    pos_ = offset;
    last_count_ = 1;
    last_byte_ = offset > 0 ? static_cast<unsigned char>(data_[offset - 1]) : 0;
}

namespace {

// A finished field as model text.
std::string finish(const TextInput& in, std::string text) {
    if (in.raw_fields()) return text;
    return list_text_to_model(std::move(text), in.utf_decode());
}

bool never_kept(int c) { return c == '\t' || c == '\n' || c == '\r' || c == 0; }

std::string field(TextInput& in, char d, bool skip_lines, bool entities) {
    int c;
    // Example with d = ',': "  abc ,x" skips two blanks, keeps "abc " by the run, then the ',';
    // the ',' and the trailing blank are cut, giving "abc" with "x" left unread.
    do {
        c = in.read_byte();
    } while (c == ' ' || c == '\t' || c == '\r' || (skip_lines && c == '\n'));
    std::string text;
    if (c < 0) return text;
    const int delimiter = static_cast<unsigned char>(d);
    for (;;) {
        if (entities && c == '&') {
            // An entity ("&amp;", "&#233;") reads as its closing ";" alone.
            do {
                c = in.read_byte();
            } while (c >= 0 && c != ';');
            // An entity cut off by the end of the input ends the field; "a&amp;b" reads as "a;b".
            if (c < 0) break;
        }
        if (!never_kept(c)) text += static_cast<char>(c);
        if (c == delimiter || c == '\n' || c == '\t' || c == 0) break;
        // The bytes that are kept and end nothing, taken as one run.
        text += in.read_run([&](int b) { return b == delimiter || never_kept(b) || (entities && b == '&'); });
        c = in.read_byte();
        if (c < 0) break;
    }
    // At most one d is cut here, and only when it was kept; with d = '\n' none is, since an LF is
    // never kept.
    if (!text.empty() && text.back() == d) text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return finish(in, std::move(text));
}

}  // namespace

std::string read_field(TextInput& in, char d) { return field(in, d, false, in.utf_decode()); }

std::string read_field_skip_lines(TextInput& in, char d) { return field(in, d, true, false); }

std::string read_until(TextInput& in, char d) {
    int c;
    do {
        c = in.read_byte();
    } while (c == ' ' || c == '\n' || c == '\t' || c == '\r');
    const int delimiter = static_cast<unsigned char>(d);
    std::string text;
    for (; c >= 0; c = in.read_byte()) {
        if (!never_kept(c)) text += static_cast<char>(c);
        if (c == delimiter) return finish(in, std::move(text));
    }
    // Without d before the end, the bytes read so far are dropped.
    return {};
}

std::string read_word(TextInput& in) {
    int c;
    do {
        c = in.read_byte();
    } while (c >= 0 && (c < 31 || c == ' '));
    if (c < 0) return {};
    if (c == '/' && in.peek() == '*') {
        in.read_byte();
        // The "*" of the opening "/*" does not close the comment: "/*/" is still open.
        int previous = 0;
        for (;;) {
            c = in.read_byte();
            if (c < 0) return {};
            if (previous == '*' && c == '/') break;
            previous = c;
        }
        // Only blanks, TABs, LFs and CRs are skipped after the comment, so a second comment right
        // after it is read as the word.
        do {
            c = in.read_byte();
        } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
        if (c < 0) return {};
    }
    const bool quoted = c == '"';
    std::string word;
    while (c >= 0 && c != '\t' && c != '\n' && c != '\r' && (quoted || c != ' ')) {
        word += static_cast<char>(c);
        c = in.read_byte();
    }
    // When the byte after the ending one is an LF, it is read too, so a word ended by the CR of a
    // CR LF leaves nothing of its line behind.
    if (c >= 0 && in.peek() == '\n') in.read_byte();
    return finish(in, std::move(word));
}

}  // namespace rw
