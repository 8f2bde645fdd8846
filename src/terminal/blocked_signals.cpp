#include "terminal/blocked_signals.h"

namespace tsubahaki::terminal {

sigset_t everySignal() noexcept {
    sigset_t all;
    sigfillset(&all);
    return all;
}

sigset_t signalsOf(std::initializer_list<int> signals) noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : signals) sigaddset(&set, sig);
    return set;
}

BlockedSignals::BlockedSignals(const sigset_t& blocked) noexcept
    : blocked_(sigprocmask(SIG_BLOCK, &blocked, &saved_) == 0) {}

BlockedSignals::~BlockedSignals() {
    if (blocked_) sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace tsubahaki::terminal
