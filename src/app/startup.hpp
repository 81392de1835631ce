#pragma once
// The start-up of a session that the desktop program and every command-line subcommand share:
// the settings file is read into the options, the table of mounted volumes is built from the
// volume map it holds, and the program folder and its dummy audio file are set.

#include <functional>
#include <string>

namespace rw {

struct Session;
struct Options;

struct StartUpReport {
    // The settings file exists but could not be read (the options then have their defaults).
    std::string settings_error;
    // Entries of the volume map that could not be used, one line each (model text).
    std::string volume_problems;
};

// `settings_path` is a host path; settings_file_path() gives the user's settings file.
StartUpReport start_up_session(Session& session, const std::string& settings_path);
StartUpReport start_up_session(Session& session);
// The same, with a change of the options after the settings are read and before the volume
// table is built (the command line's --set and --volume).
StartUpReport start_up_session(Session& session, const std::string& settings_path,
                               const std::function<void(Options&)>& adjust_options);

}  // namespace rw
