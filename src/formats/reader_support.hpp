#pragma once
// What several list readers ask and log in the same words: the rate chooser, the sample-rate
// question of an Import, the question before imported markers are mixed in, and the resampling line of a clip
// whose timeline length differs from its source length.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace rw {

struct Session;

// Asks for the rates the file does not carry. The chooser is shown only when `frame_rate` is 0 and
// `sample_rate` is 0 or an offered rate; with `ask_sample_rate` false the sample-rate group is
// hidden (caption "Select framerate:"). OK sets the project rates; returns false on Cancel.
bool ask_rates(Session& session, int32_t frame_rate, int32_t sample_rate, bool ask_sample_rate = true);

// "Different samplerate!\r\n\nDo you wish to continue really?" (title "Attention !", Yes/No,
// Yes preselected); true when the Import goes on.
bool continue_with_different_sample_rate(Session& session);

// "Do you want mix markers from imported EDL with markers from loaded EDL? ..." (title
// "Attention !", Yes/No); true when the imported markers are to be read.
bool mix_imported_markers(Session& session);

// Logs "Loading: Resampling at " + index + " " + path + " " + the timecode of play_in (with the
// project offset) + " " + the difference in samples, when the clip's timeline length is not its
// source length. Lengths and sums wrap instead of overflowing.
void log_resampling(Session& session, const eventliste& clip);

// A text list whose end may have cut its last line short. When `bytes` do not end with a line
// end and `cut_short` finds that last line a record cut short, the result is `bytes` without that
// line, and the damage is noted (note_list_damage); otherwise `bytes` as they are. A last line
// without a line end is common in whole lists (many programs write none), so only the record's
// own shape tells: the predicate gets the line without its CR. A record of several lines is left
// out whole: `record_start` (when given) finds where the record of the line at `line_start` begins.
std::string_view without_cut_off_line(
    Session& session, std::string_view bytes, const std::function<bool(std::string_view line)>& cut_short,
    const std::function<size_t(std::string_view bytes, size_t line_start)>& record_start = nullptr);

// Where the line before the one that begins at `line_start` begins (0 for the first line).
size_t previous_line_start(std::string_view bytes, size_t line_start);

// The blank-separated words of a line.
std::vector<std::string_view> line_words(std::string_view line);

}  // namespace rw
