// The tape lists of a CMX list: tables that turn reels into files.
//
//   FIXREEL: 1 name          among the events: media record "name.wav" with index 2
//   >>> SOURCE reel name     after the events: reel -> name
//   =>  (two lines skipped)  after the events, then lines of
//   -> name= reel name= reel

#include <string>

#include "formats/cmx3600/cmx_edl.hpp"
#include "formats/cmx3600/cmx_text.hpp"
#include "media/media_registry.hpp"
#include "model/numbers.hpp"
#include "model/session.hpp"

namespace rw {
namespace {

using cmx::field_on_line;
using cmx::finish_line;
using cmx::word_on_line;

int percent_read(const TextInput& in) {
    return in.size() == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(in.position()) * 100 / in.size());
}

void read_fixreel_line(CmxReader& r) {
    Session& s = r.session;
    const int64_t n = parse_int64_text(word_on_line(r.in));
    std::string name = word_on_line(r.in);
    std::erase(name, '"');
    NewMediaFile file;
    file.path = name + ".wav";
    file.index = cmx::add(n, 1);
    file.load_percent = percent_read(r.in);
    add_media_file(s, s.project.media_list, file);
    finish_line(r.in);
    r.fixreel_seen = true;
}

void read_arrow_lines(CmxReader& r) {
    TextInput& in = r.in;
    finish_line(in);
    cmx::skip_line(in);
    cmx::skip_line(in);
    std::string w = cmx::word(in);
    while (w == "->" && !r.session.break_requested) {
        const std::string first_name = field_on_line(in, '=');
        const std::string first_reel = word_on_line(in);
        map_cmx_reel(r.session, first_reel, first_name);
        const std::string second_name = field_on_line(in, '=');
        const std::string second_reel = cmx::rest_of_line(in);
        map_cmx_reel(r.session, second_reel, second_name);
        finish_line(in);
        w = cmx::word(in);
    }
    r.token = w;
}

}  // namespace

void read_cmx_tape_list(CmxReader& r) {
    TextInput& in = r.in;
    if (r.token == "FIXREEL:") {
        read_fixreel_line(r);
        r.token = cmx::token(in);
        return;
    }
    if (r.token == "=>") {
        read_arrow_lines(r);
        return;
    }
    while (r.token == ">>>" && !r.session.break_requested) {
        word_on_line(in);  // "SOURCE"
        const std::string reel = word_on_line(in);
        const std::string name = word_on_line(in);
        map_cmx_reel(r.session, reel, name);
        finish_line(in);
        r.token = cmx::token(in);
    }
}

void map_cmx_reel(Session& session, const std::string& reel, const std::string& new_name) {
    if (reel.empty() || new_name.empty()) return;
    Project& p = session.project;
    audioliste* m = p.media_index.find_by_orig_path(p.media_list, reel);
    // The reader files a reel without a folder under "?:\".
    if (!m) m = p.media_index.find_by_orig_path(p.media_list, "?:\\" + reel);
    if (!m) return;
    audioliste old;
    old.orig_file_path = m->orig_file_path;
    old.file_index = m->file_index;
    old.orig_file_index = m->orig_file_index;
    m->file_path = new_name;
    m->orig_file_path = new_name;
    p.media_index.key_changed(p.media_list, m, old);
}

}  // namespace rw
