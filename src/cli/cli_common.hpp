#pragma once
// What the subcommands that load lists share: telling the input format (the format names come
// from the registry), host paths made absolute, and the words for a command's result.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/frames.hpp"
#include "formats/format_registry.hpp"

namespace CLI {
class Validator;
}

namespace rw {
struct Session;
}

namespace rw::cli {

// The lines a command prints in the program's name on stderr ("reelwrangler-cli: ..."): what
// stopped it, and what it wrote. The last one is kept: for a command that failed, it says why.
class ProgramLines {
public:
    explicit ProgramLines(std::ostream& err) : err_(err) {}
    // Prints "reelwrangler-cli: <text>" and keeps `text`.
    void operator()(const std::string& text);
    const std::string& last() const { return last_; }

private:
    std::ostream& err_;
    std::string last_;
};

std::string lower(std::string s);
// A host path made absolute and normal (the path itself when that fails).
std::string absolute(const std::string& p);
// "D:=folder|Label" with the folder made absolute, so that a relative folder works.
std::string with_absolute_folder(const std::string& entry);
// The input format: --from, else the extension and the content (format_of_file: a ".edl" that is
// not a Samplitude EDL is a CMX list). nullopt (with the reason printed) when it cannot be told.
std::optional<FormatId> input_format(const std::string& host_path, const std::string& from, ProgramLines& say);
std::optional<FormatId> input_format(const std::string& host_path, const std::string& from, std::ostream& err);
const char* result_text(CommandResult r);
// Why a file given to be read is not one: "is a folder", "is not a regular file (a pipe, a
// device or a socket)". Empty for a regular file, and for a missing one (its reader names that).
// Asked before the file is opened, since a pipe would hold the open for ever.
std::string not_a_file_reason(const std::string& host_path);

// Checks of the command line's values, so that a value the program cannot use is a usage error
// naming the option: --from (a format name), --rate and --fps (what the rate chooser offers),
// --offset and --session-start (a timecode "HH:MM:SS:FF", optionally "-" or "+" in front and a
// sample remainder ":NNNN" behind; ';', '.' and ',' also separate).
CLI::Validator format_name_check();
CLI::Validator sample_rate_check();
CLI::Validator frame_rate_check();
CLI::Validator timecode_check(bool signed_value);
// Starts a command-line session: reads the settings, applies the --set NAME=VALUE options and adds
// the --volume drive letters to the volume map. Reports what it met on `err`; false (the reason
// printed) on a bad --set.
bool start_cli_session(Session& session, const std::vector<std::string>& sets,
                       const std::vector<std::string>& volumes, ProgramLines& say);
bool start_cli_session(Session& session, const std::vector<std::string>& sets,
                       const std::vector<std::string>& volumes, std::ostream& err);

}  // namespace rw::cli
