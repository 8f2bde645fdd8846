#pragma once

#include <signal.h>

#include <initializer_list>

namespace tsubahaki::terminal {

// The set of every signal, and the set of the signals given.
sigset_t everySignal() noexcept;
sigset_t signalsOf(std::initializer_list<int> signals) noexcept;

// Blocks a set of signals while it lives, and puts back the mask it found when it ends: those of
// the set that came meanwhile are delivered then. A wait that is to let them in while it waits
// (ppoll) is handed the mask from before.
class BlockedSignals {
public:
    explicit BlockedSignals(const sigset_t& blocked) noexcept;
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

    const sigset_t& previousMask() const { return saved_; }

private:
    sigset_t saved_{};
    // The mask is put back only where this one changed it.
    bool blocked_ = false;
};

}  // namespace tsubahaki::terminal
