#pragma once
// Helpers of the OpenTL suites: a folder mapped as drive T: that holds a list file and its track
// files, and small builders for the entries of both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/format_registry.hpp"
#include "formats/opentl/opentl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "support/test_session.hpp"

namespace rw::test {

// A TRAK block naming a track file by its path on the volume with that serial.
inline std::string tl_trak(const std::string& name, const std::string& serial, const std::string& path) {
    return "   TRAK\r\n   {\r\n      TKNM(\"" + name + "\")\r\n      TKDS\r\n      {\r\n         FILE\r\n         {\r\n"
           "            VLTY(\"ext4\")\r\n            VLNM(\"" + serial + "\")\r\n            DSNM(\"" + path +
           "\")\r\n         }\r\n      }\r\n   }\r\n";
}

// A list file: header entries, the TRAK blocks, then `tail` (markers).
inline std::string tl_list(const std::string& traks, const std::string& tail = "", const std::string& smrt = "4",
                           const std::string& frrt = "2") {
    return "PJNM(\"Song\")\r\nSMRT(" + smrt + ")\r\nFRRT(" + frrt + ")\r\nSASI(2)\r\nSNTY(\"WAV\")\r\nTKLS\r\n{\r\n" +
           traks + "}\r\n" + tail + "#\r\n";
}

// An EVNT block; `extra` is put in front of the EVDS block.
inline std::string tl_event(const std::string& name, int64_t edpt, int64_t edln, int64_t fade_in, int64_t fade_out,
                            int64_t dsof, const std::string& media_path, const std::string& extra = "") {
    return "EVNT{ EDNM(\"" + name + "\") EDPT(" + std::to_string(edpt) + ") EDLN(" + std::to_string(edln) +
           ") RULN(" + std::to_string(fade_in) + ") RUOF(" + std::to_string(fade_in) + ") RDLN(" +
           std::to_string(fade_out) + ") RDOF(" + std::to_string(fade_out) + ") DSOF(" + std::to_string(dsof) +
           ") " + extra + " EVDS{ FILE{ VLTY(\"FAT-32\") VLNM(\"DEADBEEF\") DSNM(\"" + media_path + "\") } } }\r\n";
}

inline std::string tl_track_file(const std::string& name, const std::string& events, const std::string& gains = "") {
    return "TKNM(\"" + name + "\")\r\nSTTM(0)\r\nEDLS\r\n{\r\n" + events + "}\r\n" + gains + "#\r\n";
}

// A folder mapped as T:, with a session on it.
class TlFolder {
public:
    TlFolder() { t->volumes.build_volume_table("T:=" + dir.path().string()); }
    std::string serial() { return t->volumes.entry('T')->serial; }
    // Writes a file (host name under the folder) and returns its model path "T:\name".
    std::string write(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        std::string model = "T:\\" + name;
        for (char& c : model)
            if (c == '/') c = '\\';
        return model;
    }
    bool load(const std::string& model_path, bool import = false) {
        auto bytes = t->files.read_file(model_path);
        EXPECT_TRUE(bytes.ok()) << model_path;
        const ListFile file{model_path, bytes.value};
        return import ? import_opentl_list(*t, file) : load_opentl_list(*t, file);
    }
    // What the save command does around the writer.
    // (The save dialog asked about replacing the chosen file.)
    bool save(const std::string& model_path) {
        t->confirm_target(model_path);
        build_export_media_list(*t);
        const bool ok = save_opentl_list(*t, model_path);
        restore_clip_references(*t);
        return ok;
    }
    TempDir dir;
    TestSession t;
};

inline std::vector<const eventliste*> tl_clips(const trackliste* track) {
    std::vector<const eventliste*> v;
    for (const eventliste* c = track ? track->clips : nullptr; c; c = c->next) v.push_back(c);
    return v;
}

inline std::vector<const trackliste*> tl_tracks(const Project& p) {
    std::vector<const trackliste*> v;
    for (const trackliste* t : each(p.track_list.head())) v.push_back(t);
    return v;
}

}  // namespace rw::test
