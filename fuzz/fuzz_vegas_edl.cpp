// Loads arbitrary bytes as a Vegas text EDL through a Host that answers every question, writes
// the project as a Vegas EDL and reads that again. Besides the sanitizers it checks what the
// format promises: a list this program wrote is read back with every clip it wrote.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/vegas/vegas_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "fuzz_support.hpp"
#include "model/text_output.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_clips;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_export_Only_Used_Files = false;  // every file is offline here
    session.options.opt_UTF_DECODE = size % 3 == 0;
    if (!load_vegas_edl(session, bytes, "Q:\\fuzz.txt")) return 0;
    if (count_clips(session.project) != session.project.clip_count) AnsweringHost::fail("clips counted but not kept");

    build_export_media_list(session);
    ByteSink out;
    write_vegas_edl(session, out);
    restore_clip_references(session);

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    reread.options.opt_UTF_DECODE = session.options.opt_UTF_DECODE;
    if (!load_vegas_edl(reread, out.bytes(), "Q:\\again.txt")) AnsweringHost::fail("a written list is refused");
    if (count_clips(reread.project) != count_clips(session.project)) AnsweringHost::fail("clips lost in a round trip");
    return 0;
}
