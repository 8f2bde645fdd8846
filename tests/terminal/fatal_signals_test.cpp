#include "terminal/fatal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "support/child_process.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"

namespace tsubahaki::terminal {
namespace {

using testing::childStatus;
using testing::exitedWith;

// The signals whose default action is not to end the process (signal(7)), and those that are
// not the game's to catch: SIGKILL and SIGSTOP cannot be, SIGPIPE and SIGXFSZ turn into failed writes.
bool endsTheProcessByDefault(int sig) {
    constexpr int HARMLESS[] = {SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH};
    return std::find(std::begin(HARMLESS), std::end(HARMLESS), sig) == std::end(HARMLESS);
}
bool notTheGamesToCatch(int sig) { return sig == SIGKILL || sig == SIGPIPE || sig == SIGXFSZ; }

bool contains(const std::vector<int>& signals, int sig) {
    return std::find(signals.begin(), signals.end(), sig) != signals.end();
}

// Numbers glibc keeps for its threads lie between the classic signals and SIGRTMIN.
bool aSignalOfItsOwn(int sig) { return sig < 32 || (sig >= SIGRTMIN && sig <= SIGRTMAX); }

TEST(FatalSignalsTest, EverySignalThatWouldEndTheGameIsCaught) {
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (!aSignalOfItsOwn(sig)) continue;
        const bool fatal = endsTheProcessByDefault(sig) && !notTheGamesToCatch(sig);
        EXPECT_EQ(contains(fatalSignals(), sig), fatal) << sig << " " << strsignal(sig);
    }
}

// A stop is asked for from outside; every stop and every signal that means "now" from outside is
// held while the terminal is put back; the game's own faults never are, as a fault held is no
// fault delivered.
TEST(FatalSignalsTest, StopsAreFromOutsideAndFaultsAreNot) {
    for (int sig : stopSignals()) EXPECT_TRUE(contains(outsideSignals(), sig)) << strsignal(sig);
    for (int sig : outsideSignals()) EXPECT_TRUE(contains(fatalSignals(), sig)) << strsignal(sig);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        EXPECT_FALSE(contains(outsideSignals(), fault)) << strsignal(fault);
    }
    for (int now : {SIGQUIT, SIGABRT, SIGXCPU}) EXPECT_FALSE(contains(stopSignals(), now)) << strsignal(now);
    for (int asked : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR}) {
        EXPECT_TRUE(contains(stopSignals(), asked)) << strsignal(asked);
    }
}

// With the emergency's handlers and the stop's in place, as while a run plays, no signal of the
// lists is left to its default action, which would end the game with the terminal in its mode.
TEST(FatalSignalsTest, WhileARunPlaysEveryFatalSignalHasAHandler) {
    const int status = childStatus([] {
        const emergency::Handlers emergencyHandlers;
        const stop::Handlers stopHandlers;
        for (int sig : fatalSignals()) {
            struct sigaction action{};
            sigaction(sig, nullptr, &action);
            if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) _exit(sig);
        }
        _exit(0);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << "the first signal left to its default: " << WEXITSTATUS(status);
}

}  // namespace
}  // namespace tsubahaki::terminal
