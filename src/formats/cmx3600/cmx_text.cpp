/*
 * Implements the CMX list's line-bound readers and its text tests over TextInput. field_on_line
 * keeps each read inside the current line by checking whether the last byte read was an LF, and
 * rest_of_line and word_on_line build on it. The other helpers test event numbers, timecode shape,
 * prefixes and suffixes without touching the input, and timecode_samples checks the rates before
 * handing them to read_timecode.
 */
#include "formats/cmx3600/cmx_text.hpp"

#include <cstdint>

#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw::cmx {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string rest_of_line(TextInput& in) {
    // CR is the delimiter, so the CR of a CRLF line stays out of the returned text.
    std::string text = field_on_line(in, '\r');
    // A TAB or a zero byte ends the text, not the line: the rest of the line goes with it.
    finish_line(in);
    return text;
}

std::string field_on_line(TextInput& in, char d) {
    // When the previous read already took the LF, nothing is read, so the next line's first word
    // is left for the caller.
    if (line_ended(in)) return {};
    for (;;) {
        const int c = in.peek();
        if (c != ' ' && c != '\t' && c != '\r') break;
        in.read_byte();
    }
    const int c = in.peek();
    // Blanks run out at the line end or the input end: the LF is consumed so that line_ended holds
    // and a further call on this line also gives empty.
    if (c < 0 || c == '\n') {
        in.read_byte();
        return {};
    }
    return read_field_skip_lines(in, d);
}

std::string word_on_line(TextInput& in) { return field_on_line(in, ' '); }

void skip_line(TextInput& in) {
    for (int c = in.read_byte(); c >= 0 && c != '\n'; c = in.read_byte()) {
    }
}

bool is_event_number(std::string_view text) {
    if (text.empty()) return false;
    bool nonzero = false;
    for (char c : text) {
        if (!digit(c)) return false;
        nonzero |= c != '0';
    }
    return nonzero;
}

int64_t event_number(std::string_view text) {
    // Eighteen nines still fit in int64_t, so v * 10 + digit cannot overflow on what is left.
    if (text.size() > 18) text = text.substr(text.size() - 18);
    int64_t v = 0;
    for (char c : text) v = v * 10 + (c - '0');
    return v;
}

bool looks_like_timecode(std::string_view text) {
    // Eleven characters guarantee that text[10] exists; for "01:02:03:04" the pairs at 0, 3, 6 and
    // 9 are checked, and the separators at 2, 5 and 8 are not.
    if (text.size() < 11) return false;
    for (size_t at : {0u, 3u, 6u, 9u})
        if (!digit(text[at]) || !digit(text[at + 1])) return false;
    return true;
}

bool begins(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool ends_with_no_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text = text.substr(text.size() - suffix.size());
    for (size_t k = 0; k < suffix.size(); ++k)
        if (lower(text[k]) != lower(suffix[k])) return false;
    return true;
}

std::string trim(std::string_view text) {
    size_t a = 0, b = text.size();
    while (a < b && text[a] == ' ') ++a;
    while (b > a && text[b - 1] == ' ') --b;
    return std::string(text.substr(a, b - a));
}

int64_t timecode_samples(Session& session, std::string_view text, int64_t rate, int64_t fps) {
    // An unknown rate gives 0 here, where the time base would take 44100 Hz or 25 fps.
    if (rate <= 0 || fps <= 0 || rate > INT32_MAX || fps > INT32_MAX) return 0;
    return read_timecode(session, text, TimeBase{static_cast<int32_t>(rate), static_cast<int32_t>(fps)});
}

}  // namespace rw::cmx
