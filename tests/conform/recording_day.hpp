/*
 * Writes every file of the generated recording day into a temporary folder when constructed, and
 * names the recorder folder and the list inside it; `dir` is declared first so the `rec` and
 * `list` initializers can use it.
 */
#pragma once
// The generated recording day (recording_day_files.hpp) in a temporary folder.

#include <filesystem>
#include <string>

#include "conform/recording_day_files.hpp"
#include "support/test_session.hpp"

namespace rw::test {

struct RecordingDay {
    TempDir dir;
    std::filesystem::path rec = dir / "Rec";
    std::filesystem::path list = dir / "day1.edl";

    explicit RecordingDay(int unrelated = 400) {
        for (const auto& [relative, bytes] : recording_day_files(dir.path(), unrelated)) dir.write(relative, bytes);
    }
    std::string z_path(const std::string& relative) const { return test::z_path(dir.path(), relative); }
};

}  // namespace rw::test
