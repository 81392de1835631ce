// Reads arbitrary bytes as a Nuendo arrangement. Besides the sanitizers it checks that the
// markers are counted as they are kept and that no more markers come out than the file could
// hold (each entry takes at least 46 bytes).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/nuendo_markers/nuendo_markers.hpp"
#include "model/session.hpp"
#include "platform/quiet_host.hpp"

namespace {

using namespace rw;

class AnsweringHost : public QuietHost {
public:
    AnsweringHost() : QuietHost(QuietHost::agreeing()) {}
    void progress(int percent) override {
        if (percent < 0 || percent > 100) fail("progress outside 0..100");
    }

    static void fail(const char* what) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
};

int count_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t = p.track_list.head(); t; t = t->next)
        for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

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
