/*
 * Holds the questions, log line and text helpers that several list readers share. ask_rates,
 * continue_with_different_sample_rate and mix_imported_markers go through session.host, and each
 * reduces the user's answer to a bool. log_resampling writes to the session log.
 * without_cut_off_line trims a list whose end cut its last record short, deciding through a
 * format's own predicate and optional record-start finder. previous_line_start has the shape of
 * such a finder, and line_words splits a line into words for the predicates.
 */
#include "formats/reader_support.hpp"

#include <algorithm>

#include "formats/samplitude/samplitude_text.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw {

bool ask_rates(Session& session, int32_t frame_rate, int32_t sample_rate, bool ask_sample_rate) {
    // The chooser is skipped, with true, when the file gave a frame rate or gave a nonzero sample
    // rate that is not offered; only a missing frame rate together with a missing or offered
    // sample rate opens it.
    if (frame_rate != 0 || !(sample_rate == 0 || is_offered_sample_rate(sample_rate))) return true;
    RateRequest request;
    request.caption = ask_sample_rate ? "Select samplerate and framerate:" : "Select framerate:";
    request.show_sample_rate = ask_sample_rate;
    request.preselected_sample_rate = 48000;
    request.preselected_frame_rate = 25;
    const auto answer = session.host.ask_rates(request);
    if (!answer) return false;
    // A hidden sample-rate group keeps its preselection.
    const int32_t chosen_rate = ask_sample_rate ? answer->sample_rate : request.preselected_sample_rate;
    const bool frame_ok = is_offered_frame_rate(answer->frame_rate);
    // The dialog offers no other values; an answer outside them is taken as no answer.
    if (!frame_ok || !is_offered_sample_rate(chosen_rate)) return false;
    session.project.project_sample_rate = chosen_rate;
    session.project.project_frame_rate = answer->frame_rate;
    return true;
}


bool continue_with_different_sample_rate(Session& s) {
    return s.host.ask("Attention !", "Different samplerate!\r\n\nDo you wish to continue really?",
                      button_yes | button_no, button_yes, Icon::warning) == button_yes;
}

bool mix_imported_markers(Session& s) {
    return s.host.ask("Attention !",
                      "Do you want mix markers from imported EDL with markers from loaded EDL?\r\n(With option "
                      "\"prefix IMPORT\" imported Markers get the prefix IMPORT.)",
                      button_yes | button_no, button_yes) == button_yes;
}

void log_resampling(Session& s, const eventliste& c) {
    using samplitude::minus;
    using samplitude::plus;
    // minus wraps, so lengths never overflow. For example, play 0..48000 against rec 0..44100 logs
    // a difference of 3900.
    const int64_t timeline_length = minus(c.play_out, c.play_in);
    const int64_t source_length = minus(c.rec_out, c.rec_in);
    if (timeline_length == source_length) return;
    log_message(s, "Loading: Resampling at " + std::to_string(c.source_index) + " " + c.source_path + " " +
                       format_timecode(s.project, plus(c.play_in, s.project.project_offset)) + " " +
                       std::to_string(minus(timeline_length, source_length)));
}

std::string_view without_cut_off_line(
    Session& session, std::string_view bytes, const std::function<bool(std::string_view line)>& cut_short,
    const std::function<size_t(std::string_view bytes, size_t line_start)>& record_start) {
    // An empty text, or one ending in LF, has no unterminated last line to judge.
    if (bytes.empty() || bytes.back() == '\n') return bytes;
    const size_t newline = bytes.rfind('\n');
    // Without any LF the whole text is that one last line.
    const size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    std::string_view line = bytes.substr(start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!cut_short(line)) return bytes;
    note_list_damage(session, kListCutOffInEvent);
    // min keeps the cut at or before the last line even if the finder answers later, so a record
    // spanning several lines is dropped whole.
    return bytes.substr(0, record_start ? std::min(start, record_start(bytes, start)) : start);
}

size_t previous_line_start(std::string_view bytes, size_t line_start) {
    // Line starts 0 and 1 can only belong to the first line.
    if (line_start < 2) return 0;
    // Searching from line_start - 2 skips the LF that ends the previous line. For "ab\ncd\nef"
    // with line_start 6, the search finds the LF at 2 and returns 3.
    const size_t newline = bytes.rfind('\n', line_start - 2);
    return newline == std::string_view::npos ? 0 : newline + 1;
}

std::vector<std::string_view> line_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        if (at >= line.size()) break;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace rw
