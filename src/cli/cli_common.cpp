#include "cli/cli_common.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/settings.hpp"
#include "app/startup.hpp"
#include "model/session.hpp"
#include "platform/codepage.hpp"
#include "platform/settings_store.hpp"

namespace rw::cli {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string absolute(const std::string& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

std::string with_absolute_folder(const std::string& entry) {
    const auto eq = entry.find('=');
    if (eq == std::string::npos) return entry;
    const auto bar = entry.find('|', eq);
    const std::string folder = entry.substr(eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1);
    if (folder.empty()) return entry;
    return entry.substr(0, eq + 1) + absolute(folder) + (bar == std::string::npos ? "" : entry.substr(bar));
}

std::optional<FormatId> input_format(const std::string& host_path, const std::string& from, std::ostream& err) {
    if (const std::string why = not_a_file_reason(host_path); !why.empty()) {
        err << "reelwrangler-cli: " << host_path << " " << why << "\n";
        return std::nullopt;
    }
    if (!from.empty()) {
        if (const auto f = find_format(from)) return f->format->id;
        err << "reelwrangler-cli: unknown format \"" << from << "\"\n";
        return std::nullopt;
    }
    const std::string ext = lower(std::filesystem::path(host_path).extension().string());
    std::ifstream in(host_path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (const FormatIo* f = format_of_file(ext, head)) return f->id;
    err << "reelwrangler-cli: cannot tell the format of " << host_path << "; give it with --from\n";
    return std::nullopt;
}

std::string not_a_file_reason(const std::string& host_path) {
    std::error_code ec;
    const auto type = std::filesystem::status(host_path, ec).type();
    if (ec || type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found) return {};
    if (type == std::filesystem::file_type::directory) return "is a folder";
    return "is not a regular file (a pipe, a device or a socket)";
}

const char* result_text(CommandResult r) {
    switch (r) {
        case CommandResult::done: return "done";
        case CommandResult::cancelled: return "cancelled";
        case CommandResult::refused: return "refused";
        case CommandResult::failed: return "failed";
    }
    return "";
}

bool start_cli_session(Session& session, const std::vector<std::string>& sets,
                       const std::vector<std::string>& volumes, std::ostream& err) {
    std::string problem;
    const StartUpReport report = start_up_session(session, settings_file_path(), [&](Options& o) {
        for (const auto& s : sets) {
            const auto eq = s.find('=');
            const auto text = utf8_to_cp1252(eq == std::string::npos ? "" : s.substr(eq + 1));
            const std::string error = eq == std::string::npos ? "--set takes NAME=VALUE, not \"" + s + "\""
                                      : !text ? "--set " + s + ": the value has characters outside Windows-1252"
                                              : set_option(o, s.substr(0, eq), *text);
            if (!error.empty() && problem.empty()) problem = error;
        }
        for (const auto& v : volumes) o.opt_volume_map += (o.opt_volume_map.empty() ? "" : ";") + with_absolute_folder(v);
    });
    if (!report.settings_error.empty())
        err << "reelwrangler-cli: the settings file could not be read, defaults are used: "
            << cp1252_to_utf8(report.settings_error) << "\n";
    if (!report.volume_problems.empty())
        err << "reelwrangler-cli: volume map: " << cp1252_to_utf8(report.volume_problems) << "\n";
    if (!problem.empty()) {
        err << "reelwrangler-cli: " << problem << "\n";
        return false;
    }
    return true;
}

}  // namespace rw::cli
