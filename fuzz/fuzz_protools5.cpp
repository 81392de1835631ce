// Loads arbitrary bytes as a Pro Tools 5 session through a Host that answers every question
// with Yes, then writes the project as a session and reads what was written. Besides the
// sanitizers it checks what the format promises: a session this program wrote is never refused
// and brings back one clip per clip it wrote, on as many tracks.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/protools5/pt5_session.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_clips;

int count_written_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t = p.track_list.head(); t; t = t->next)
        if (t->selected)
            for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

int count_tracks(const Project& p) {
    int n = 0;
    for (const trackliste* t = p.track_list.head(); t; t = t->next) n += t->selected ? 1 : 0;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_export_Only_Used_Files = false;  // every file is offline here
    session.options.opt_edit_clear = size % 2 == 0;
    session.options.opt_UTF_DECODE = size % 3 == 0;
    session.options.opt_clip_gain_as_automation = size % 5 == 0;

    if (!load_protools5_session(session, bytes)) return 0;
    Project& p = session.project;
    if (p.project_sample_rate == 0 || p.project_frame_rate == 0) return 0;  // a session without PMsc

    build_export_media_list(session);
    ByteSink out;
    const bool written = write_protools5_session(session, out);
    restore_clip_references(session);
    // Refused only when the project outgrows the format (a fuzzed file may claim thousands of
    // tracks); the writer has said so.
    if (!written) return 0;

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    if (!load_protools5_session(reread, out.bytes())) AnsweringHost::fail("a written session is refused");
    if (count_clips(reread.project) != count_written_clips(p)) AnsweringHost::fail("clips lost in a round trip");
    if (count_tracks(reread.project) != count_tracks(p)) AnsweringHost::fail("tracks lost in a round trip");
    return 0;
}
