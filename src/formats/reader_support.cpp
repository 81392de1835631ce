#include "formats/reader_support.hpp"

#include "formats/samplitude/samplitude_text.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw {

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
    const int64_t timeline_length = minus(c.play_out, c.play_in);
    const int64_t source_length = minus(c.rec_out, c.rec_in);
    if (timeline_length == source_length) return;
    log_message(s, "Loading: Resampling at " + std::to_string(c.source_index) + " " + c.source_path + " " +
                       format_timecode(s.project, plus(c.play_in, s.project.project_offset)) + " " +
                       std::to_string(minus(timeline_length, source_length)));
}

}  // namespace rw
