/*
 * Filters a folder listing from the session's file layer down to audio names, keeping special
 * files and names that cannot be shown apart, and wraps that for windows by showing errors and
 * logging each skipped name. It also turns a host folder picked in the chooser into a model path
 * ending in a separator, and formats sizes, padded numbers and the timecodes of a media record's
 * length and time stamp.
 */
#include "media/audio_listing.hpp"

#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// Only ASCII a to z change; every other byte, UTF-8 bytes included, passes unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

}  // namespace

bool is_listed_audio_name(std::string_view file_name) {
    const std::string ext = upper_ascii(model_extension(file_name));
    // rfind at position 0 is a prefix test, so ".AIFF", ".AIFC" and a bare ".AIF" all match.
    return ext == ".WAV" || ext == ".BWF" || ext.rfind(".AIF", 0) == 0;
}

AudioFolder list_audio_folder(Session& session, const std::string& folder, bool sub_folders) {
    AudioFolder result;
    auto listing = session.files.list_folder(folder, sub_folders);
    if (!listing) {
        result.error = listing.status.message;
        return result;
    }
    for (const FolderEntry& e : listing->entries) {
        // Folder entries never enter any list; with sub_folders set, their audio files arrive from
        // list_folder as entries of their own.
        if (e.is_folder || !is_listed_audio_name(e.name)) continue;
        // A pipe named take5.wav would hold the listing for ever once opened.
        if (e.is_special) result.not_files.push_back(e.path);
        else result.files.push_back(e.path);
    }
    result.unrepresentable = std::move(listing->unrepresentable);
    return result;
}

namespace {
std::string with_separator(std::string folder) {
    // An empty folder stays empty, and a separator is never doubled.
    if (!folder.empty() && !is_model_separator(folder.back())) folder += '\\';
    return folder;
}
}  // namespace

bool choose_model_folder(Session& session, const std::string& prompt, std::string& folder) {
    std::string start;
    // The start is used only while it still exists as a folder and maps to a host path; otherwise
    // the chooser starts empty.
    if (!folder.empty() && session.files.is_folder(folder)) start = session.volumes.to_host(folder).value_or("");
    const auto chosen = session.host.choose_folder(prompt, start);
    if (!chosen) {
        folder = with_separator(folder);
        return false;
    }
    const auto model = session.volumes.to_model(*chosen);
    // to_model fails for a folder outside every mapped volume or with a name it cannot hold; this
    // is reported and treated as a Cancel.
    if (!model) {
        session.host.notify("Attention", "This folder cannot be used (it lies on no drive letter, or its name "
                                         "holds characters the program cannot show):\r\n" +
                                             host_text_for_display(*chosen),
                            Icon::warning);
        folder = with_separator(folder);
        return false;
    }
    folder = with_separator(*model);
    return true;
}

std::optional<std::vector<std::string>> audio_files_to_list(Session& session, const std::string& folder,
                                                            bool sub_folders) {
    AudioFolder found = list_audio_folder(session, folder, sub_folders);
    if (!found.error.empty()) {
        session.host.notify("Attention", found.error, Icon::warning);
        return std::nullopt;
    }
    for (const std::string& name : found.unrepresentable)
        log_message(session, "not listed, its name cannot be shown: " + host_text_for_display(name));
    for (const std::string& path : found.not_files)
        log_message(session, "not listed, not a regular file (a pipe, a device or a socket): " + session.volumes.shown(path));
    return std::move(found.files);
}

std::string size_column_text(int64_t bytes) {
    if (bytes < 0) bytes = 0;
    // Values are truncated: 1,048,575 bytes gives "1023 kB", 1,048,576 gives "1 MB".
    if (bytes < (int64_t{1} << 20)) return std::to_string(bytes / 1024) + " kB";
    return std::to_string(bytes / (int64_t{1} << 20)) + " MB";
}

int64_t whole_megabytes(int64_t bytes) { return bytes / 1024 / 1024; }

std::string zero_padded(int64_t number, int width) {
    std::string digits = std::to_string(number);
    // A number at least as wide as width is returned as it stands: 1234 at width 3 stays "1234".
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

int digit_count(int64_t number) { return static_cast<int>(std::to_string(number < 0 ? 0 : number).size()); }

int32_t time_reference_rate(const Session& session, const audioliste& record) {
    // A project rate of 0 means none is set, and then the reader left time_reference at the file's
    // own rate.
    return session.project.project_sample_rate != 0 ? session.project.project_sample_rate : record.sample_rate;
}

std::string length_timecode(const Session& session, const audioliste& record) {
    return format_timecode(session.project, false, record.sample_rate, record.length);
}

std::string time_stamp_timecode(const Session& session, const audioliste& record) {
    return format_timecode(session.project, false, time_reference_rate(session, record), record.time_reference);
}

}  // namespace rw
