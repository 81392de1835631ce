/*
 * Gathers the helpers the subcommands share. It normalizes host paths and the folders of --volume
 * entries, and tells a file's input format from --from, else from its extension and first bytes.
 * It also builds CLI11 validators that turn unusable option values into usage errors, and starts a
 * session with --set and --volume applied. ProgramLines prefixes each line with the program name
 * and keeps the last one, so a failed command can report why.
 */
#include "cli/cli_common.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/settings.hpp"
#include "app/startup.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"
#include "platform/codepage.hpp"
#include "platform/model_text.hpp"
#include "platform/settings_store.hpp"

namespace rw::cli {

// The cast keeps bytes above 127 valid arguments for std::tolower; only single bytes change, so
// multi-byte UTF-8 characters pass through as they are.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Uses the error_code overload: on failure the given text comes back unchanged rather than
// throwing.
std::string absolute(const std::string& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// The folder lies between the first '=' and the next '|' after it. With a working folder of /w,
// "D:=media/./x|Disk" becomes "D:=/w/media/x|Disk". An entry without '=' or with an empty folder
// is returned unchanged.
std::string with_absolute_folder(const std::string& entry) {
    const auto eq = entry.find('=');
    if (eq == std::string::npos) return entry;
    const auto bar = entry.find('|', eq);
    const std::string folder = entry.substr(eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1);
    if (folder.empty()) return entry;
    return entry.substr(0, eq + 1) + absolute(folder) + (bar == std::string::npos ? "" : entry.substr(bar));
}

void ProgramLines::operator()(const std::string& text) {
    err_ << "reelwrangler-cli: " << text << "\n";
    last_ = text;
}

// The order matters: a folder or pipe is refused before anything is opened; --from then wins over
// detection; only after that are the extension and the first 64 KiB examined.
std::optional<FormatId> input_format(const std::string& host_path, const std::string& from, ProgramLines& say) {
    if (const std::string why = not_a_file_reason(host_path); !why.empty()) {
        say(host_path + " " + why);
        return std::nullopt;
    }
    if (!from.empty()) {
        if (const auto f = find_format(from)) return f->format->id;
        say("unknown format \"" + from + "\"");
        return std::nullopt;
    }
    const std::string ext = lower(std::filesystem::path(host_path).extension().string());
    std::ifstream in(host_path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // gcount tells how much was read; a missing or short file gives a shorter or empty head, and
    // max keeps the size from going negative.
    head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (const FormatIo* f = format_of_file(ext, head)) return f->id;
    say("cannot tell the format of " + host_path + "; give it with --from");
    return std::nullopt;
}

std::optional<FormatId> input_format(const std::string& host_path, const std::string& from, std::ostream& err) {
    ProgramLines say(err);
    return input_format(host_path, from, say);
}

std::string not_a_file_reason(const std::string& host_path) {
    std::error_code ec;
    const auto type = std::filesystem::status(host_path, ec).type();
    // status follows symlinks. A status error and a missing file both give an empty reason, so the
    // reader names those cases itself.
    if (ec || type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found) return {};
    if (type == std::filesystem::file_type::directory) return "is a folder";
    return "is not a regular file (a pipe, a device or a socket)";
}

namespace {

// A whole decimal number, or nullopt.
std::optional<int64_t> whole_number(const std::string& text) {
    // At most 12 digits, so the value stays below 10^12 and cannot overflow int64; a sign or any
    // non-digit gives nullopt.
    if (text.empty() || text.size() > 12) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string joined_formats() {
    std::string all;
    for (const auto& name : format_cli_names()) all += std::string(all.empty() ? "" : ", ") + name;
    return all;
}

}  // namespace

CLI::Validator format_name_check() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // A CLI11 validator accepts the value when it returns an empty string; any text
            // becomes the usage error.
            if (find_format(value)) return {};
            return "unknown format \"" + value + "\"; the formats are " + joined_formats();
        },
        "FORMAT");
}

CLI::Validator sample_rate_check() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const auto rate = whole_number(value);
            if (rate && is_offered_sample_rate(static_cast<int32_t>(*rate))) return {};
            return "\"" + value +
                   "\" is no sample rate of the rate chooser (32000, 44100, 48000, 64000, 88200, 96000, 176000, "
                   "192000)";
        },
        "HZ");
}

