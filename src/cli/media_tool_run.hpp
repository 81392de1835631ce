#pragma once
// What the split and bwf commands share: a session on a CliHost started with the user's settings
// (and --volume drive letters), Ctrl+C as the break key, host paths given on the command line as
// model paths, and the message log printed to stderr.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_host.hpp"
#include "model/session.hpp"

namespace rw::cli {

class MediaToolRun {
public:
    MediaToolRun(const char* command, std::ostream& err, CliAnswers answers = {});
    // Reads the settings and adds the --volume entries; false (the reason printed) on a problem
    // that makes the paths unusable.
    bool start(const std::vector<std::string>& volumes);

    // A path of the command line as a model path: made absolute, then mapped through the volume
    // table; a folder gets its trailing "\". nullopt (the reason printed) when it has none.
    std::optional<std::string> model_path(const std::string& given, bool folder);
    // A model path as the user's host path (UTF-8) for output.
    std::string host_path(const std::string& model) const;

    // Prints the messages logged since the last call ("cannot open ...") to stderr.
    void print_new_log();
    // "split: " + text to stderr.
    void complain(const std::string& text);

    bool interrupted() const;

    Session& session() { return session_; }
    CliHost& host() { return host_; }

private:
    const char* command_;
    std::ostream& err_;
    CliHost host_;
    Session session_;
    markerliste* last_log_ = nullptr;
};

// Model text as UTF-8 for output.
std::string utf8(const std::string& model_text);

}  // namespace rw::cli
