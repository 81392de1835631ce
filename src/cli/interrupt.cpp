#include "cli/interrupt.hpp"

#include <atomic>
#include <csignal>

#include "platform/exit_cleanup.hpp"

namespace rw::cli {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> installed{false};

extern "C" void on_interrupt(int) {
    interrupted.store(true);
    // The next Ctrl+C is not waited for: it removes the temporaries and ends the program.
    struct sigaction action {};
    action.sa_handler = exit_cleanup_signal_handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void catch_interrupt() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool interrupt_requested() { return interrupted.load(); }

void set_interrupt_requested(bool on) { interrupted.store(on); }

}  // namespace rw::cli
