// Writing a Samplitude EDL, version 1.7 or 1.5.

#include <string>
#include <string_view>

#include "formats/samplitude/samplitude_edl.hpp"
#include "formats/samplitude/samplitude_text.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

using samplitude::fixed;
using samplitude::minus;
using samplitude::plus;

constexpr std::string_view clip_columns =
    "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     CurveType    "
    "                      FadeOut      %     CurveType                          Name";
constexpr std::string_view clip_rule =
    "#------ ----- ----------- ----------- ----------- ----------- -------- -- -- ------------ ----- -------------"
    "--------------------- ------------ ----- ---------------------------------- -----";



// Leading blanks up to `width`; a longer text is kept whole.
std::string right(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}
std::string right(int64_t value, size_t width) { return right(std::to_string(value), width); }

// A column of the clip table: right-aligned in its width, whose first place is the blank that
// parts it from the column before. A value that needs that place too still gets its blank, so
// that the line can be read again token by token.
std::string column(std::string text, size_t width) {
    return text.size() < width ? right(std::move(text), width) : " " + text;
}
std::string column(int64_t value, size_t width) { return column(std::to_string(value), width); }

// One blank, the curve text, and blanks up to 34 characters after the blank.
std::string curve_column(const std::string& curve) {
    std::string text = " " + curve;
    if (curve.size() < 34) text.append(34 - curve.size(), ' ');
    return text;
}

int marker_type_id(const std::string& type) {
    if (type == "CD Track") return 1;
    if (type == "CD Sub ID") return 2;
    if (type == "CD Pause") return 3;
    if (type == "CD End") return 4;
    return 0;
}

class Writer {
public:
    Writer(Session& s, ByteSink& out) : s_(s), p_(s.project), o_(s.options), out_(out) {}

    void line(std::string_view text) {
        write_list_line(out_, 0, true, text, o_.opt_UTF_DECODE, s_.save_report.unencodable_characters);
    }

    void header(bool version15) {
        p_.edl_version = version15 ? "Samplitude EDL version 1.5" : "Samplitude EDL version 1.7";
        line(version15 ? "Samplitude EDL File Format Version 1.5" : "Samplitude EDL File Format Version 1.7");
        if (!version15) {
            line("Software Reelwrangler");
            line("Softversion 6300");
        }
        line("Title: \"" + p_.project_name + "\"");
        line("Sample Rate: " + std::to_string(p_.project_sample_rate));
        line("Output Channels: 2");
        line("");
        line("Source Table Entries: " + std::to_string(p_.export_media_list.size()));
        for (const audioliste* m : each(p_.export_media_list.head()))
            line("   " + std::to_string(m->file_index) + " \"" + m->file_path + "\" " + (version15 ? "" : m->media_type));
        line("");
    }

    void tracks() {
        int32_t n = 0;
        for (trackliste* t : each(p_.track_list.head())) {
            if (!t->selected) continue;
            ++n;
            ++s_.save_report.tracks;
            s_.status("write track: " + std::to_string(n));
            if (p_.track_count > 0) s_.host.progress(static_cast<int>(int64_t{n} * 100 / p_.track_count));
            line("Track " + std::to_string(n) + ": \"" + t->name + "\" Solo: " + std::to_string(t->solo) +
                 " Mute: " + std::to_string(t->mute));
            line(clip_columns);
            line(clip_rule);
            clips(*t, n);
            line("");
        }
    }

    void curves() {
        line("");
        line("#Volume/Pan curves");
        line("");
        int32_t n = 0;
        for (const trackliste* t : each(p_.track_list.head())) {
            if (!t->selected) continue;
            ++n;
            s_.status("write volume automation track " + std::to_string(n) + "...");
            line("");
            line("Volume for Track " + std::to_string(n) + ":");
            line("#Play-In       Vol(dB)");
            line("#----------- ---------");
            if (!o_.opt_save_automation || !t->gain_points) line("           0    -0.000");
            else
                for (const gain_liste* g : each(t->gain_points))
                    line(right(plus(g->position, p_.project_offset), 12) + " " +
                         right(fixed(parse_decimal(g->value) - p_.automation_gain_reduce_db, 2), 9));

            s_.status("write panning automation track " + std::to_string(n) + "...");
            line("");
            line("Pan for Track " + std::to_string(n) + ":");
            line("#Play-In      Pan(0...2)");
            line("#----------- ---------");
            if (!o_.opt_save_automation || !t->pan_points) line("           0   1.00000");
            else
                for (const pan_liste* q : each(t->pan_points))
                    line(right(plus(q->position, p_.project_offset), 12) + "   " +
                         right(fixed(1.0 - parse_decimal(q->value) / 100.0, 5), 7));
        }
    }

