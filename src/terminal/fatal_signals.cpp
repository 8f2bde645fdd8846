/*
 * Builds three signal lists, each holding the one before it: the stop signals, then those plus the
 * at-once ones, then those plus the faults. Each list is built on the first call that asks for it
 * and kept until the process exits, so the returned references stay good and later calls allocate
 * nothing.
 */
#include "terminal/fatal_signals.h"

#include <signal.h>

namespace tsubahaki::terminal {
namespace {

constexpr int NAMED_STOP_SIGNALS[] = {SIGINT,    SIGTERM, SIGHUP, SIGALRM, SIGUSR1,  SIGUSR2,
                                      SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};
constexpr int AT_ONCE_SIGNALS[] = {SIGQUIT, SIGABRT, SIGXCPU};
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// The real-time range is the C library's to say at run time: it keeps the lowest for itself.
std::vector<int> makeStopSignals() {
    std::vector<int> signals(std::begin(NAMED_STOP_SIGNALS), std::end(NAMED_STOP_SIGNALS));
    // Both ends belong to the range: with glibc's usual 34 to 64 this adds 31 signals.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    return signals;
}

std::vector<int> makeOutsideSignals() {
    std::vector<int> signals = stopSignals();
    signals.insert(signals.end(), std::begin(AT_ONCE_SIGNALS), std::end(AT_ONCE_SIGNALS));
    return signals;
}

std::vector<int> makeFatalSignals() {
    // Starts from the outside list, so a signal added to either smaller list is caught here too.
    std::vector<int> signals = outsideSignals();
    signals.insert(signals.end(), std::begin(FAULT_SIGNALS), std::end(FAULT_SIGNALS));
    return signals;
}

}  // namespace

const std::vector<int>& stopSignals() {
    static const std::vector<int> signals = makeStopSignals();
    return signals;
}

const std::vector<int>& outsideSignals() {
    static const std::vector<int> signals = makeOutsideSignals();
    return signals;
}

const std::vector<int>& fatalSignals() {
    static const std::vector<int> signals = makeFatalSignals();
    return signals;
}

}  // namespace tsubahaki::terminal
