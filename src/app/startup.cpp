#include "app/startup.hpp"

#include <filesystem>
#include <system_error>

#include "app/settings.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/resource_files.hpp"
#include "platform/settings_store.hpp"

namespace rw {
namespace {

// The program folder is the folder current at start-up. The dummy audio file is looked for
// there first and then beside the executable or in the installed share folder, so a program
// started from a desktop icon (whose current folder is the home folder) still finds the one
// installed with it.
void set_program_folder(Session& session) {
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    const auto model_current = ec ? std::nullopt : session.volumes.to_model(current);
    session.program_path = model_current.value_or("");
    session.dummy_wav_path = session.program_path.empty() ? "" : model_join(session.program_path, "DUMMY.WAV");
    if (!session.dummy_wav_path.empty() && session.files.is_file(session.dummy_wav_path)) return;
    const std::string exe_folder = executable_folder();
    if (exe_folder.empty()) return;
    if (const auto model = session.volumes.to_model(resource_file("DUMMY.WAV", exe_folder)))
        if (session.files.is_file(*model)) session.dummy_wav_path = *model;
}

}  // namespace

StartUpReport start_up_session(Session& session, const std::string& settings_path) {
    return start_up_session(session, settings_path, {});
}

StartUpReport start_up_session(Session& session, const std::string& settings_path,
                               const std::function<void(Options&)>& adjust_options) {
    StartUpReport report;
    report.settings_error = load_settings_file(session.options, settings_path).error;
    if (adjust_options) adjust_options(session.options);
    report.volume_problems = session.volumes.build_volume_table(session.options.opt_volume_map);
    set_program_folder(session);
    return report;
}

StartUpReport start_up_session(Session& session) { return start_up_session(session, settings_file_path()); }

}  // namespace rw
