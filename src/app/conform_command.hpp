#pragma once
// The main window's "Conforming" command: collects the media of the checked tracks as the rows
// of the conforming dialog, shows the dialog when there is at least one, and fills the views
// again afterwards.

#include <functional>

#include "app/app_state.hpp"
#include "app/frames.hpp"

namespace rw {

// `show_dialog` runs the dialog modally (the desktop program) or its steps (the command line).
// Returns false when no checked track uses media (the dialog is not shown then).
bool run_conform_command(App& app, const std::function<void()>& show_dialog);

// F6 and F8 of the conforming dialog: the log file of the loaded project through a save dialog
// that proposes a free "Reelwrangler.log" in the working folder. Refused while no project is
// loaded.
CommandResult save_conform_log(Session& session);

}  // namespace rw
