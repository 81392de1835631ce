// Loads arbitrary bytes as an AES31 ADL through a Host that answers every question with Yes,
// imports the same bytes into the result, then writes the project and reads what was written.
// Besides the sanitizers it checks what the format promises: a list this program wrote is
// never refused and brings back every clip and marker it wrote.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/aes31/aes31_adl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_markers;
using fuzz::count_clips;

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
    session.options.opt_edit_clear = false;              // every clip is written
    session.options.opt_UTF_DECODE = size % 3 == 0;

    TextInput in = TextInput::over(bytes, session.options.opt_UTF_DECODE);
    if (!load_aes31_adl(session, in)) return 0;
    // Every fifth input is imported into a project whose rates a refused save has cleared.
    if (size % 5 == 0) session.project.project_frame_rate = session.project.project_sample_rate = 0;
    TextInput again = TextInput::over(bytes, session.options.opt_UTF_DECODE);
    import_aes31_adl(session, again);
    if (session.project.project_frame_rate == 0 || session.project.project_sample_rate == 0) return 0;

    build_export_media_list(session);
    ByteSink out;
    if (!write_aes31_adl(session, out)) AnsweringHost::fail("the rates a Load accepted are refused by the writer");
    restore_clip_references(session);

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    reread.options.opt_UTF_DECODE = session.options.opt_UTF_DECODE;
    TextInput written = TextInput::over(out.bytes(), reread.options.opt_UTF_DECODE);
    if (!load_aes31_adl(reread, written)) AnsweringHost::fail("a written list is refused");
    if (count_clips(reread.project) != count_written_clips(session.project))
        AnsweringHost::fail("clips lost in a round trip");
    if (session.options.opt_set_nuendo_marker && count_markers(reread.project) != count_markers(session.project))
        AnsweringHost::fail("markers lost in a round trip");
    return 0;
}
