#include "terminal/stop_request.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"

namespace tsubahaki::terminal {
namespace {

using testing::childStatus;
using testing::diedOf;
using testing::exitedWith;

TEST(StopRequestTest, EachStopSignalIsTakenAtTheNextLookAndThenDiedOf) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN}) {
        const int status = childStatus([sig] {
            const stop::Handlers handlers;
            raise(sig);
            if (stop::requested() != sig) _exit(10);
            try {
                stop::throwIfRequested();
            } catch (const StopRequested& stopped) {
                if (stopped.signal == sig) stop::dieOf(stopped.signal);
            }
            _exit(11);
        });
        EXPECT_TRUE(diedOf(status, sig)) << sig << ": " << status;
    }
}

TEST(StopRequestTest, NothingIsThrownWithoutAStop) {
    const int status = childStatus([] {
        const stop::Handlers handlers;
        stop::throwIfRequested();
        _exit(stop::requested() == 0 ? 0 : 10);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

// Blocked where it never looks (a read of a pipe that never delivers), the game still ends of
// the signal once the grace is over; a second stop does not wait at all: the process dies in
// it, before it could block.
TEST(StopRequestTest, AStopThatIsNeverTakenEndsTheProcessAfterTheGraceOrASecondSignal) {
    for (int signals : {1, 2}) {
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const int status = childStatus([signals, &told] {
            int never[2];
            if (pipe(never) != 0) _exit(10);
            const stop::Handlers handlers;
            for (int i = 0; i < signals; ++i) raise(SIGTERM);
            if (write(told[1], "r", 1) != 1) _exit(11);
            char byte;
            while (read(never[0], &byte, 1) != 0) {
            }
            _exit(12);
        });
        close(told[1]);
        char byte;
        const bool blocked = read(told[0], &byte, 1) == 1;
        close(told[0]);
        EXPECT_TRUE(diedOf(status, SIGTERM)) << signals << ": " << status;
        EXPECT_EQ(blocked, signals == 1) << signals;
    }
}

// The grace is an alarm: one that comes after a stop ends the process of that stop, a timer's
// alarm as much as the grace's own; another stop signal ends it of the second.
TEST(StopRequestTest, AfterAStopAnAlarmDiesOfThatStopAndAnotherStopOfItself) {
    const struct {
        int first;
        int second;
        int diedOf;
    } cases[] = {{SIGTERM, SIGALRM, SIGTERM}, {SIGUSR1, SIGALRM, SIGUSR1}, {SIGALRM, SIGALRM, SIGALRM},
                 {SIGALRM, SIGINT, SIGINT},   {SIGHUP, SIGUSR2, SIGUSR2}};
    for (const auto& c : cases) {
        const int status = childStatus([&c] {
            const stop::Handlers handlers;
            raise(c.first);
            if (stop::requested() != c.first) _exit(10);
            raise(c.second);
            _exit(11);
        });
        EXPECT_TRUE(diedOf(status, c.diedOf)) << c.first << " then " << c.second << ": " << status;
    }
}

// A stop that came after the game's last look is not lost when its handlers go: the process dies
// of it there, as the grace would have ended it.
TEST(StopRequestTest, AStopNotYetTakenWhenTheHandlersGoEndsTheProcess) {
    const int status = childStatus([] {
        {
            const stop::Handlers handlers;
            raise(SIGHUP);
        }
        _exit(10);
    });
    EXPECT_TRUE(diedOf(status, SIGHUP)) << status;
}

}  // namespace
}  // namespace tsubahaki::terminal
