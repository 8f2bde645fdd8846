#pragma once

#include <vector>

namespace tsubahaki::terminal {

// The signals whose default action ends the process, by what the game makes of them. Left out:
// SIGKILL and SIGSTOP, which nothing can catch; SIGPIPE and SIGXFSZ, which the game ignores so
// that a write to a closed pipe, or past a file-size limit, fails as a write and is said as one.

// Sent from outside to ask a program to end (by a player, a shell, a timer, a supervisor): the
// run ends as a stop, its files kept, then dies of the signal. SIGINT, SIGTERM, SIGHUP, SIGALRM,
// SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals.
const std::vector<int>& stopSignals();

// Every one the game catches to restore the terminal before it dies of it: the stop signals, the
// ones that mean "now" (SIGQUIT, SIGABRT, SIGXCPU), and the game's own faults (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS).
const std::vector<int>& fatalSignals();

// The fatal ones that can come from outside, while the game runs on: all but the faults.
const std::vector<int>& outsideSignals();

}  // namespace tsubahaki::terminal
