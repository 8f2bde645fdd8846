#include "terminal/signal_actions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "support/child_process.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"

namespace tsubahaki::terminal {
namespace {

using testing::childStatus;
using testing::exitedWith;

void foundHandler(int) {}

// An action someone set before the game: a handler or an ignore, with flags and a mask of its
// own, so that putting back anything else is seen.
struct sigaction foundAction(bool ignore) {
    struct sigaction action{};
    action.sa_handler = ignore ? SIG_IGN : foundHandler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR2);
    action.sa_flags = SA_NODEFER;
    return action;
}

bool sameAction(const struct sigaction& a, const struct sigaction& b) {
    if (a.sa_handler != b.sa_handler || (a.sa_flags & SA_NODEFER) != (b.sa_flags & SA_NODEFER)) return false;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&a.sa_mask, sig) != sigismember(&b.sa_mask, sig)) return false;
    }
    return true;
}

struct sigaction currentAction(int sig) {
    struct sigaction action{};
    sigaction(sig, nullptr, &action);
    return action;
}

const std::vector<int> HANDLED = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS,    SIGFPE,
                                  SIGTSTP, SIGWINCH, SIGPIPE, SIGALRM, SIGUSR1,  SIGUSR2, SIGVTALRM, SIGPROF,
                                  SIGIO,   SIGPWR,  SIGXCPU, SIGSYS,  SIGTRAP,   SIGILL,  SIGSTKFLT, SIGRTMIN};

// The child's exit code: 0 when every action is as set before, else 20 + the first signal that differs.
int firstDiffering(bool ignore) {
    for (int sig : HANDLED) {
        if (!sameAction(currentAction(sig), foundAction(ignore))) return 20 + sig;
    }
    return 0;
}

// Each owner puts back what it found, in turn: the stop's handlers hand SIGINT back to the
// emergency's (never to the action from before the game while the terminal is still the game's),
// and the emergency's hand everything back as it was found, a parent's ignore included.
TEST(InstalledSignalActionsTest, EachOwnerPutsBackTheActionsItFound) {
    for (bool ignore : {false, true}) {
        const int status = childStatus([ignore] {
            for (int sig : HANDLED) {
                const struct sigaction found = foundAction(ignore);
                sigaction(sig, &found, nullptr);
            }
            {
                const emergency::Handlers emergencyHandlers;
                const struct sigaction emergencyInt = currentAction(SIGINT);
                if (sameAction(emergencyInt, foundAction(ignore))) _exit(10);
                { const stop::Handlers stopHandlers; }
                if (!sameAction(currentAction(SIGINT), emergencyInt)) _exit(11);
            }
            _exit(firstDiffering(ignore));
        });
        EXPECT_TRUE(exitedWith(status, 0)) << "ignored before: " << ignore << ", status " << status;
    }
}

TEST(InstalledSignalActionsTest, ActionsInstalledTwiceEndAsTheyWereFound) {
    const int status = childStatus([] {
        const struct sigaction found = foundAction(false);
        sigaction(SIGUSR1, &found, nullptr);
        {
            InstalledSignalActions outer;
            outer.install(SIGUSR1, emergency::restartingAction(SIG_IGN));
            {
                InstalledSignalActions inner;
                inner.install(SIGUSR1, emergency::restartingAction(SIG_DFL));
            }
            if (currentAction(SIGUSR1).sa_handler != SIG_IGN) _exit(10);
        }
        _exit(sameAction(currentAction(SIGUSR1), found) ? 0 : 11);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

}  // namespace
}  // namespace tsubahaki::terminal
