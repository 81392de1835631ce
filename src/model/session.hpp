#pragma once
// One running program's state: the project, the options, the volume table, the reporting host
// and the counters that are not project fields. Every operation takes the Session (or the part
// of it that it needs); tests make as many sessions as they like.

#include <cstdint>
#include <string>

#include "model/media_location_state.hpp"
#include "model/options.hpp"
#include "model/project.hpp"
#include "model/save_report.hpp"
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
    // May a write replace a file that exists? Every file of the running command may be replaced
    // when the user said so beforehand (the command line's --overwrite); the file chosen in a save
    // dialog that asks before it returns an existing file (Host::confirms_replace) may be
    // replaced too. Nothing else is: a writer's further files (a session folder's companion
    // files) stay as they are.
    bool replace_existing = false;
    std::string confirmed_target;
    WriteOptions output_options(const std::string& path, bool sync = true) const {
        return WriteOptions{replace_existing || (!confirmed_target.empty() && path == confirmed_target), sync};
    }
    // The file a save dialog returned: it may be replaced when the dialog asked about it.
    void confirm_target(const std::string& path) { confirmed_target = host.confirms_replace() ? path : std::string(); }
    // Error code of the last conversion or file operation.
    int io_result = 0;
    // The text of the last refusal report_io_error showed: a command that was refused returns it
    // as its reason.
    std::string last_refusal;
    // Folder the program started from, and the dummy audio file beside it (model paths).
    std::string program_path;
    std::string dummy_wav_path;
    // The text the message log last put into the third status panel.
    std::string last_log_text;
    // Indent level the text writers hand to write_line.
    uint8_t out_indent = 0;
    // What the running (or last) save wrote; the save frame clears it before the writer runs.
    SaveReport save_report;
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
