#pragma once
#include <string>

namespace rw {

// The program's version as "major.minor.release.build".
inline std::string version_text() { return RW_VERSION_TEXT; }

}  // namespace rw
