#pragma once
// Renaming the exported files on the disk: after the clips that use them, with a new name and
// their number, or only a changed extension. The user agreed to it first, since other programs
// will no longer find the files under their old names.

#include <string>

namespace rw {

struct Session;

// A clip name as a file name: each of the characters " * / : < > ? \ | becomes "#".
std::string clip_name_as_file_name(std::string name);

// Renames the file of every online export record as rename_mode asks (with opt_rename_active,
// or with opt_short_file_names for a name longer than 31 characters) and changes ".WAV" to
// ".bwf" or ".BWF" to ".wav" as opt_change_extension asks. Each new name is made free; the
// record, and the project's media record of the same file, take the new path. A file that
// cannot be renamed keeps its name (logged). Returns the files renamed.
int rename_export_files(Session& session);

}  // namespace rw
