#pragma once

#include "terminal/signal_actions.h"

namespace tsubahaki::terminal {

// A stop signal arrived (SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1...; see stopSignals): the
// game is to stop. Thrown at the next wait (a pause, a key wait, a terminal that takes no
// output), so the run unwinds to where its files are kept (the pictures, the replay) before the
// process dies of the signal.
struct StopRequested {
    int signal;
};

namespace stop {

// How long a stop may take before the process dies of it anyway, the terminal restored: a
// game blocked where it cannot look (a read of a pipe that never delivers) still ends.
inline constexpr unsigned GRACE_SECONDS = 2;

// While it lives, takes the stop signals as requests to stop. A second one, or the grace running
// out (an alarm, which is why a SIGALRM after a stop ends the process of that stop), ends the
// process at once as an unhandled fatal signal would, after the emergency restore. When it
// ends, the actions it found are put back; a stop asked for and not yet taken then ends the
// process.
class Handlers {
public:
    Handlers();
    ~Handlers();

private:
    InstalledSignalActions actions_;
};

// Throws StopRequested when a stop has been asked for.
void throwIfRequested();

// The signal of the stop asked for, 0 when none.
int requested() noexcept;

// The run's files are kept: the restore, then death by the signal, as the shell expects of it.
[[noreturn]] void dieOf(int signal) noexcept;

}  // namespace stop
}  // namespace tsubahaki::terminal
