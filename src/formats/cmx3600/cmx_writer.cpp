// Writing a CMX 3600 EDL: the selected tracks flattened into one list in time order.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/cmx3600/cmx_edl.hpp"
#include "formats/cmx3600/cmx_text.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

using cmx::add;
using cmx::sub;

// Channel codes by the track's output number, and the line that follows the event line.
struct Channel {
    const char* code;
    const char* extra;
};
constexpr Channel channels[8] = {
    {"A     ", nullptr},        {"A2    ", nullptr},         {"NONE  ", "A  3"},
    {"NONE  ", "A     4"},      {"NONE  ", "A        5"},    {"NONE  ", "A          6"},
    {"NONE  ", "A            7"}, {"NONE  ", "A              8"},
};

constexpr const char* kCut = " C        ";
constexpr const char* kBlack = "      BL";

// At least three digits, leading zeros.
std::string three_digits(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(v));
    return buf;
}

// The reel field: eight characters, right-aligned.
std::string reel_field(int64_t source_index) {
    std::string text = std::to_string(source_index);
    if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
    return text;
}

// `a` fades out into `b`, the clip after it: `b` starts inside `a`'s fade-out range. A clip after
// it that starts before `a` itself (a track out of order) is no dissolve partner.
bool dissolves_into(const eventliste& a, const eventliste& b) {
    return a.fade_out > 0 && b.play_in < a.play_out && b.play_in > a.play_in;
}

// Rounded down to a whole number of frames (in samples).
int64_t whole_frames(int64_t x, int64_t spf) {
    int64_t q = x / spf;
    if (x % spf != 0 && x < 0) --q;
    return q * spf;
}

class Writer {
public:
    Writer(Session& s, ByteSink& out) : s_(s), p_(s.project), o_(s.options), out_(out) {
        const int64_t rate = p_.project_sample_rate;
        const int64_t fps = p_.project_frame_rate;
        // The frame refuses unknown rates; a writer called without them still divides safely.
        spf_ = rate > 0 && fps > 0 && rate >= fps ? rate / fps : 1;
        off_ = p_.project_offset;
    }

    bool write();

private:
    struct Lane {
        trackliste* track;
        uint32_t channel;         // output number, 1 ...
        eventliste* next_clip;    // the next clip to write
        eventliste* before;       // the clip written last (the one in front of next_clip)
    };

    void line(const std::string& text) {
        write_list_line(out_, 0, true, text, o_.opt_UTF_DECODE, s_.save_report.unencodable_characters);
    }
    std::string tc(int64_t samples) const { return format_timecode(p_, samples); }
    void event_line(int64_t number, const std::string& reel, uint32_t channel, const std::string& transition,
                    int64_t src_in, int64_t src_out, int64_t rec_in, int64_t rec_out) {
        line(three_digits(number) + reel + " " + channels[channel - 1].code + transition + tc(src_in) + " " +
             tc(src_out) + " " + tc(rec_in) + " " + tc(rec_out));
    }
    // The channel line, the clip name and (option) the file.
    void tail_lines(uint32_t channel, const std::string& name, const audioliste* media) {
        if (const char* extra = channels[channel - 1].extra) line(extra);
        line("* FROM CLIP NAME: " + name);
        if (o_.opt_CMX_SAVE_Use_Filenames && media) line("* SOURCE FILE: " + media->file_path);
    }
    int64_t new_event() {
        ++number_;
        s_.status("write event: " + std::to_string(number_));
        return number_;
    }
    const audioliste* media_of(const eventliste& clip) const {
        return p_.media_index.find_by_orig_index(p_.export_media_list, clip.orig_source_index);
    }
    // The media's BWF time stamp, when the list's source times are written as such.
    int64_t time_reference(const audioliste* media) const {
        return o_.opt_CMX_SAVE_WITH_BWFTC && media && media->time_reference != 0 ? media->time_reference : 0;
    }
    void write_clip(const Lane& lane, const eventliste& k);

    Session& s_;
    Project& p_;
    Options& o_;
    ByteSink& out_;
    int64_t spf_ = 1;
    int64_t off_ = 0;
    int64_t number_ = 0;
};

// The tracks are merged by the start of their next clip (the first track on equal starts); each
// track's clips go out in list order, each exactly once, so a track whose clips share a start or
// are out of order is still written whole and the loop always ends.
bool Writer::write() {
    std::vector<Lane> lanes;
    uint32_t position = 0;
    int64_t end = p_.project_end;
    for (trackliste* t : each(p_.track_list.head())) {
        if (!t->selected) continue;
        ++position;
        ++s_.save_report.tracks;
        // The save preparation numbers the selected tracks; without it, their order does.
        lanes.push_back({t, t->export_number ? t->export_number : position, t->clips, nullptr});
        for (const eventliste* c : each(t->clips))
            if (c->play_out > end) end = c->play_out;  // a project_end behind the clips loses none
    }
    for (;;) {
        Lane* next = nullptr;
        for (Lane& lane : lanes) {
            // A clip that starts at the very end has nothing to play.
            while (lane.next_clip && lane.next_clip->play_in >= end) {
                s_.save_report.remove_clip("starts at the project's end");
                lane.next_clip = lane.next_clip->next;
            }
            if (!lane.next_clip) continue;
            if (!next || lane.next_clip->play_in < next->next_clip->play_in) next = &lane;
        }
        if (!next) return true;
        if (next->channel > 8) {
            report_io_error(s_, true, "to many tracks.\r\n");
            return false;
        }
        eventliste* k = next->next_clip;
        write_clip(*next, *k);
        ++s_.save_report.clips;
        next->before = k;
        next->next_clip = k->next;
    }
}

