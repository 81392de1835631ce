#pragma once
// Free names for the files a save produces, so that no existing file is ever overwritten.

#include <functional>
#include <string>

namespace rw {

struct Session;

// Gives `path` (a model path) the extension and, while a file or folder of that name exists, a
// number: base + "#1" + extension, "#2" ... With no extension the base gets a plain number
// ("reel3" -> "reel31", then "reel32" ...). With opt_short_file_names, a file name of 32 or more
// characters is shortened so that the number still fits 31 characters.
void unique_file_name(Session& session, std::string& path, const std::string& extension);

// The same, where `also_taken` names paths that count as taken although nothing is on the disk
// yet (outputs still being written under temporary names).
void unique_file_name(Session& session, std::string& path, const std::string& extension,
                      const std::function<bool(const std::string&)>& also_taken);

}  // namespace rw
