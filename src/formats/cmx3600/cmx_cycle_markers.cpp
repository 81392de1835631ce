// The project's cycle markers as a CMX list: one video event per range, on tape "TAPE".

#include <cstdio>
#include <string>

#include "formats/cmx3600/cmx_edl.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {

void write_cmx_cycle_markers(Session& session, ByteSink& out) {
    const Project& p = session.project;
    const bool utf = session.options.opt_UTF_DECODE;
    auto tc = [&](int64_t samples) { return format_timecode(p, samples); };
    int64_t& lost = session.save_report.unencodable_characters;
    write_list_line(out, 0, true, "TITLE: " + p.project_name, utf, lost);
    int64_t number = 0;
    for (const markerliste* m : each(p.marker_list.head())) {
        // Only markers of type "Cycle Marker" with a non-zero length are written. The numbers run
        // from 001 and count only the written events.
        if (m->marker_type != "Cycle Marker" || m->length == 0) continue;
        char num[32];
        std::snprintf(num, sizeof num, "%03lld", static_cast<long long>(++number));
        // Each event takes its source times from 0 to the length, and its record times from the
        // position plus the project offset, to that start plus the length. A "* name" line follows
        // each event.
        const int64_t start = m->position + p.project_offset;
        write_list_line(out, 0, true,
                   std::string(num) + "  TAPE      V     C        " + tc(0) + " " + tc(m->length) + " " + tc(start) +
                       " " + tc(start + m->length) + " ",
                   utf, lost);
        write_list_line(out, 0, true, "* " + m->name + " ", utf, lost);
    }
}

bool save_cmx_cycle_markers(Session& session, const std::string& model_path) {
    ByteSink out;
    write_cmx_cycle_markers(session, out);
    // A write failure gives false, and nothing is reported.
    return session.files.write_file_atomic(model_path, out.bytes(), session.output_options(model_path)).ok();
}

}  // namespace rw
