#pragma once
// The frames of the Load, Import, Save and Export commands, written once against the Host: the
// questions, dialogs, options step, reset, status texts and views around each format's reader or
// writer. The desktop program's menu items and the command line's subcommands both call them.

#include "app/app_state.hpp"
#include "app/command_table.hpp"

namespace rw {

// How a command ended.
enum class CommandResult {
    done,       // the file was read or written
    cancelled,  // the user said No or Cancel
    refused,    // a precondition failed or the reader/writer refused the file (it has said why)
    failed,     // an unexpected error (reported through on_unexpected_error)
};

CommandResult run_load_command(App& app, const MenuCommand& command);
CommandResult run_import_command(App& app, const MenuCommand& command);
CommandResult run_save_command(App& app, const MenuCommand& command);
CommandResult run_export_command(App& app, const MenuCommand& command);

// Runs a menu command of any kind (the frames above for the list commands).
CommandResult run_command(App& app, const MenuCommand& command);

}  // namespace rw
