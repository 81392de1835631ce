#pragma once
// Ctrl+C on the command line: the first one asks the running work to stop cleanly (the CliHost
// turns it into the session's break request at its next process_events); a second one ends the
// program at once, after removing the temporaries of the outputs being written.

namespace rw::cli {

// Installs the SIGINT handler (once; later calls do nothing).
void catch_interrupt();
// Whether Ctrl+C was pressed since catch_interrupt().
bool interrupt_requested();
// For tests: acts as if Ctrl+C had been pressed (or clears it).
void set_interrupt_requested(bool on);

}  // namespace rw::cli
