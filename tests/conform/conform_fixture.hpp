#pragma once
// A project and candidates for the conforming tests, built in code: media records registered as
// a list reader registers them, clips on checked tracks, candidates with their keys.

#include <cstdint>
#include <string>
#include <vector>

#include "conform/conform.hpp"
#include "conform/conform_controls.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw::test {

constexpr int64_t kRate = 48000;
// Samples of a time of day at 48 kHz.
constexpr int64_t tc(int64_t h, int64_t m, int64_t s, int64_t samples = 0) {
    return ((h * 60 + m) * 60 + s) * kRate + samples;
}

struct ConformProject {
    TestSession ts;
    Session& s = ts.session;
    ConformControls controls{s};

    ConformProject() {
        s.project.project_sample_rate = 48000;
        s.project.project_frame_rate = 25;
    }

    trackliste* track(const std::string& name, bool checked = true) {
        trackliste* t = append_track(s.project);
        t->name = name;
        t->selected = checked ? 1 : 0;
        return t;
    }

    // A clip on `t` playing `path` from rec_in for `length` samples at play_in; the media record
    // is found or added as a list reader does it. `time_reference` is set on the record.
    eventliste* clip(trackliste* t, const std::string& path, int64_t play_in, int64_t rec_in, int64_t length,
                     int64_t time_reference = 0) {
        MediaReference ref;
        ref.name = path;
        ref.source_in = rec_in;
        ref.source_out = rec_in + length;
        audioliste* m = register_media_reference(s, s.project.media_list, ref);
        m->time_reference = time_reference;
        eventliste c;
        c.source_index = c.orig_source_index = ref.index;
        c.play_in = play_in;
        c.play_out = play_in + length;
        c.rec_in = rec_in;
        c.rec_out = rec_in + length;
        c.source_path = path;
        c.name = path;
        eventliste* e = new_clip(s.project, c);
        insert_clip_sorted(s.project, *t, e);
        return e;
    }

    // A candidate as the folder scan makes it, keys included.
    audioliste* candidate(const std::string& path, int64_t time_reference, int64_t length, int channels = 1,
                          const std::string& tape = "", const std::string& tag = "",
                          const std::string& channel_names = "") {
        audioliste c;
        c.file_path = path;
        c.time_reference = time_reference;
        c.length = length;
        c.channels = static_cast<uint8_t>(channels);
        c.tape = tape;
        c.tag = tag;
        c.channel_names = channel_names;
        c.media_type = "AUDIO";
        c.sample_rate = 48000;
        c.min_rec_in = length;
        make_conform_keys(s, c);
        return s.project.conform_media_list.append(std::move(c));
    }

    // A row as the "Conforming" command builds it from a media record's fields.
    bandliste* row(const std::string& edl_name, int64_t min_rec_in, int64_t max_rec_out, int64_t time_reference = 0,
                   const std::string& tape = "") {
        bandliste r;
        r.edl_name = edl_name;
        r.edl_tape = tape;
        r.min_rec_in = min_rec_in;
        r.max_rec_out = max_rec_out;
        r.time_reference = time_reference;
        return s.project.conform.conform_rows.append(std::move(r));
    }

    // The row's takes as "take: file=key file=key", file names only.
    static std::vector<std::string> takes(const bandliste& row) {
        std::vector<std::string> out;
        for (const takeliste* t = row.takes; t; t = t->next) {
            std::string line = t->take_name + ":";
            for (const audioliste* f = t->media; f; f = f->next) {
                const size_t slash = f->file_path.find_last_of('\\');
                line += " " + f->file_path.substr(slash == std::string::npos ? 0 : slash + 1) + "=" +
                        f->conform_track_key;
            }
            out.push_back(line);
        }
        return out;
    }

    std::vector<std::string> track_names() const {
        std::vector<std::string> names;
        for (const trackliste* t : each(s.project.track_list.head())) names.push_back(t->name);
        return names;
    }

    const audioliste* media_of(const eventliste* c) {
        return s.project.media_index.find_by_file_index(s.project.media_list, c->source_index);
    }
};

}  // namespace rw::test
