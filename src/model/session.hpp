#pragma once
// One running program's state: the project, the options, the volume table, the reporting host
// and the counters that are not project fields. Every operation takes the Session (or the part
// of it that it needs); tests make as many sessions as they like.

#include <cstdint>
#include <string>

#include "model/media_location_state.hpp"
#include "model/options.hpp"
#include "model/project.hpp"
#include "platform/file_ops.hpp"
#include "platform/host.hpp"
#include "platform/services.hpp"
#include "platform/volume_table.hpp"

namespace rw {

struct Session {
    explicit Session(Host& host, Services services = Services::real()) : host(host), services(std::move(services)) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Host& host;
    Services services;
    Project project;
    Options options;
    VolumeTable volumes;
    // Every file operation of the core goes through here (model paths, mapped by `volumes`).
    FileSystem files{volumes};

    // The user asked to stop the running operation (the break key).
    bool break_requested = false;
    // Error code of the last conversion or file operation.
    int io_result = 0;
    // Folder the program started from, and the dummy audio file beside it (model paths).
    std::string program_path;
    std::string dummy_wav_path;
    // The text the message log last put into the third status panel.
    std::string last_log_text;
    // Indent level the text writers hand to write_line.
    uint8_t out_indent = 0;
    // What the reader of the running Load or Import found damaged in its file (a list cut off
    // in its last record); empty for a whole file. The frame shows it when the reading ends.
    std::string list_damage;

    // --- Media location (media/media_location) ---
    // State of the offline-media search; the project reset calls reset_for_new_project().
    MediaLocationState media_location;
    // --- end media location ---

    // Shorthands for the Host's status bar.
    void status(const std::string& text) { host.status(0, text); }
};

}  // namespace rw
