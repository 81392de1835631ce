#pragma once
// What every command that writes holds while it runs: the files it reads (the project's list
// files and media) are protected against any write, and the file its save dialog confirmed may
// be replaced only until the command ends.

#include <optional>
#include <string>

#include "platform/file_ops.hpp"

namespace rw {

struct App;
struct CommandFiles;
struct FileDialog;
struct Session;

class WriteScope {
public:
    explicit WriteScope(App& app);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    Session& session_;
    ProtectScope protect_;
};

// Whether `target` is a file the project reads: one of its list files or media, by identity,
// whatever path leads to it. When it is, an error box names it and true is returned.
bool refuse_input_target(App& app, const std::string& target);

// The file a command writes (host path): the one the caller gave, or the user's choice in the
// save dialog; nullopt when the user cancelled.
std::optional<std::string> output_file(Session& s, const CommandFiles& files, const FileDialog& dialog);
// The output (model path) may be replaced when the user chose it in a dialog that asked about an
// existing file; a file the caller gave is replaced only when the session allows it.
void confirm_output(Session& s, const CommandFiles& files, const std::string& target);

}  // namespace rw
