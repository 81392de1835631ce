// Reading a CMX 3600 EDL (Load and Import): the header, the event loop and the adapters.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "formats/cmx3600/cmx_edl.hpp"
#include "formats/cmx3600/cmx_text.hpp"
#include "formats/format_registry.hpp"
#include "formats/reader_support.hpp"
#include "media/media_location.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"
#include "platform/model_path.hpp"

namespace rw {

// The place of a new marker "in order of position": behind the last marker that does not start
// later. While the list is sorted, a map from position to the last marker there finds it without
// a walk; a list that is not sorted (an Import into a project whose markers are not) is walked.
struct CmxReader::MarkerPlaces {
    bool sorted = true;
    std::map<int64_t, markerliste*> last_at;
};

namespace {

using cmx::begins;
using cmx::finish_line;
using cmx::rest_of_line;
using cmx::token;
using cmx::word;

enum class Header { found, samplitude, missing };

// Many editors save UTF-8 with a byte-order mark; it is not part of the first token.
void skip_byte_order_mark(TextInput& in) {
    if (in.position() == 0 && in.data().substr(0, 3) == "\xEF\xBB\xBF") in.seek(3);
}

Header scan_header(TextInput& in) {
    skip_byte_order_mark(in);
    for (;;) {
        const std::string t = token(in);
        if (t.empty()) {
            if (in.eof()) return Header::missing;
            continue;
        }
        if (t == "TITLE:" || t == "BLOCK") return Header::found;
        if (t == "Samplitude") return Header::samplitude;
    }
}

bool refuse(Session& s, Header h) {
    if (h == Header::found) return false;
    report_io_error(s, true, h == Header::samplitude ? "This is a Samplitude EDL!" : "force CMX EDL Header!");
    return true;
}

bool is_black(std::string_view reel) { return reel == "BL" || reel == "-BLACK"; }

bool ends_reading(std::string_view t) {
    if (t == ">>>" || t == "=>") return true;
    const auto c = t.empty() ? 0xFF : static_cast<unsigned char>(t[0]);
    return c < 32 || c == 127;
}

bool has_folder(std::string_view path) { return path.find_first_of("\\/") != std::string_view::npos; }

int percent_read(const TextInput& in) {
    return in.size() == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(in.position()) * 100 / in.size());
}

std::string three_decimals(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

// The first blank-separated word of a text from `at` on.
std::string word_at(std::string_view text, size_t at) {
    if (at >= text.size()) return {};
    text = text.substr(at);
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const size_t b = text.find(' ', a);
    return std::string(text.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
}

std::string level_value(std::string value) { return value == "-INF" ? "-160" : value; }

// A field of the event line (a word that does not reach into the next line).
std::string line_word(TextInput& in) { return cmx::word_on_line(in); }

// The next token that is not empty (empty only at the end of the input).
std::string next_token(TextInput& in) {
    std::string t = token(in);
    while (t.empty() && !in.eof()) t = token(in);
    return t;
}

class EventReader {
public:
    explicit EventReader(CmxReader& r) : r_(r), s_(r.session), p_(s_.project), o_(s_.options), in_(r.in) {}

    // Reads up to the next event number; false at the end of the events.
    bool find_event_number() {
        for (;;) {
            if (cmx::is_event_number(r_.token)) return true;
            if (r_.token.empty() || ends_reading(r_.token) || s_.break_requested) return false;
            if (r_.token == "FIXREEL:") {
                read_cmx_tape_list(r_);
                continue;
            }
            // Every other line between events ("NOTE:", "REM", "*" comments, "FCM:", option
            // headers) is passed over whole, so that a number inside it is never an event.
            finish_line(in_);
            r_.token = token(in_);
        }
    }

    void read_event();

private:
    // The fields of an event's line.
    struct EventLine {
        std::string number_text;
        int64_t n = 0;
        size_t after_number = 0;
        size_t line = 0;
        std::string reel, type, transition;
        std::string times[4];
        bool zero_length = false;  // record in = record out: a transition follows
    };
    // The event's clip on its track, and how it was linked.
    struct PlacedClip {
        eventliste* clip = nullptr;
        eventliste* prev = nullptr;  // the track's last clip before this event
        trackliste* track = nullptr;
        CmxTrackEnd* end = nullptr;
        bool linked = false;
        bool dissolve = false;
    };

    // False (with the line passed over and logged) when the line has no record times.
    bool read_event_line(EventLine& e);
    PlacedClip place_clip(EventLine& e);
    void read_transition(EventLine& e, PlacedClip& placed);
    int64_t fade_length(const std::string& duration);
    void read_trailing_lines(const EventLine& e, PlacedClip& placed);
    bool register_media(PlacedClip& placed);
    void shift_to_bwf_times(eventliste& clip, bool resampled);

    int64_t timecode(std::string_view text) {
        return cmx::timecode_samples(s_, text, r_.rate, r_.fps);
    }
    int64_t record_time(std::string_view text) { return cmx::sub(timecode(text), r_.record_shift); }

    void read_times(eventliste& c, const std::string (&times)[4], const std::string& number, size_t line);
    std::string channels_after_none(int64_t n, bool two_line);
    bool find_second_half(int64_t n);
    trackliste* track_for(const std::string& type);
    void link(CmxTrackEnd& end, eventliste* clip) {
        end.last_clip->next = clip;
        end.last_clip = clip;
    }
    void lengthen(eventliste& clip, int64_t d) {
        clip.rec_out = cmx::add(clip.rec_out, d);
        clip.play_out = cmx::add(clip.play_out, d);
        clip.fade_out = static_cast<uint32_t>(d);
        if (clip.play_out > p_.project_end) p_.project_end = clip.play_out;
    }
    void comment_block(eventliste& clip, trackliste& track);
    void comment_line(eventliste& clip, trackliste& track, std::string line);
    void add_marker(const eventliste& clip);

    CmxReader& r_;
    Session& s_;
    Project& p_;
    Options& o_;
    TextInput& in_;
    std::string previous_type_;
    trackliste* track_ = nullptr;
};

// Source in and out, record in and out of an event line.
void EventReader::read_times(eventliste& c, const std::string (&times)[4], const std::string& number, size_t line) {
    c.rec_in = timecode(times[0]);
    c.rec_out = timecode(times[1]);
    c.play_in = record_time(times[2]);
    c.play_out = record_time(times[3]);
    if (c.rec_out < c.rec_in) c.rec_out = cmx::add(c.rec_out, 86400 * r_.rate);  // the source passes midnight
    if (c.rec_out < c.rec_in) {
        // Still before its in (an hours field past 24): the source takes the record length.
        log_message(s_, "Loading: source out before source in at event " + number + " (line " + std::to_string(line) +
                            "); the clip takes its record length");
        c.rec_out = cmx::add(c.rec_in, std::max<int64_t>(0, cmx::sub(c.play_out, c.play_in)));
    }
    // Media without timecode are listed with 00:00:00:00 as source in and out (Avid does so):
    // the clip plays from there for its record length.
    if (c.rec_in == c.rec_out && c.play_out > c.play_in) {
        c.rec_out = cmx::add(c.rec_in, c.play_out - c.play_in);
        ++r_.empty_source_events;
    }
    if (c.play_out < c.play_in) {
        log_message(s_, "Loading: record out before record in at event " + number + " (line " + std::to_string(line) +
                            "); the clip takes its source length");
        c.play_out = cmx::add(c.play_in, cmx::sub(c.rec_out, c.rec_in));
    }
}

// The channels of a NONE event are named on a line after it ("AUD  3", "A  3"). The look
// passes over comment lines and, for the first half of a two-line transition, over its second
// half, and stops at the next event: an event without such a line keeps the type NONE.
std::string EventReader::channels_after_none(int64_t n, bool two_line) {
    const size_t start = in_.position();
    if (two_line) {
        if (!find_second_half(n)) in_.seek(start);
    }
    finish_line(in_);
    std::string type = "NONE";
    for (;;) {
        const std::string w = word(in_);
        if (w.empty()) {
            if (in_.eof()) break;
            continue;
        }
        if (w[0] == '*') {
            finish_line(in_);
            continue;
        }
        if (w == "AUD" || w == "A") {
            type = w + " " + rest_of_line(in_);
            break;
        }
        if (cmx::is_event_number(w)) break;
    }
    in_.seek(start);
    return type;
}

// The second half of a two-line transition is the next line with the same event number;
// lines between the halves ("FCM:", comments) are passed over. True with the reader behind that
// number; false when the next event has another number (a first half without its pair).
bool EventReader::find_second_half(int64_t n) {
    finish_line(in_);
    for (;;) {
        const std::string w = word(in_);
        if (w.empty()) {
            if (in_.eof()) return false;
            continue;
        }
        if (cmx::is_event_number(w)) return cmx::event_number(w) == n;
        finish_line(in_);
    }
}

// One track per distinct type text, made in order of first appearance.
trackliste* EventReader::track_for(const std::string& type) {
    auto it = r_.track_by_type.find(type);
    if (it != r_.track_by_type.end()) return it->second;
    ++p_.track_count;
    trackliste t;
    t.track_index = p_.track_count;
    t.track_number = p_.track_count;
    t.selected = 1;
    t.name = "Track " + std::to_string(p_.track_count) + " " + type;
    trackliste* track = p_.track_list.append(std::move(t));
    r_.track_by_type.emplace(type, track);
    r_.track_ends.emplace(track, CmxTrackEnd{});
    return track;
}

void EventReader::read_event() {
    EventLine e;
    if (!read_event_line(e)) return;
    PlacedClip placed = place_clip(e);
    read_transition(e, placed);
    read_trailing_lines(e, placed);
    const bool resampled = register_media(placed);
    shift_to_bwf_times(*placed.clip, resampled);

    eventliste* clip = placed.clip;
    ++(clip->fade_in ? p_.fade_in_count : p_.hard_cut_count);

    // Video events.
    if (!e.type.empty() && e.type.back() == 'V') {
        if (!o_.opt_cmx_set_audioclip && placed.linked && placed.track->clips != clip && clip->prev) {
            clip->prev->next = nullptr;
            placed.end->last_clip = clip->prev;
        }
        if (o_.opt_cmx_set_marker) add_marker(*clip);
    }
}

bool EventReader::read_event_line(EventLine& e) {
    e.number_text = r_.token;
    e.n = cmx::event_number(e.number_text);
    e.after_number = in_.position();
    e.line = in_.line_number();

    // Reel, track type and transition; a transition field longer than one character is
    // not there (the field is the source in). The fields are those of the event's line: a line
    // cut short leaves the rest empty instead of taking the next event's fields.
    e.reel = line_word(in_);
    e.type = line_word(in_);
    const size_t before_transition = in_.position();
    e.transition = line_word(in_);
    if (e.transition.size() != 1) {
        in_.seek(before_transition);
        e.transition = "C";
    }
    if (e.transition == "K" || e.transition == "D") line_word(in_);
    for (auto& t : e.times) t = line_word(in_);

    // Without record times the event has no place (a wrapped header line of some exporters that
    // begins with a number, a line cut short).
    if (!cmx::looks_like_timecode(e.times[2]) || !cmx::looks_like_timecode(e.times[3])) {
        in_.seek(e.after_number);
        finish_line(in_);
        log_message(s_, "Loading: line " + std::to_string(e.line) + " \"" + e.number_text + " " + e.reel +
                            "...\" has no record in and out and is not read as an event");
        r_.token = token(in_);
        return false;
    }
    return true;
}

EventReader::PlacedClip EventReader::place_clip(EventLine& e) {
    ++p_.clip_count;
    eventliste c;
    c.muted = "0";
    c.locked = "0";
    c.gain_db = "0.00";
    c.in_use = 1;
    c.source_index = 1;
    c.orig_source_index = 1;
    c.fade_in_curve = "\"*default\"";
    c.fade_out_curve = "\"*default\"";
    c.source_path = e.reel;

    read_times(c, e.times, e.number_text, e.line);
    e.zero_length = c.play_in == c.play_out;

    if (e.type == "NONE") e.type = channels_after_none(e.n, e.zero_length);

    if (!track_ || e.type != previous_type_) {
        track_ = track_for(e.type);
        previous_type_ = e.type;
    }
    PlacedClip placed;
    placed.track = track_;
    placed.end = &r_.track_ends[track_];

    // The clip goes to the end of the track; an empty track takes it at once.
    placed.prev = placed.end->last_clip;
    c.prev = placed.prev;
    c.clip_id = placed.prev ? placed.prev->clip_id + 1 : 1;
    placed.clip = new_clip(p_, std::move(c));
    if (!placed.prev) {
        placed.track->clips = placed.clip;
        placed.end->last_clip = placed.clip;
        placed.linked = true;
    }
    return placed;
}

// A zero-length event announces a transition on the next line; a one-line event is linked,
// or continues a clip that is nothing but its fade-in.
void EventReader::read_transition(EventLine& e, PlacedClip& placed) {
    eventliste* clip = placed.clip;
    eventliste* prev = placed.prev;
    CmxTrackEnd& end = *placed.end;
    const size_t after_first_half = in_.position();
    const bool two_line = e.zero_length && find_second_half(e.n);
    if (e.zero_length && !two_line) in_.seek(after_first_half);
    if (two_line) {
        const std::string first_reel = clip->source_path;
        const std::string second_reel = line_word(in_);
        line_word(in_);  // the track type of the second half
        const std::string second = line_word(in_);
        const bool fade = second == "D" || (!second.empty() && second[0] == 'W');
        const int64_t d = fade ? fade_length(line_word(in_)) : 0;
        clip->source_path = second_reel;
        for (auto& t : e.times) t = line_word(in_);
        read_times(*clip, e.times, e.number_text, in_.line_number());
        const int64_t record_length = cmx::sub(clip->play_out, clip->play_in);
        if (cmx::sub(clip->rec_out, clip->rec_in) != record_length) clip->rec_out = cmx::add(clip->rec_in, record_length);
        if (fade) {
            placed.dissolve = true;
            if (!is_black(first_reel) && prev && is_black(second_reel)) {
                // Dissolve to black: the clip before fades out; this event only lends it the range.
                lengthen(*prev, d);
                ++p_.fade_out_count;
            } else if (!is_black(first_reel) && prev) {
                // Between two reels: a crossfade of length d.
                clip->fade_in = static_cast<uint32_t>(d);
                link(end, clip);
                placed.linked = true;
                lengthen(*prev, d);
            } else {
                // From black, or the first clip of the track.
                clip->fade_in = static_cast<uint32_t>(d);
                if (prev) {
                    link(end, clip);
                    placed.linked = true;
                }
            }
        }
    } else if (prev) {
        // A clip that is nothing but its fade-in is continued by the next event of its source.
        if (prev->fade_in > 0 && prev->rec_out == clip->rec_in && prev->rec_out - prev->rec_in == prev->fade_in) {
            prev->rec_out = clip->rec_out;
            prev->play_out = clip->play_out;
            --p_.clip_count;
            --p_.hard_cut_count;
        } else {
            link(end, clip);
            placed.linked = true;
        }
    }
}

// The duration field of a dissolve or wipe, in frames or as a timecode, as samples.
int64_t EventReader::fade_length(const std::string& duration) {
    const int64_t spf = r_.samples_per_frame;
    int64_t frames = duration.find(':') != std::string::npos ? (spf > 0 ? timecode(duration) / spf : 0)
                                                             : parse_int64_text(duration);
    // A fade is a 32-bit sample count.
    const int64_t most = spf > 0 ? std::numeric_limits<uint32_t>::max() / spf : 0;
    frames = std::clamp<int64_t>(frames, 0, most);
    return frames * spf;
}

// The lines after the event line: the clip's file, a repeated event number, channel and motion
// lines, comments, gain lines.
void EventReader::read_trailing_lines(const EventLine& e, PlacedClip& placed) {
    eventliste* clip = placed.clip;
    trackliste& track = *placed.track;

    // "REEL AX IS CLIP file".
    r_.token = next_token(in_);
    if (r_.token == "REEL") {
        std::string t = token(in_);
        if (t == "AX") {
            t = token(in_);
            if (t == "IS") {
                t = token(in_);
                if (t == "CLIP") {
                    clip->source_path = rest_of_line(in_);
                    t = next_token(in_);
                }
            }
        }
        r_.token = t;
    }

    // The same event number again.
    if (cmx::is_event_number(r_.token) && cmx::event_number(r_.token) == e.n) {
        if (e.transition != "K") {
            --p_.clip_count;
            clip->name = "_source tape: " + clip->source_path;
        } else {
            finish_line(in_);
            r_.token = next_token(in_);
        }
    }

    // Channel and motion lines.
    while (r_.token == "AUD" || r_.token == "A" || r_.token == "M2") {
        finish_line(in_);
        r_.token = next_token(in_);
    }

    if (!r_.token.empty() && (r_.token[0] == '*' || r_.token == "CLIP:" || r_.token == "EFFECTS"))
        comment_block(*clip, track);

    if (r_.token == "FINAL") {
        if (cmx::field_on_line(in_, ':') == "CUT PRO REEL") finish_line(in_);
        r_.token = next_token(in_);
    }

    clean_name(clip->name, '"', o_.opt_FillEmptyClipNames);
    clip->orig_name = clip->name;
    if (r_.first_clip) {
        p_.project_start = clip->play_in;
        r_.first_clip = false;
    }
    if (clip->play_in < p_.project_start) p_.project_start = clip->play_in;
    if (clip->play_out > p_.project_end) p_.project_end = clip->play_out;

    // Gain lines, then further channel and motion lines.
    read_cmx_gain_lines(r_, track);
    while (!in_.eof() && (r_.token.empty() || r_.token == "AUD" || r_.token == "A" || r_.token == "M2")) {
        if (!r_.token.empty()) finish_line(in_);
        r_.token = next_token(in_);
    }
}

// The clip's media file; true when the clip is resampled (its timeline and source lengths
// differ without a dissolve), which is logged.
bool EventReader::register_media(PlacedClip& placed) {
    eventliste* clip = placed.clip;
    trackliste& track = *placed.track;
    std::string path = clip->source_path;
    int64_t index = 0;
    // After a FIXREEL: table a numbered reel is the table's file; a reel that is no number is not
    // in the table (its 0 + 1 would land every such reel on the file numbered 0).
    if (r_.fixreel_seen && o_.opt_cmx_set_useSourcetable && !path.empty() &&
        path.find_first_not_of("0123456789") == std::string::npos)
        index = cmx::add(parse_int64_text(path), 1);
    if (!has_folder(path)) path = "?:\\" + path;
    MediaReference ref;
    if (o_.opt_cmx_set_origin_audio) {
        ref.name = path;
        ref.index = index;
        ref.kind = "AUDIO";
    } else {
        ref.name = s_.dummy_wav_path;
        ref.index = 1;
    }
    ref.source_in = clip->rec_in;
    ref.source_out = clip->rec_out;
    ref.load_percent = percent_read(in_);
    const audioliste* media = register_media_reference(s_, p_.media_list, ref);
    clip->source_path = ref.name;
    if (media) clip->source_index = ref.index;

    const int64_t timeline_length = cmx::sub(clip->play_out, clip->play_in);
    const int64_t source_length = cmx::sub(clip->rec_out, clip->rec_in);
    const bool resampled = timeline_length != source_length && !placed.dissolve;
    if (resampled)
        log_message(s_, "Loading: Resampling in Track " + track.name + " " + std::to_string(clip->source_index) + " " +
                            clip->source_path + " " +
                            format_timecode(p_, cmx::add(clip->play_in, p_.project_offset)) + " " +
                            std::to_string(cmx::sub(timeline_length, source_length)));

    clip->orig_source_index = clip->source_index;
    clip->multichannel = ref.multichannel ? 1 : 0;
    if (clip->multichannel && !track.has_multichannel) track.has_multichannel = 1;
    return resampled;
}

// Source times as BWF time stamps of the file. A file without a time stamp (every offline reel)
// leaves them as they are: giving its resampled clips their source length there moves cuts by
// the list's rounding, and edit clearing then drops the clip that follows.
void EventReader::shift_to_bwf_times(eventliste& clip, bool resampled) {
    if (!o_.opt_CMX_SAVE_WITH_BWFTC) return;
    const audioliste* m = p_.media_index.find_by_file_index(p_.media_list, clip.source_index);
    if (!m || m->time_reference == 0) return;
    clip.rec_in = cmx::sub(clip.rec_in, m->time_reference);
    clip.rec_out = cmx::sub(clip.rec_out, m->time_reference);
    if (resampled) {
        if (clip.rec_in < 0) {
            clip.rec_out = cmx::sub(clip.rec_out, clip.rec_in);
            clip.rec_in = 0;
        }
        clip.play_out = cmx::add(clip.play_in, cmx::sub(clip.rec_out, clip.rec_in));
    }
}

// The comment lines of an event, from the token that opened the block.
void EventReader::comment_block(eventliste& clip, trackliste& track) {
    if (r_.token == "CLIP:" && !r_.importing) p_.edl_version = "CMX3600 MEDIA 100 EDL";
    for (;;) {
        std::string line;
        if (r_.token.size() > 1 && r_.token[0] == '*') {
            // "*FROM CLIP NAME: x": the asterisk's token is the first word of the line.
            const std::string rest = rest_of_line(in_);
            line = r_.token.substr(1) + (rest.empty() ? "" : " " + rest);
        } else {
            line = rest_of_line(in_);
        }
        comment_line(clip, track, std::move(line));
        r_.token = word(in_);
        if (r_.token.empty()) {
            if (in_.eof()) return;
            continue;  // a zero byte: the rest of its line is another comment line
        }
        if (r_.token[0] != '*' && r_.token != "CLIP:") return;
    }
}

void EventReader::comment_line(eventliste& clip, trackliste& track, std::string line) {
    if (begins(line, "FROM CLIP NAME:") || begins(line, "TO CLIP NAME:")) {
        line.erase(0, line.find(':') + 1);
    } else if (begins(line, "AUDIO LEVEL AT ")) {
        const int64_t at = timecode(line.size() > 15 ? std::string_view(line).substr(15, 11) : std::string_view());
        append_cmx_gain_point(r_, track, cmx::add(at, cmx::sub(clip.play_in, clip.rec_in)),
                              level_value(word_at(line, 30)));
        ++p_.automation_point_count;
        return;
    } else if (line.size() >= 9 && line[0] == 'A' && line.compare(2, 7, " VOL = ") == 0) {
        clip.gain_db = level_value(word_at(line, 9));
        ++p_.automation_point_count;
        return;
    } else if (begins(line, "SOURCE FILE:")) {
        const std::string rest = line.substr(12);
        if (o_.opt_cmx_set_useSourcetable && rest != " (NULL)") clip.source_path = cmx::trim(rest);
        return;
    }
    if (!clip.name.empty() || !o_.opt_cmx_useClipnamesAsFilenames) {
        clip.name += " " + line;
        return;
    }
    const std::string trimmed = cmx::trim(line);
    clip.name = model_file_name(trimmed);
    for (const char* ext : {".wav", ".aif", ".bwf"})
        if (cmx::ends_with_no_case(trimmed, ext)) clip.source_path = trimmed;
}

// A cycle marker for a video event, in order of position.
void EventReader::add_marker(const eventliste& clip) {
    ++p_.marker_count;
    markerliste m;
    m.marker_index = p_.marker_count;
    m.position = clip.play_in;  // an Import's record times are already taken back by the offset
    m.length = cmx::sub(clip.play_out, clip.play_in);
    m.marker_type = "Cycle Marker";
    m.name = clip.name;
    clean_name(m.name, '"', o_.opt_FillEmptyClipNames);
    if (r_.importing) {
        m.imported = 1;
        if (o_.opt_prefix_import) m.name = "IMPORT " + m.name;
    }
    CmxReader::MarkerPlaces& places = *r_.marker_places;
    markerliste* before = nullptr;
    if (places.sorted) {
        auto it = places.last_at.upper_bound(m.position);
        if (it != places.last_at.begin()) before = std::prev(it)->second;
    } else {
        for (markerliste* x = p_.marker_list.head(); x && x->position <= m.position; x = x->next) before = x;
    }
    const int64_t position = m.position;
    markerliste* record = p_.marker_list.make(std::move(m));
    p_.marker_list.insert_after(before, record);
    if (places.sorted) places.last_at[position] = record;
}

// Shared by Load and Import after the header: rates, title, events, tape list, media search.
bool read_list(Session& s, TextInput& in, bool importing) {
    Project& p = s.project;
    const Options& o = s.options;
    if (refuse(s, scan_header(in))) return false;
    if (!importing) {
        p.project_sample_rate = 0;
        p.project_frame_rate = 0;
        if (!ask_rates(s, p.project_frame_rate, p.project_sample_rate)) return false;
        s.status("loading EDL ...");
    } else {
        // The chooser shows only for a project without rates; its answer changes nothing here.
        if (p.project_sample_rate == 0 || p.project_frame_rate == 0)
            ask_rates(s, p.project_frame_rate, p.project_sample_rate);
        p.import_file_index_base = p.media_counter;
        p.import_track_base = p.track_count;
        p.import_mode = 1;
        s.status("import EDL ...");
    }
    const std::string title = rest_of_line(in);
    if (!importing) {
        p.project_name = title;
        p.edl_version.clear();
    }

    CmxReader r(s, in, importing);
    const bool tolerant = o.opt_be_tolerant;
    r.rate = p.project_sample_rate ? p.project_sample_rate : (tolerant ? 48000 : 0);
    r.fps = p.project_frame_rate ? p.project_frame_rate : (tolerant ? 25 : 0);
    r.samples_per_frame = r.rate > 0 && r.fps > 0 ? r.rate / r.fps : 0;
    if (p.project_sample_rate > 0 && p.project_frame_rate > 0) p.samples_per_frame = static_cast<int32_t>(r.samples_per_frame);
    r.record_shift = importing ? p.project_offset : 0;
    r.first_clip = p.clip_count == 0;

    read_cmx_events(r);
    if ((r.token == ">>>" || r.token == "=>") && o.opt_cmx_set_origin_audio && o.opt_cmx_set_useSourcetable &&
        !s.break_requested)
        read_cmx_tape_list(r);
    if (r.empty_source_events > 0)
        log_message(s, "Loading: " + std::to_string(r.empty_source_events) +
                           " events without a source range (source in = source out) play from their source in for "
                           "their record length");

    // The reels are searched for in the list's folder, then stacked edits are cleared.
    search_offline_media(s, list_file_folder(s));
    clear_edits(s);
    return true;
}

}  // namespace

void read_cmx_events(CmxReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    if (!r.importing) p.edl_version = "CMX3600 EDL";
    r.token = token(in);
    if (r.token == "FCM:" && !r.importing) p.edl_version = "CMX3000 Final Cut CMX EDL";

    CmxReader::MarkerPlaces places;
    for (markerliste* m = p.marker_list.head(); m; m = m->next) {
        if (m->next && m->next->position < m->position) places.sorted = false;
        places.last_at[m->position] = m;
    }
    if (!places.sorted) places.last_at.clear();
    r.marker_places = &places;

    EventReader events(r);
    int shown = -1;
    while (!r.token.empty() && !in.eof() && !s.break_requested) {
        if (!events.find_event_number()) break;
        events.read_event();
        const int pct = percent_read(in);
        if (pct != shown) {
            shown = pct;
            s.host.progress(pct);
        }
        s.host.process_events();
    }
    r.marker_places = nullptr;
    // The clips were linked by hand: the tracks' order indexes look at them afresh.
    for (auto& [track, end] : r.track_ends) clips_changed(p, *track);
}

void read_cmx_gain_lines(CmxReader& r, trackliste& track) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    while (r.token == "AUDIO") {
        if (word(in) == "GAIN" && word(in) == "IS") {
            const std::string value = three_decimals(parse_decimal(word(in)));
            word(in);
            word(in);
            const int64_t position =
                cmx::sub(cmx::timecode_samples(s, word(in), r.rate, r.fps), r.record_shift);
            append_cmx_gain_point(r, track, position, value);
            ++p.automation_point_count;
            note_automation_gain(s, value);
        }
        r.token = next_token(in);
    }
}

void append_cmx_gain_point(CmxReader& r, trackliste& track, int64_t position, std::string value) {
    CmxTrackEnd& end = r.track_ends[&track];
    if (!end.last_point)
        for (gain_liste* g = track.gain_points; g; g = g->next) end.last_point = g;
    gain_liste* point = &r.session.project.gain_pool.emplace_back();
    point->position = position;
    point->value = std::move(value);
    if (end.last_point) end.last_point->next = point;
    else track.gain_points = point;
    end.last_point = point;
}

bool check_cmx_header(Session& session, std::string_view bytes) {
    TextInput in = TextInput::over(bytes);
    return !refuse(session, scan_header(in));
}

bool load_cmx_edl(Session& session, TextInput& in) { return read_list(session, in, false); }

bool import_cmx_edl(Session& session, TextInput& in) { return read_list(session, in, true); }

namespace {

// An event line that the end of the file cut short: it has fewer fields than an event line, or
// its last four are not all whole timecodes (a record out "01:00:10:1").
bool event_line_cut_short(std::string_view line) {
    const auto words = line_words(line);
    if (words.empty() || !cmx::is_event_number(words[0])) return false;
    if (words.size() < 7) return true;
    for (size_t k = words.size() - 4; k < words.size(); ++k)
        if (!cmx::looks_like_timecode(words[k])) return true;
    return false;
}

// The second half of a two-line transition takes its first half with it: the event begins at the
// earliest line with its number (comment and FCM lines between the halves belong to it).
size_t event_start(std::string_view bytes, size_t line_start) {
    const int64_t number = cmx::event_number(line_words(bytes.substr(line_start))[0]);
    size_t start = line_start;
    for (size_t at = line_start; at > 0;) {
        at = previous_line_start(bytes, at);
        const std::string_view line = bytes.substr(at, bytes.find('\n', at) - at);
        const auto words = line_words(line);
        if (words.empty() || !cmx::is_event_number(words[0])) continue;
        if (cmx::event_number(words[0]) != number) break;
        start = at;
    }
    return start;
}

}  // namespace

bool load_cmx_list(Session& session, const ListFile& file) {
    TextInput in = TextInput::over(without_cut_off_line(session, file.bytes, event_line_cut_short, event_start),
                                   session.options.opt_UTF_DECODE);
    return load_cmx_edl(session, in);
}

bool import_cmx_list(Session& session, const ListFile& file) {
    TextInput in = TextInput::over(without_cut_off_line(session, file.bytes, event_line_cut_short, event_start),
                                   session.options.opt_UTF_DECODE);
    return import_cmx_edl(session, in);
}

bool looks_like_cmx_edl(std::string_view bytes) {
    TextInput in = TextInput::over(bytes.substr(0, 4096));
    return scan_header(in) == Header::found;
}

}  // namespace rw
