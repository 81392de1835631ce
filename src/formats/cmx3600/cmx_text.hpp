#pragma once
// The token, word and line readers of the CMX list, and its timecode conversion.
//
//   token  read_word: whitespace-separated; one that begins with a double quote runs to the
//          line end.
//   word   read_field_skip_lines up to a blank: empty lines in front are passed over.
//   rest   the rest of the current line (read_field_skip_lines up to CR); the line is consumed
//          to its end either way. When the line has already ended the rest is empty: it never
//          reaches into the next line, where it would swallow an event.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/saturating.hpp"
#include "model/text_input.hpp"

namespace rw {

struct Session;

namespace cmx {

inline std::string token(TextInput& in) { return read_word(in); }
inline std::string word(TextInput& in) { return read_field_skip_lines(in, ' '); }

// The last read ended its line (or the input).
inline bool line_ended(const TextInput& in) { return in.eof() || in.last_byte() == '\n'; }

// Reads to the end of the current line (through its LF).
inline void finish_line(TextInput& in) {
    while (!line_ended(in))
        if (in.read_byte() < 0) break;
}

std::string rest_of_line(TextInput& in);
// A word or a field up to `d` of the current line only: empty when the line has ended (the
// line end is then consumed). The tape lists read their lines with these.
std::string word_on_line(TextInput& in);
std::string field_on_line(TextInput& in, char d);
// Reads through the next LF (a whole line when at a line start).
void skip_line(TextInput& in);

// A token that is an event number: digits only, not all zeros.
bool is_event_number(std::string_view text);
// The event number's value (digits only; a longer number keeps its last 18 digits).
int64_t event_number(std::string_view text);
// "hh:mm:ss:ff" with any separators: digits where the four fields are.
bool looks_like_timecode(std::string_view text);
bool begins(std::string_view text, std::string_view prefix);
bool ends_with_no_case(std::string_view text, std::string_view suffix);
std::string trim(std::string_view text);

// Timecode text to samples at the given rates, read by the time base
// (characters 1, 4, 7, 10; minutes, seconds and frames clamped with their status texts).
// 0 when a rate is unknown.
int64_t timecode_samples(Session& session, std::string_view text, int64_t rate, int64_t fps);

// Sums of values that came from a file: they saturate instead of overflowing.
using saturating::add;
using saturating::sub;

}  // namespace cmx
}  // namespace rw
