#include "terminal/signal_actions.h"

#include "terminal/blocked_signals.h"

namespace tsubahaki::terminal {

void InstalledSignalActions::install(int sig, const struct sigaction& action) {
    Replaced replaced{sig, {}};
    if (sigaction(sig, &action, &replaced.previous) == 0) replaced_.push_back(replaced);
}

// All signals are held while the actions go back, so none arrives to find some of them put back
// and others not; one that came meanwhile meets the action from before once the mask is back.
InstalledSignalActions::~InstalledSignalActions() {
    const BlockedSignals blocked(everySignal());
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) sigaction(it->signal, &it->previous, nullptr);
}

}  // namespace tsubahaki::terminal
