#pragma once

#include <signal.h>

#include <vector>

namespace tsubahaki::terminal {

// Handlers installed for as long as this lives, and the actions they replaced: when it ends, each
// signal gets back exactly what it had (a parent's ignore, an embedding program's handler, the
// handlers of an owner made before this one), put back in reverse order, so owners nest.
class InstalledSignalActions {
public:
    InstalledSignalActions() = default;
    ~InstalledSignalActions();
    InstalledSignalActions(const InstalledSignalActions&) = delete;
    InstalledSignalActions& operator=(const InstalledSignalActions&) = delete;

    // Installs action for sig, keeping the one it replaces.
    void install(int sig, const struct sigaction& action);

private:
    struct Replaced {
        int signal;
        struct sigaction previous;
    };
    std::vector<Replaced> replaced_;
};

}  // namespace tsubahaki::terminal
