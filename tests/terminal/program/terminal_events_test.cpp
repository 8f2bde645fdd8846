#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "support/child_process.h"
#include "terminal/emergency_restore.h"
#include "terminal/program/wait_presenter.h"

namespace tsubahaki::terminal::program {
namespace {

using testing::childStatus;
using testing::exitedWith;

// A resize reaches the display at the next wait, once; a wait with nothing new tells nothing.
TEST(TerminalEventsTest, AResizeIsToldAtTheNextWaitOnce) {
    const int status = childStatus([] {
        const terminal::emergency::Handlers handlers;
        if (takeTerminalEvents().resized) _exit(10);
        raise(SIGWINCH);
        if (!terminal::emergency::terminalEventsPending()) _exit(11);
        const display::TerminalEvents first = takeTerminalEvents();
        if (!first.resized || first.resumed) _exit(12);
        const display::TerminalEvents second = takeTerminalEvents();
        if (second.resized || second.resumed || terminal::emergency::terminalEventsPending()) _exit(13);
        _exit(0);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

}  // namespace
}  // namespace tsubahaki::terminal::program
