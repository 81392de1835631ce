#pragma once
// Helpers of the Nuendo XML track archive suites: saving the way the save command does around the
// writer, loading through a scripted session, xmllint on written archives, and builders for small
// archives in the shape the writer and Nuendo use.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "formats/aes31/aes31_test_support.hpp"
#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "support/test_session.hpp"

namespace rw::test {

// The save around the writer: export list, writer with the project's frame code (25 fps for a
// rate without one), references restored.
inline std::string save_xml(Session& s) {
    build_export_media_list(s);
    ByteSink out;
    const int32_t code = nuendo_frame_code(s.project.project_frame_rate);
    write_nuendo_xml(s, out, code != 0 ? code : 3);
    restore_clip_references(s);
    return out.take();
}

inline bool load_xml(TestSession& t, const std::string& bytes) { return load_nuendo_xml(*t, bytes); }

// Empty when xmllint accepts the document, else what it said.
inline std::string xmllint_complaint(const std::string& bytes) {
    TempDir dir;
    const auto file = dir.write("archive.xml", bytes);
    const auto log = dir / "xmllint.txt";
    const std::string command = "xmllint --noout '" + file.string() + "' 2> '" + log.string() + "'";
    const int rc = std::system(command.c_str());
    return rc == 0 ? std::string() : "xmllint exit " + std::to_string(rc) + ": " + read_file_bytes(log);
}

// ---- Small archives ------------------------------------------------------------------------------

inline std::string xml_head(const std::string& rate = "48000", const std::string& frame_type = "3",
                            const std::string& bits = "24", const std::string& start = "0") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<tracklist>\r\n"
           " <obj class=\"PArrangeSetup\" name=\"Setup\" ID=\"1\">\r\n"
           "  <member name=\"Start\">\r\n   <float name=\"Time\" value=\"" + start + "\"/>\r\n"
           "   <member name=\"Domain\">\r\n    <int name=\"Type\" value=\"1\"/>\r\n"
           "    <float name=\"Period\" value=\"1\"/>\r\n   </member>\r\n  </member>\r\n"
           "  <int name=\"FrameType\" value=\"" + frame_type + "\"/>\r\n"
           "  <float name=\"SampleRate\" value=\"" + rate + "\"/>\r\n"
           "  <int name=\"SampleSize\" value=\"" + bits + "\"/>\r\n </obj>\r\n";
}

// An audio clip object of one file (path object `path_id`, AudioFile `file_id`) with the given
// <item> segments.
inline std::string xml_clip(int64_t clip_id, int64_t path_id, int64_t file_id, const std::string& name,
                            const std::string& folder, const std::string& segments, const std::string& more_files = "") {
    return " <obj class=\"PAudioClip\" ID=\"" + std::to_string(clip_id) + "\">\r\n"
           "  <obj class=\"FNPath\" name=\"Path\" ID=\"" + std::to_string(path_id) + "\">\r\n"
           "   <string name=\"Name\" value=\"" + name + "\" wide=\"true\"/>\r\n"
           "   <string name=\"Path\" value=\"" + folder + "\" wide=\"true\"/>\r\n  </obj>\r\n"
           "  <obj class=\"AudioCluster\" name=\"Cluster\" ID=\"" + std::to_string(clip_id + 1) + "\">\r\n"
           "   <list name=\"Substreams\" type=\"obj\">\r\n"
           "    <obj class=\"AudioFile\" ID=\"" + std::to_string(file_id) + "\">\r\n"
           "     <obj name=\"FPath\" ID=\"" + std::to_string(path_id) + "\"/>\r\n    </obj>\r\n" + more_files +
           "   </list>\r\n   <list name=\"Segments\" type=\"list\">\r\n" + segments + "   </list>\r\n  </obj>\r\n </obj>\r\n";
}

inline std::string xml_segment(int64_t stream, int64_t offset, int64_t length, int64_t start) {
    return "    <item>\r\n     <obj name=\"Stream\" ID=\"" + std::to_string(stream) + "\"/>\r\n"
           "     <int name=\"Offset\" value=\"" + std::to_string(offset) + "\"/>\r\n"
           "     <int name=\"Length\" value=\"" + std::to_string(length) + "\"/>\r\n"
           "     <int name=\"Start\" value=\"" + std::to_string(start) + "\"/>\r\n    </item>\r\n";
}

// One audio event: start in seconds, length and offset in samples.
inline std::string xml_event(int64_t id, const std::string& start, int64_t length, int64_t offset, int64_t clip_id,
                             const std::string& more = "") {
    return "     <obj class=\"MAudioEvent\" ID=\"" + std::to_string(id) + "\">\r\n"
           "      <float name=\"Start\" value=\"" + start + "\"/>\r\n"
           "      <float name=\"Length\" value=\"" + std::to_string(length) + "\"/>\r\n"
           "      <float name=\"Offset\" value=\"" + std::to_string(offset) + "\"/>\r\n"
           "      <obj name=\"AudioClip\" ID=\"" + std::to_string(clip_id) + "\"/>\r\n" + more + "     </obj>\r\n";
}

// An audio track with its events; `more` goes after the node (automation, device).
inline std::string xml_track(const std::string& name, const std::string& events, const std::string& domain_type = "1",
                             const std::string& more = "") {
    return "  <obj class=\"MAudioTrackEvent\" ID=\"7\">\r\n   <obj class=\"MListNode\" name=\"Node\" ID=\"8\">\r\n"
           "    <string name=\"Name\" value=\"" + name + "\" wide=\"true\"/>\r\n"
           "    <member name=\"Domain\">\r\n     <int name=\"Type\" value=\"" + domain_type + "\"/>\r\n    </member>\r\n"
           "    <list name=\"Events\" type=\"obj\">\r\n" + events + "    </list>\r\n   </obj>\r\n" + more + "  </obj>\r\n";
}

inline std::string xml_tracks(const std::string& tracks) {
    return " <list name=\"track\" type=\"obj\">\r\n" + tracks + " </list>\r\n</tracklist>\r\n";
}

}  // namespace rw::test
