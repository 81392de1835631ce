#include "platform/exit_cleanup.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace rw {
namespace {

// 256 outputs at a time is more than a batch of conversions on every core holds open.
constexpr int slot_count = 256;

struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 holds a path
    char path[PATH_MAX];
};

Slot slots[slot_count];

}  // namespace

int register_exit_cleanup(const std::string& host_path) {
    if (host_path.empty() || host_path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < slot_count; ++i) {
        int expected = 0;
        if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slots[i].path, host_path.c_str(), host_path.size() + 1);
        slots[i].state.store(2);
        return i;
    }
    return -1;
}

void unregister_exit_cleanup(int slot) {
    if (slot < 0 || slot >= slot_count) return;
    slots[slot].state.store(0);
}

void run_exit_cleanup() noexcept {
    for (auto& slot : slots)
        if (slot.state.load() == 2) ::unlink(slot.path);
}

extern "C" void exit_cleanup_signal_handler(int signal_number) {
    run_exit_cleanup();
    // Ended as the signal ends a program (the shell then sees 128 + the number).
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    ::raise(signal_number);
}

void install_exit_cleanup_handlers() {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // started with the signal ignored (nohup): so it stays
        struct sigaction action {};
        action.sa_handler = exit_cleanup_signal_handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}

void PendingFiles::add(const std::string& host_path) {
    if (const int slot = register_exit_cleanup(host_path); slot >= 0) slots_.push_back(slot);
}

void PendingFiles::release() {
    for (int slot : slots_) unregister_exit_cleanup(slot);
    slots_.clear();
}

}  // namespace rw
