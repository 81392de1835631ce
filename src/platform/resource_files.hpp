#pragma once
// The program's own files (DUMMY.WAV, help.htm, Licence.txt): beside the executable in a build
// tree or an unpacked copy, or in <prefix>/share/reelwrangler when the program is installed into
// <prefix>/bin.

#include <string>
#include <vector>

namespace rw {

// The folder that holds the running executable (host path); empty when it cannot be told.
std::string executable_folder();

// The folders looked in, in order (host paths): beside the executable, then the installed
// share folder.
std::vector<std::string> resource_folders(const std::string& exe_folder);

// The host path of a resource file: in the first folder that holds it; beside the executable
// when none does (so a message names the place it was expected).
std::string resource_file(const std::string& name);
std::string resource_file(const std::string& name, const std::string& exe_folder);

}  // namespace rw
