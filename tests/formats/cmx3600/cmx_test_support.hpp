#pragma once
// Helpers of the CMX suites: lists from lines, Load and Import through a scripted session, the
// save as the save command does it, and short views of a loaded project.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cmx3600/cmx_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "support/test_session.hpp"

namespace rw::test {

// At 48000 Hz and 25 fps.
constexpr int64_t kFrame = 1920;
constexpr int64_t kSecond = 48000;
constexpr int64_t kHour = 3600 * kSecond;

// Lines joined with CR LF, each ended by one.
inline std::string cmx_lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

// Load with the rate chooser answered.
inline bool load_cmx(TestSession& t, const std::string& bytes, Rates rates = {48000, 25}) {
    t.host.rate_answers.push_back(rates);
    TextInput in(bytes, t->options.opt_UTF_DECODE);
    return load_cmx_edl(*t, in);
}

inline bool import_cmx(TestSession& t, const std::string& bytes) {
    TextInput in(bytes, t->options.opt_UTF_DECODE);
    return import_cmx_edl(*t, in);
}

// What the save command does around the writer.
inline std::string save_cmx(Session& s) {
    build_export_media_list(s);
    ByteSink out;
    write_cmx_list(s, out);
    restore_clip_references(s);
    return out.take();
}

inline std::vector<const trackliste*> tracks_of(const Project& p) {
    std::vector<const trackliste*> v;
    for (const trackliste* t : each(p.track_list.head())) v.push_back(t);
    return v;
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

inline std::vector<const markerliste*> markers_of(const Project& p) {
    std::vector<const markerliste*> v;
    for (const markerliste* m : each(p.marker_list.head())) v.push_back(m);
    return v;
}

// The lines of a text without their CR LF.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        v.push_back(l);
        at = end + 1;
    }
    return v;
}

inline std::string corpus_file(const std::string& name) {
    return read_file_bytes(std::filesystem::path(RW_CORPUS) / "cmx" / name);
}

inline std::string cmx_fixture(const std::string& name) {
    return read_file_bytes(std::filesystem::path(RW_FIXTURES) / "cmx" / name);
}

}  // namespace rw::test
