#include "terminal/tty_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/pseudo_terminal.h"

namespace tsubahaki::terminal {
namespace {

using testing::childStatus;
using testing::exitedWith;
using testing::PseudoTerminal;

// Runs check in a child whose standard output is the given descriptor, as the game's would be;
// the child's exit status is the number of the first check that failed, 0 when all held.
int withStandardOutput(int fd, const std::function<int()>& check) {
    return childStatus([&] {
        if (dup2(fd, STDOUT_FILENO) < 0) _exit(100);
        _exit(check());
    });
}

TEST(TtyOutputTest, StandardOutputThatIsNoTerminalGivesNone) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int status = withStandardOutput(pipeEnds[1], [] { return TtyOutput::openForStandardOutput() ? 1 : 0; });
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_TRUE(exitedWith(status, 0));
}

// The game writes frames without blocking through a descriptor of its own: standard output's file
// description is the shell's too, and must not be left non-blocking.
TEST(TtyOutputTest, WritesReachTheTerminalWhileStandardOutputStaysBlocking) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const int status = withStandardOutput(pty.device(), [] {
        auto output = TtyOutput::openForStandardOutput();
        if (!output) return 1;
        if (output->fd() == STDOUT_FILENO) return 2;
        if (!(fcntl(output->fd(), F_GETFL) & O_NONBLOCK)) return 3;
        if (fcntl(STDOUT_FILENO, F_GETFL) & O_NONBLOCK) return 4;
        const Taken taken = output->writeSome("frame");
        if (taken.bytes != 5 || taken.failed) return 5;
        return 0;
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
    EXPECT_EQ(pty.received(), "frame");
}

// A terminal that reads nothing: the output takes what fits and says so, never blocking, and a
// wait for room gives up at its instant.
TEST(TtyOutputTest, AFullTerminalTakesPartOfAWriteAndTheWaitForRoomEndsAtItsInstant) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const int status = withStandardOutput(pty.device(), [] {
        auto output = TtyOutput::openForStandardOutput();
        if (!output) return 1;
        const std::string megabyte(1 << 20, 'x');
        const Taken taken = output->writeSome(megabyte);
        if (taken.failed) return 2;
        if (taken.bytes == 0 || taken.bytes >= megabyte.size()) return 3;
        // The pseudo-terminal moves bytes on between its two sides a while longer: fill both.
        for (int emptyTries = 0; emptyTries < 3;) {
            const Taken more = output->writeSome(megabyte);
            if (more.failed) return 4;
            emptyTries = more.bytes == 0 ? emptyTries + 1 : 0;
            usleep(10'000);
        }
        if (output->waitForRoom(timing::MonotonicInstant::in(20))) return 5;
        return 0;
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

TEST(TtyOutputTest, ATerminalThatIsGoneFailsTheWrite) {
    // The whole terminal lives in the child, so that closing its emulator side hangs it up.
    const int status = childStatus([] {
        auto pty = std::make_unique<PseudoTerminal>();
        if (!pty->opened() || dup2(pty->device(), STDOUT_FILENO) < 0) _exit(1);
        auto output = TtyOutput::openForStandardOutput();
        if (!output) _exit(2);
        pty.reset();
        _exit(output->writeSome("frame").failed ? 0 : 3);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

}  // namespace
}  // namespace tsubahaki::terminal
