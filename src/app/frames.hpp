#pragma once
// The frames of the Load, Import, Save and Export commands, written once against the Host: the
// questions, dialogs, options step, reset, status texts and views around each format's reader or
// writer. The desktop program's menu items and the command line's subcommands both call them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.hpp"
#include "app/command_table.hpp"
#include "model/save_report.hpp"

namespace rw {

// How a command ended.
enum class CommandResult {
    done,       // the file was read or written
    cancelled,  // the user said No or Cancel
    refused,    // a precondition failed or the reader/writer refused the file (it has said why)
    failed,     // an unexpected error (reported through on_unexpected_error)
};

// What a command did.
struct CommandOutcome {
    CommandResult result = CommandResult::done;
    // Why it did not finish, in the words the user was shown (empty when done, and when the user
    // cancelled without being told anything).
    std::string reason;
    // What a save wrote and the clips it left out, with the reason (also when it was refused
    // because every clip would have been left out).
    SaveReport report;

    CommandOutcome(CommandResult r = CommandResult::done, std::string why = {}) : result(r), reason(std::move(why)) {}
    bool done() const { return result == CommandResult::done; }
    // Where only the ending matters (a menu item, a test's check).
    operator CommandResult() const { return result; }
};

CommandOutcome run_load_command(App& app, const MenuCommand& command, const CommandFiles& files = {});
CommandOutcome run_import_command(App& app, const MenuCommand& command, const CommandFiles& files = {});
CommandOutcome run_save_command(App& app, const MenuCommand& command, const CommandFiles& files = {});
CommandOutcome run_export_command(App& app, const MenuCommand& command, const CommandFiles& files = {});

// Runs a menu command of any kind (the frames above for the list commands).
CommandOutcome run_command(App& app, const MenuCommand& command, const CommandFiles& files = {});

}  // namespace rw
