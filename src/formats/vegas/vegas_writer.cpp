// Writing a Vegas text EDL.

#include <cmath>
#include <cstdio>
#include <string>

#include "formats/vegas/vegas_edl.hpp"
#include "model/numbers.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

// Shapes between the three that Vegas knows (only a Samplitude list brings them) go with the
// curved code of their sign: 26 to 75 is written as a full convex fade, -75 to -26 as concave.
enum class ShapeClass { up, linear, down };
// Thresholds are exclusive: 26 and above is up, -26 and below is down, and every shape from -25 to
// 25 counts as linear.
ShapeClass shape_class(int shape) {
    if (shape > 25) return ShapeClass::up;
    if (shape < -25) return ShapeClass::down;
    return ShapeClass::linear;
}

// The compared text includes the double quotes, so "*default" stored without them counts as a
// non-default curve.
bool is_default_curve(const std::string& curve_type) { return curve_type == "\"*default\""; }

std::string gain_factor_text(const std::string& gain_db) {
    // Decibels become a linear amplitude factor 10^(dB/20): "0" gives " 1.000000" and "-6" about "
    // 0.501187", padded to nine characters with six decimals.
    const double factor = std::pow(10.0, parse_decimal(gain_db) / 20.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9.6f", factor);
    return buf;
}

}  // namespace

// A default curve gives a pair of opposite signs, any other curve type gives the same code twice,
// and a linear shape gives {1, 1} whatever the curve type.
VegasCurveCodes vegas_fade_in_codes(const std::string& curve_type, int shape) {
    const bool d = is_default_curve(curve_type);
    switch (shape_class(shape)) {
        case ShapeClass::up: return d ? VegasCurveCodes{2, -2} : VegasCurveCodes{4, 4};
        case ShapeClass::down: return d ? VegasCurveCodes{-2, 2} : VegasCurveCodes{-4, -4};
        case ShapeClass::linear: break;
    }
    return {1, 1};
}

// Mirrors the fade-in table for default curves (up gives {-2, 2} here, {2, -2} there); the
// non-default and linear codes are the same as for fade-in.
VegasCurveCodes vegas_fade_out_codes(const std::string& curve_type, int shape) {
    const bool d = is_default_curve(curve_type);
    switch (shape_class(shape)) {
        case ShapeClass::up: return d ? VegasCurveCodes{-2, 2} : VegasCurveCodes{4, 4};
        case ShapeClass::down: return d ? VegasCurveCodes{2, -2} : VegasCurveCodes{-4, -4};
        case ShapeClass::linear: break;
    }
    return {1, 1};
}

void write_vegas_events(Session& session, ByteSink& out) {
    Project& p = session.project;
    const Options& o = session.options;
    // Event numbers run from 1 across all selected tracks and do not restart per track; skipped
    // clips take no number.
    int64_t id = 0;
    std::string line;
    for (const trackliste* t : each(p.track_list.head())) {
        if (!t->selected) continue;
        session.status("write Track: " + std::to_string(t->track_number));
        // The list has no track lines: a track is in it when one of its clips is.
        const int64_t clips_before = session.save_report.clips;
        for (const eventliste* c : each(t->clips)) {
            // A left-out clip is counted as removed offline and writes no line.
            if (clip_left_out(o, *c)) {
                session.save_report.remove_clip(kRemovedOffline);
                continue;
            }
            const audioliste* m = p.media_index.find_by_file_index(p.export_media_list, c->source_index);
            // Without a matching media record, or with a sample rate of zero or below, times are
            // converted at the project sample rate.
            const int32_t rate = m && m->sample_rate > 0 ? m->sample_rate : p.project_sample_rate;
            auto ms = [rate](int64_t samples) { return samples_to_ms_text(rate, samples); };
            const VegasCurveCodes in = vegas_fade_in_codes(c->fade_in_curve, c->fade_in_shape);
            const VegasCurveCodes outc = vegas_fade_out_codes(c->fade_out_curve, c->fade_out_shape);

            line.clear();
            line += std::to_string(++id) + "; ";
            // Track numbers are written zero-based, so track 1 becomes 0.
            line += std::to_string(t->track_number - 1) + "; ";
            // Only the start gets the project offset; the length is the plain difference of the
            // clip's own times.
            line += ms(c->play_in + p.project_offset) + "; ";
            line += ms(c->play_out - c->play_in) + "; ";
            line += "1.0000; ";
            line += c->locked == "1" ? "TRUE; " : "FALSE; ";
            line += "FALSE; 0; FALSE; FALSE; ";
            line += (m ? m->media_type : std::string()) + "; ";
            // The file path comes from the media record when it is found, else from the clip; the
            // media type is then left empty.
            line += "\"" + (m ? m->file_path : c->source_path) + "\"; 0; ";
            line += ms(c->rec_in) + "; ";
            line += ms(c->rec_out) + "; ";
            line += ms(c->fade_in) + "; ";
            line += ms(c->fade_out) + "; ";
            line += gain_factor_text(c->gain_db) + "; ";
            line += std::to_string(in.curve) + "; 0; ";
            // The curve codes go in this order: fade-in curve, fade-out curve, then the second
            // code of each, with fixed fields between them.
            line += std::to_string(outc.curve) + "; 0; 0; -1; ";
            line += std::to_string(in.second) + "; ";
            line += std::to_string(outc.second) + "; 0.000000; FALSE; 0; 0";
            write_list_line(out, 0, true, line, o.opt_UTF_DECODE, session.save_report.unencodable_characters);
            ++session.save_report.clips;
        }
        // A track counts as saved only if at least one of its clips was written; a track whose
        // clips were all left out adds nothing.
        if (session.save_report.clips > clips_before) ++session.save_report.tracks;
    }
}

void write_vegas_edl(Session& session, ByteSink& out) {
    // The header line comes first, then one line per written clip.
    write_line(out, 0, true, vegas_header_line, session.options.opt_UTF_DECODE);
    write_vegas_events(session, out);
}

bool save_vegas_list(Session& session, const std::string& model_path) {
    ByteSink out;
    write_vegas_edl(session, out);
    // The whole list is built in memory first and handed over in one call; on failure the error is
    // reported and false is returned.
    const FileStatus status = session.files.write_file_atomic(model_path, out.bytes(), session.output_options(model_path));
    if (!status.ok()) {
        report_io_error(session, true, status.message);
        return false;
    }
    return true;
}

}  // namespace rw
