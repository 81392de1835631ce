/*
 * Finds the program's own files: the executable's folder comes from the /proc/self/exe link, and
 * resource_file tries that folder and then the share folder beside its parent, returning the first
 * regular file.
 */
#include "platform/resource_files.hpp"

#include <filesystem>
#include <system_error>

namespace rw {

namespace fs = std::filesystem;

std::string executable_folder() {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> resource_folders(const std::string& exe_folder) {
    if (exe_folder.empty()) return {};
    return {exe_folder, (fs::path(exe_folder).parent_path() / "share" / "reelwrangler").string()};
}

std::string resource_file(const std::string& name, const std::string& exe_folder) {
    std::error_code ec;
    for (const auto& folder : resource_folders(exe_folder)) {
        const fs::path candidate = fs::path(folder) / name;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    // Nothing found: the path beside the executable comes back anyway, and just the name when that
    // folder is empty.
    return (fs::path(exe_folder) / name).string();
}

std::string resource_file(const std::string& name) { return resource_file(name, executable_folder()); }

}  // namespace rw
