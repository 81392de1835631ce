#pragma once
// Helpers of the AES31 ADL suites: loading text through a scripted session, saving the way the
// save command does, and small builders for projects to write.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "formats/aes31/aes31_adl.hpp"
#include "media/export_list.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "support/test_session.hpp"

namespace rw::test {

inline std::string aes31_fixture(const std::string& name) {
    return read_file_bytes(std::filesystem::path(RW_FIXTURES) / "aes31" / name);
}

inline bool load_adl(TestSession& t, const std::string& bytes) {
    TextInput in(bytes, t->options.opt_UTF_DECODE);
    return load_aes31_adl(*t, in);
}

inline bool import_adl(TestSession& t, const std::string& bytes) {
    TextInput in(bytes, t->options.opt_UTF_DECODE);
    return import_aes31_adl(*t, in);
}

// What the save command does around the writer: the export list before, the clips' references
// restored after. Empty when the writer refused.
inline std::string save_adl(Session& s) {
    build_export_media_list(s);
    ByteSink out;
    const bool ok = write_aes31_adl(s, out);
    restore_clip_references(s);
    return ok ? out.take() : std::string();
}

// The header of an ADL as other workstations write it, up to and with (SEQ_DEST_START).
inline std::string adl_head(std::string_view rate = "S48000", std::string_view fps = "25") {
    return std::string("<ADL>\r\n<VERSION>\r\n (VER_ADL_VERSION) 01.01\r\n</VERSION>\r\n<PROJECT>\r\n"
                       " (PROJ_TITLE) \"Head\"\r\n</PROJECT>\r\n<SEQUENCE>\r\n (SEQ_SAMPLE_RATE) ") +
           std::string(rate) + "\r\n (SEQ_FRAME_RATE) " + std::string(fps) +
           "\r\n (SEQ_DEST_START) 00:00:00:00/0000\r\n</SEQUENCE>\r\n";
}

// A source index of `n` offline files Q:\srcK.wav with origin 0.
inline std::string adl_sources(int n) {
    std::string text = "<SOURCE_INDEX>\r\n";
    for (int k = 1; k <= n; ++k)
        text += " (Index) " + std::to_string(k) + " (F) \"URL:file://localhost/Q:/src" + std::to_string(k) +
                ".wav\" _ 00:00:00:00/0000 _ \"src\" N\r\n";
    return text + "</SOURCE_INDEX>\r\n";
}

inline std::vector<const eventliste*> clips_of(const trackliste* t) {
    std::vector<const eventliste*> v;
    for (const eventliste* c = t ? t->clips : nullptr; c; c = c->next) v.push_back(c);
    return v;
}

inline int count_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t : each(p.track_list.head())) n += static_cast<int>(clips_of(t).size());
    return n;
}

inline eventliste make_clip(int64_t source, int64_t play_in, int64_t play_out, int64_t rec_in, const std::string& name) {
    eventliste c;
    c.source_index = c.orig_source_index = source;
    c.play_in = play_in;
    c.play_out = play_out;
    c.rec_in = rec_in;
    c.rec_out = rec_in + (play_out - play_in);
    c.gain_db = "0.00";
    c.muted = c.locked = "0";
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.name = c.orig_name = name;
    c.in_use = 1;
    return c;
}

inline eventliste* add_clip(Project& p, trackliste* t, eventliste c) {
    eventliste* e = new_clip(p, std::move(c));
    append_clip(p, *t, e);
    return e;
}

// A media record in media_list (the save builds the export list from it).
inline audioliste* add_media(Project& p, int64_t index, const std::string& path) {
    audioliste m;
    m.file_index = m.orig_file_index = index;
    m.file_path = m.orig_file_path = path;
    m.media_type = "AUDIO";
    m.offline = 1;
    m.reference_count = 1;
    ++p.media_counter;
    return p.media_list.append(std::move(m));
}

template <class Point, class Pool>
void add_point(Pool& pool, Point*& head, int64_t position, const std::string& value) {
    Point* p = &pool.emplace_back();
    p->position = position;
    p->value = value;
    Point** at = &head;
    while (*at) at = &(*at)->next;
    *at = p;
}

template <class Point>
std::vector<std::pair<int64_t, std::string>> points_of(const Point* head) {
    std::vector<std::pair<int64_t, std::string>> v;
    for (; head; head = head->next) v.emplace_back(head->position, head->value);
    return v;
}

}  // namespace rw::test