void Writer::write_clip(const Lane& lane, const eventliste& k) {
    const uint32_t ch = lane.channel;
    const audioliste* media = media_of(k);
    const int64_t tr = time_reference(media);
    const std::string reel = reel_field(k.source_index);
    const int64_t source_length = sub(k.rec_out, k.rec_in);
    // The clip in front fades into this one: its dissolve line stands for this clip's start.
    const bool crossfaded = lane.before && dissolves_into(*lane.before, k);

    if (!crossfaded) {
        const int64_t n = new_event();
        std::string transition = kCut;
        if (k.fade_in > 0) {
            // From black: a zero-length black event, then the dissolve into the clip.
            event_line(n, kBlack, ch, kCut, add(k.rec_in, tr), add(k.rec_in, tr), add(k.play_in, off_),
                       add(k.play_in, off_));
            transition = " D    " + three_digits(k.fade_in / spf_) + " ";
        }
        // A clip of another list whose source ends before it starts still ends no earlier than it starts.
        int64_t record_out = std::max(k.play_in, sub(add(k.play_in, source_length), k.fade_out));
        // A clip that fades to black ends with its fade event: a gap behind it is not this
        // event's to close (stretched to the next clip, it would read back a fade longer, and
        // resampled over the next clip).
        const bool fades_to_black = k.fade_out > 0 && !(k.next && dissolves_into(k, *k.next));
        if (o_.opt_CMX_SAVE_Remove_Overlaps && k.next && !fades_to_black) {
            const int64_t next_in = k.next->play_in;
            // An overlap is cut, a gap of up to one frame closed; a next clip that starts before
            // this one (a track out of order) cuts nothing, or the event would end before it starts.
            if ((next_in < k.play_out || sub(next_in, k.play_out) <= spf_) && next_in > k.play_in) record_out = next_in;
        }
        event_line(n, reel, ch, transition, add(k.rec_in, tr), add(sub(k.rec_out, k.fade_out), tr), add(k.play_in, off_),
                   add(record_out, off_));
        tail_lines(ch, k.name, media);
    }

    if (k.fade_out == 0) return;
    const int64_t n = new_event();
    const std::string ddd = three_digits(k.fade_out / spf_);
    const int64_t fade_start = std::max(k.play_in, sub(add(k.play_in, source_length), k.fade_out));
    const int64_t source_fade_start = add(sub(k.rec_out, k.fade_out), tr);
    event_line(n, reel, ch, kCut, source_fade_start, source_fade_start, add(fade_start, off_), add(fade_start, off_));
    const eventliste* next = k.next;
    if (next && dissolves_into(k, *next)) {
        // Crossfade: the dissolve into the next clip, its source and record of equal frame length.
        const audioliste* next_media = media_of(*next);
        const int64_t tr2 = time_reference(next_media);
        const int64_t src_in = add(next->rec_in, tr2);
        const int64_t src_out = add(sub(next->rec_out, next->fade_out), tr2);
        const int64_t rec_in = add(next->play_in, off_);
        const int64_t rec_out =
            add(std::max(next->play_in, sub(add(next->play_in, sub(next->rec_out, next->rec_in)), next->fade_out)), off_);
        const int64_t q = sub(sub(whole_frames(rec_out, spf_), whole_frames(rec_in, spf_)),
                              sub(whole_frames(src_out, spf_), whole_frames(src_in, spf_)));
        event_line(n, reel_field(next->source_index), ch, " D    " + ddd + " ", src_in, add(src_out, q), rec_in, rec_out);
        tail_lines(ch, k.name, next_media);
    } else {
        // Fade to black.
        event_line(n, kBlack, ch, " D    " + ddd + " ", source_fade_start, add(k.rec_out, tr), add(fade_start, off_),
                   add(std::max(fade_start, add(k.play_in, source_length)), off_));
        tail_lines(ch, k.name, media);
    }
}

}  // namespace

bool write_cmx_events(Session& session, ByteSink& out) { return Writer(session, out).write(); }

bool write_cmx_list(Session& session, ByteSink& out) {
    write_list_line(out, 0, true, "TITLE: " + session.project.project_name, session.options.opt_UTF_DECODE,
                    session.save_report.unencodable_characters);
    return write_cmx_events(session, out);
}

bool save_cmx_list(Session& session, const std::string& model_path) {
    ByteSink out;
    // A list cut short at a ninth channel is not written.
    if (!write_cmx_list(session, out)) return false;
    const FileStatus status = session.files.write_file_atomic(model_path, out.bytes(), session.output_options(model_path));
    if (!status.ok()) {
        report_io_error(session, true, status.message);
        return false;
    }
    return true;
}

}  // namespace rw
