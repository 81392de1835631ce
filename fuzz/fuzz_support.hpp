#pragma once
// What the list-reader fuzz targets share: a host that agrees to everything and checks the
// progress values, a way to stop on a broken invariant, and counts over the project.

#include <cstdio>
#include <cstdlib>

#include "model/project.hpp"
#include "platform/quiet_host.hpp"

namespace rw::fuzz {

// Says Yes and OK to everything, 48000 Hz and 25 fps to the rate chooser; progress outside
// 0..100 is a broken invariant.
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

inline int count_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t = p.track_list.head(); t; t = t->next)
        for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

inline int count_markers(const Project& p) {
    int n = 0;
    for (const markerliste* m = p.marker_list.head(); m; m = m->next) ++n;
    return n;
}

}  // namespace rw::fuzz