CLI::Validator frame_rate_check() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const auto fps = whole_number(value);
            if (fps && is_offered_frame_rate(static_cast<int32_t>(*fps))) return {};
            return "\"" + value + "\" is no frame rate of the rate chooser (24, 25, 30)";
        },
        "FPS");
}

// Accepts 11 characters (HH:MM:SS:FF), or 13 to 16 with a separator at 11 followed by 1 to 4
// sample digits, as in "01:02:03:04:1234". Without signed_value a leading "-" makes the text 12
// long, and it is rejected. Hours and frames are only checked to be digits.
CLI::Validator timecode_check(bool signed_value) {
    return CLI::Validator(
        [signed_value](std::string& value) -> std::string {
            const std::string why = "\"" + value + "\" is no timecode: give HH:MM:SS:FF" +
                                    (signed_value ? ", with \"-\" in front for a negative one" : "");
            std::string_view tc = value;
            if (signed_value && !tc.empty() && (tc[0] == '-' || tc[0] == '+')) tc.remove_prefix(1);
            // Two digits per field at fixed places, as the Info page's edit reads them.
            if (tc.size() != 11 && (tc.size() < 13 || tc.size() > 16)) return why;
            auto digits = [&](size_t at, size_t n) {
                for (size_t i = at; i < at + n; ++i)
                    if (tc[i] < '0' || tc[i] > '9') return false;
                return true;
            };
            auto separator = [&](size_t at) { return std::string_view(":;.,").find(tc[at]) != std::string_view::npos; };
            for (size_t at : {size_t{0}, size_t{3}, size_t{6}, size_t{9}})
                if (!digits(at, 2) || (at > 0 && !separator(at - 1))) return why;
            if (tc.size() > 11 && (!separator(11) || !digits(12, tc.size() - 12))) return why;
            // The fields are read from the fixed places in tc, after any sign: "-00:59:60:00"
            // passes the shape test and fails here on its seconds.
            if ((tc[3] - '0') * 10 + (tc[4] - '0') >= 60) return "\"" + value + "\": minutes run from 00 to 59";
            if ((tc[6] - '0') * 10 + (tc[7] - '0') >= 60) return "\"" + value + "\": seconds run from 00 to 59";
            return {};
        },
        "TC");
}

const char* result_text(CommandResult r) {
    switch (r) {
        case CommandResult::done: return "done";
        case CommandResult::cancelled: return "cancelled";
        case CommandResult::refused: return "refused";
        case CommandResult::failed: return "failed";
    }
    // Reached only for values outside the enumerators.
    return "";
}

bool start_cli_session(Session& session, const std::vector<std::string>& sets,
                       const std::vector<std::string>& volumes, ProgramLines& say) {
    std::string problem;
    // The callback fills problem. Every --set entry is still tried, but only the first error is
    // kept. After start_up_session returns, the settings and volume reports are only printed; a
    // bad --set alone makes the result false.
    const StartUpReport report = start_up_session(session, settings_file_path(), [&](Options& o) {
        for (const auto& s : sets) {
            const auto eq = s.find('=');
            // nullopt when the value is not valid UTF-8; without '=' the empty text is never used,
            // since the first branch below wins.
            const auto text = utf8_to_model(eq == std::string::npos ? "" : s.substr(eq + 1));
            const std::string error = eq == std::string::npos ? "--set takes NAME=VALUE, not \"" + s + "\""
                                      : !text ? "--set " + s + ": the value is not valid UTF-8"
                                              : set_option(o, s.substr(0, eq), *text);
            if (!error.empty() && problem.empty()) problem = error;
        }
        // Entries are joined with ';' onto any existing map: "D:=a" and "E:=b" on an empty map in
        // /w give "D:=/w/a;E:=/w/b".
        for (const auto& v : volumes) o.opt_volume_map += (o.opt_volume_map.empty() ? "" : ";") + with_absolute_folder(v);
    });
    if (!report.settings_error.empty())
        say("the settings file could not be read, defaults are used: " + model_to_utf8(report.settings_error));
    if (!report.volume_problems.empty()) say("volume map: " + model_to_utf8(report.volume_problems));
    if (!problem.empty()) {
        say(problem);
        return false;
    }
    return true;
}

bool start_cli_session(Session& session, const std::vector<std::string>& sets,
                       const std::vector<std::string>& volumes, std::ostream& err) {
    ProgramLines say(err);
    return start_cli_session(session, sets, volumes, say);
}

}  // namespace rw::cli
