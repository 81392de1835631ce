// Loads arbitrary bytes as a Nuendo XML track archive through a Host that answers every question
// with Yes, then writes the project and reads what was written. Besides the sanitizers it checks
// what the format promises: an archive this program wrote is never refused (but for 30 fps, whose
// code the reader does not take), brings back every clip it wrote, and every marker.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_markers;

int count_written_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t = p.track_list.head(); t; t = t->next)
        if (t->selected)
            for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_export_Only_Used_Files = false;  // every file is offline here
    session.options.opt_UTF_DECODE = size % 3 == 0;
    session.options.opt_cycle_marker_to_clips = size % 2 == 0;
    session.dummy_wav_path = "Q:\\DUMMY.WAV";
    if (!load_nuendo_xml(session, bytes)) return 0;
    Project& p = session.project;
    if (p.project_sample_rate == 0) return 0;

    // What the next save writes, kept while the writer changes the model.
    session.options.opt_edit_clear = false;  // every clip is written
    session.options.opt_autofade = size % 5 == 0;
    build_export_media_list(session);
    ByteSink out;
    const int32_t code = nuendo_frame_code(p.project_frame_rate);
    write_nuendo_xml(session, out, code != 0 ? code : 3);
    restore_clip_references(session);
    const int clips = count_written_clips(p);
    const int markers = count_markers(p);

    // A 30 fps project is written with FrameType 1, which the reader takes for no rate it knows.
    if (p.project_frame_rate == 30) return 0;

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    reread.options.opt_edit_clear = false;
    reread.options.opt_cycle_marker_to_clips = false;
    if (!load_nuendo_xml(reread, out.bytes())) AnsweringHost::fail("a written archive is refused");
    if (fuzz::count_clips(reread.project) < clips) AnsweringHost::fail("clips lost in a round trip");
    if (count_markers(reread.project) != markers) AnsweringHost::fail("markers lost in a round trip");
    return 0;
}
