#include "console/stop_request.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tsubahaki::console {
namespace {

// Runs body in a child, since signal handlers belong to the whole process; the child's wait
// status, or -1 when it has not ended within the limit (then it is killed).
int childStatus(const std::function<void()>& body, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

bool diedOf(int status, int sig) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == sig; }

TEST(StopRequestTest, EachStopSignalIsTakenAtTheNextLookAndThenDiedOf) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const int status = childStatus([sig] {
            stop::install();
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
        stop::install();
        stop::throwIfRequested();
        _exit(stop::requested() == 0 ? 0 : 10);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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
            stop::install();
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

}  // namespace
}  // namespace tsubahaki::console
