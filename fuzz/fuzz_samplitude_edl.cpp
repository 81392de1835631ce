// Loads arbitrary bytes as a Samplitude EDL through a Host that answers every question (frame
// rate 25, Yes to everything), imports the same bytes into the result, then writes the project
// and reads what was written. Besides the sanitizers it checks what the format promises: a list
// this program wrote is never refused and brings back every track and marker.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/samplitude/samplitude_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_markers;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_export_Only_Used_Files = false;  // every file is offline here

    TextInput in = TextInput::over(bytes);
    if (!load_samplitude_edl(session, in)) return 0;
    TextInput again = TextInput::over(bytes);
    import_samplitude_edl(session, again);

    build_export_media_list(session);
    ByteSink out;
    write_samplitude_edl(session, out, size % 2 == 1);
    restore_clip_references(session);

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    TextInput written = TextInput::over(out.bytes());
    if (!load_samplitude_edl(reread, written)) AnsweringHost::fail("a written list is refused");
    if (reread.project.track_count != session.project.track_count) AnsweringHost::fail("tracks lost in a round trip");
    if (count_markers(reread.project) != count_markers(session.project))
        AnsweringHost::fail("markers lost in a round trip");
    return 0;
}
