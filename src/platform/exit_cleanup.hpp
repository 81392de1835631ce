#pragma once
// Files to remove when the program is ended by a signal (SIGTERM from `timeout`, a batch system
// or the service manager; Ctrl+C): the temporaries of outputs being written, and the files a save
// has written but not yet made part of a finished whole. The table is fixed in size and read
// without locks, so that a signal handler may walk it.

#include <string>
#include <vector>

namespace rw {

// Enters a host path; the slot to leave it again, or -1 when the table is full (the file is
// then only removed by its owner, as before).
int register_exit_cleanup(const std::string& host_path);
// Takes a path out of the table (the owner removed it, or it became a finished output).
void unregister_exit_cleanup(int slot);
// Removes every file in the table. Async-signal-safe: only unlink() is called.
void run_exit_cleanup() noexcept;

// Makes SIGINT, SIGTERM and SIGHUP remove the files in the table and then end the program as the
// signal would have. A later handler of its own (the command line's first Ctrl+C) replaces it.
void install_exit_cleanup_handlers();
// The handler itself, for a caller that hands a signal back to it.
extern "C" void exit_cleanup_signal_handler(int signal_number);

// Files a save has finished one by one that belong to a whole not yet written (an OpenTL list's
// track files): removed when a signal ends the program before release(), and by remove_all().
class PendingFiles {
public:
    PendingFiles() = default;
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;
    ~PendingFiles() { release(); }
    void add(const std::string& host_path);
    // The whole is written: the files stay.
    void release();

private:
    std::vector<int> slots_;
};

}  // namespace rw