    void markers() {
        line("");
        line("Markerlist:");
        line("#Play-In     Type-ID CP EM ISRC           Name");
        line("#----------- ------- -- -- -------------- ----");
        for (markerliste* m : each(p_.marker_list.head())) {
            if (m->name.empty()) m->name = "Empty Marker";
            const std::string position = right(plus(m->position, p_.project_offset), 12);
            if (!m->imported && o_.opt_export_load_marker) {
                const std::string isrc = m->isrc.empty() ? std::string(15, ' ') : "\"" + m->isrc + "\" ";
                line(position + "       " + std::to_string(marker_type_id(m->marker_type)) + "       " + isrc + "\"" +
                     m->name + "\"");
                ++s_.save_report.markers;
            } else if (m->imported && o_.opt_export_import_marker) {
                line(position + " " + "      0                      \"" + m->name + "\"");
                ++s_.save_report.markers;
            }
        }
    }

private:
    // Start and fade-in of a clip once auto_fade has given it its automatic fade-in.
    struct Incoming {
        int64_t play_in;
        uint32_t fade_in;
    };
    Incoming incoming(const eventliste& c) const {
        if (o_.opt_autofade && c.fade_in == 0) {
            const int64_t f = ms_to_samples(p_.project_sample_rate, o_.opt_autofadetime);
            const int64_t h = f / 2;
            if (h < c.rec_in) return {h < c.play_in ? c.play_in - h : 0, static_cast<uint32_t>(f)};
        }
        return {c.play_in, c.fade_in};
    }

    // The clip as it goes out: defaults for empty texts, then the line.
    void clip_line(eventliste& c, int32_t track_number) {
        if (c.gain_db.empty()) c.gain_db = "0.00";
        if (c.muted.empty()) c.muted = "0";
        if (c.locked.empty()) c.locked = "0";
        std::string text;
        text.reserve(200 + c.name.size());
        text += right(c.source_index, 7);
        text += column(track_number, 6);
        text += column(plus(c.play_in, p_.project_offset), 12);
        text += column(plus(c.play_out, p_.project_offset), 12);
        text += column(c.rec_in, 12);
        text += column(c.rec_out, 12);
        text += column(fixed(parse_decimal(c.gain_db) - p_.clip_gain_reduce_db, 2), 9);
        text += column(c.muted, 3);
        text += column(c.locked, 3);
        text += column(c.fade_in, 13);
        text += column(c.fade_in_shape, 6);
        text += curve_column(c.fade_in_curve);
        text += column(c.fade_out, 13);
        text += column(c.fade_out_shape, 6);
        text += curve_column(c.fade_out_curve);
        text += " \"" + c.name + "\"";
        line(text);
    }

    void clips(trackliste& t, int32_t track_number) {
        for (eventliste* c = t.clips; c; c = c->next) {
            if (clip_left_out(o_, *c)) {
                s_.save_report.remove_clip(kRemovedOffline);
                continue;
            }
            eventliste* next = c->next;
            // 1. A doubled edit: the longer of two clips with the same source, start and source
            //    start is written in place of the shorter one.
            if (o_.opt_edit_clear && next && next->source_index == c->source_index && next->play_in == c->play_in &&
                next->rec_in == c->rec_in && next->play_out > c->play_out) {
                s_.save_report.remove_clip("doubled clip");
                c = next;
                next = c->next;
            }
            // 2. Automatic fades at hard cuts.
            auto_fade(s_, *c);
            if (next) {
                // The next clip is looked at as it will be written: a hard cut there gets its
                // automatic fade-in too, and that fade-in is what this clip's fade-out meets
                // (a crossfade centred on the cut), not a hard overlap to be cut away.
                const Incoming n = incoming(*next);
                // 3. A hard overlap: this clip ends where the next begins.
                if (n.play_in < c->play_out && n.fade_in == 0) {
                    c->rec_out = plus(c->rec_out, minus(n.play_in, c->play_out));
                    c->play_out = n.play_in;
                }
                // 4. A crossfade whose overlap is not its fade length is made so.
                if (n.fade_in == c->fade_out && n.play_in < c->play_out &&
                    minus(c->play_out, n.play_in) != static_cast<int64_t>(c->fade_out)) {
                    c->play_out = plus(n.play_in, c->fade_out);
                    c->rec_out = plus(c->rec_in, minus(c->play_out, c->play_in));
                }
            }
            clip_line(*c, track_number);
            ++s_.save_report.clips;
        }
        // Starts may have moved; the next sorted insert into this track looks at it afresh.
        clips_changed(p_, t);
    }

    Session& s_;
    Project& p_;
    Options& o_;
    ByteSink& out_;
};

}  // namespace

void write_samplitude_edl(Session& session, ByteSink& out, bool version15) {
    Writer w(session, out);
    w.header(version15);
    w.tracks();
    w.curves();
    w.markers();
}

bool save_samplitude_list(Session& session, const std::string& model_path) {
    ByteSink out;
    write_samplitude_edl(session, out, session.options.save_as_version15);
    const FileStatus status = session.files.write_file_atomic(model_path, out.bytes(), session.output_options(model_path));
    if (!status.ok()) {
        report_io_error(session, true, status.message);
        return false;
    }
    return true;
}

}  // namespace rw
