// Reads arbitrary bytes as a Nuendo arrangement. Besides the sanitizers it checks that the
// markers are counted as they are kept and that no more markers come out than the file could
// hold (each entry takes at least 46 bytes).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/nuendo_markers/nuendo_markers.hpp"
#include "model/session.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_clips;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_UTF_DECODE = size % 3 == 0;
    session.options.opt_FillEmptyClipNames = size % 2 == 0;
    read_nuendo_markers(session, bytes);
    const size_t markers = session.project.marker_list.size();
    if (markers != static_cast<size_t>(session.project.marker_count)) AnsweringHost::fail("markers counted but not kept");
    if (markers > size / 46 + 1) AnsweringHost::fail("more markers than the file can hold");
    if (count_clips(session.project) != 0) AnsweringHost::fail("clips from an arrangement");
    return 0;
}
