/*
 * Streams pretty-printed JSON into an in-memory buffer; raw() hands it to the stream once it
 * reaches kFlushAt bytes, and flush() or the destructor writes the rest. depth_, first_ and
 * after_key_ are the shared layout state. The begin and end calls change the depth and reset
 * first_. key() writes its own separator and indent and sets after_key_, so the value after it
 * stays on the same line. before_value() writes the separator and indent for array elements. Calls
 * must nest: every begin needs its end, and inside an object each value must be preceded by key().
 */
#include "cli/json_stream.hpp"

#include <charconv>
#include <cmath>

#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw::cli {

// Reserving beyond the flush threshold lets most appends that cross it avoid a reallocation;
// quoted() appends text directly, so a long string can still grow the buffer.
JsonStream::JsonStream(std::ostream& out) : out_(out) { buffer_.reserve(kFlushAt + 4096); }

JsonStream::~JsonStream() { flush(); }

void JsonStream::flush() {
    if (buffer_.empty()) return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void JsonStream::newline_and_indent() {
    raw("\n");
    buffer_.append(static_cast<size_t>(depth_) * 2, ' ');
}

// Inside an object a value follows its key; inside an array it takes a line of its own.
void JsonStream::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // A value at depth 0 is the document's root, so no comma or indent goes before it.
    if (depth_ == 0) return;
    if (!first_) raw(",");
    first_ = false;
    newline_and_indent();
}

void JsonStream::key(std::string_view name) {
    if (!first_) raw(",");
    first_ = false;
    newline_and_indent();
    quoted(name);
    raw(": ");
    after_key_ = true;
}

void JsonStream::begin_object() {
    before_value();
    raw("{");
    ++depth_;
    first_ = true;
}

void JsonStream::end_object() {
    --depth_;
    // An empty container closes on the line it opened on, giving "{}" or "[]".
    if (!first_) newline_and_indent();
    raw("}");
    // The closed container now counts as a written item of its parent, so the parent's next item
    // gets a comma.
    first_ = false;
}

void JsonStream::begin_array() {
    before_value();
    raw("[");
    ++depth_;
    first_ = true;
}

void JsonStream::end_array() {
    --depth_;
    if (!first_) newline_and_indent();
    raw("]");
    first_ = false;
}

void JsonStream::text(std::string_view utf8) {
    before_value();
    quoted(utf8);
}

void JsonStream::quoted(std::string_view utf8) {
    buffer_ += '"';
    size_t run = 0;  // start of the bytes that need no escape
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            // JSON is UTF-8: a byte that is not (a host name from a Latin-1 system) shows as U+FFFD.
            const Utf8Char ch = utf8_char_at(utf8, i);
            // A valid multi-byte sequence is kept inside the unescaped run. For a two-byte "é",
            // length is 2, so i moves one byte here and the loop's ++i steps past it.
            if (ch.valid) {
                i += ch.length - 1;
                continue;
            }
            buffer_.append(utf8.substr(run, i - run));
            buffer_ += "\xEF\xBF\xBD";
            run = i + 1;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        buffer_.append(utf8.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"': buffer_ += "\\\""; break;
            case '\\': buffer_ += "\\\\"; break;
            case '\b': buffer_ += "\\b"; break;
            case '\f': buffer_ += "\\f"; break;
            case '\n': buffer_ += "\\n"; break;
            case '\r': buffer_ += "\\r"; break;
            case '\t': buffer_ += "\\t"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                buffer_ += "\\u00";
                buffer_ += hex[c >> 4];
                buffer_ += hex[c & 15];
            }
        }
    }
    // Copies the bytes after the last escape, or the whole text if nothing needed escaping.
    buffer_.append(utf8.substr(run));
    raw("\"");
}

void JsonStream::model_text(std::string_view text_of_model) { text(model_to_utf8(text_of_model)); }

void JsonStream::number(int64_t v) {
    before_value();
    char buf[24];
    // 24 chars hold any int64_t; the minimum needs 20 including its sign.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    raw(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void JsonStream::number(double v) {
    if (!std::isfinite(v)) {
        null();
        return;
    }
    before_value();
    char buf[32];
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // double. So 3.0 gives "3", which gets ".0" below, while 1e+20 already has an 'e' and is left
    // as is.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view digits(buf, static_cast<size_t>(r.ptr - buf));
    raw(digits);
    // A whole number stays a floating-point number for the reader ("3.0", as nlohmann writes it).
    if (digits.find_first_of(".eE") == std::string_view::npos) raw(".0");
}

void JsonStream::null() {
    before_value();
    raw("null");
}

}  // namespace rw::cli
