#include "terminal/tty_output.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/pseudo_terminal.h"

namespace tsubahaki::terminal {
namespace {

using testing::childStatus;
using testing::exitedWith;
using testing::PseudoTerminal;

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

// Runs check in a child whose standard output is the given descriptor, as the game's would be;
// the child's exit status is the number of the first check that failed, 0 when all held.
int withStandardOutput(int fd, const std::function<int()>& check) {
    return childStatus([&] {
        if (dup2(fd, STDOUT_FILENO) < 0) _exit(100);
        _exit(check());
    });
}

// In the child: standard output's terminal closed to this process by its name, as a terminal is
// to a player who became themselves with su: no permission bits for anyone, and, since root needs
// none, the child leaves root for nobody. Dumpable again, as after an exec, so that its own
// descriptors' names in /proc stay readable to it. False when that cannot be done.
bool closeTheNameToThisProcess(int device) {
    if (fchmod(device, 0) != 0) return false;
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(NOGROUP, NOGROUP, NOGROUP) == 0 &&
           setresuid(NOBODY, NOBODY, NOBODY) == 0 && prctl(PR_SET_DUMPABLE, 1) == 0;
}

// In the child: a session of its own, whose controlling terminal is the given device.
bool leadSessionOn(int device) { return setsid() >= 0 && ioctl(device, TIOCSCTTY, 0) == 0; }

// The lowest descriptor free, so that a limit of that many leaves none.
int lowestFreeDescriptor() {
    const int probe = dup(STDIN_FILENO);
    if (probe >= 0) close(probe);
    return probe;
}

// In the child: every descriptor the soft limit allows is in use.
bool useUpDescriptors() {
    const int lowest = lowestFreeDescriptor();
    rlimit limit{};
    if (lowest < 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// What opening standard output's terminal says in a child that prepare set up: "opened", or the
// error. A child, since a session, a user and a limit are the whole process's.
std::string openingInChild(const std::function<bool()>& prepare) {
    int reply[2];
    if (pipe(reply) != 0) return "(no pipe)";
    const int status = childStatus([&] {
        close(reply[0]);
        if (!prepare()) _exit(100);
        std::string error;
        const bool opened = TtyOutput::openForStandardOutput(error) != nullptr;
        const std::string said = opened ? "opened" : error;
        _exit(::write(reply[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 101);
    });
    close(reply[1]);
    std::string said;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(reply[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
    close(reply[0]);
    return exitedWith(status, 0) ? said : "(the child ended with " + std::to_string(status) + ")";
}

std::string cannotOpen(const std::string& device, int error) {
    return "cannot open the terminal " + device + " for writing (" + std::strerror(error) + ")";
}

TEST(TtyOutputTest, StandardOutputThatIsNoTerminalGivesNoneAndSaysSo) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string said = openingInChild([&] { return dup2(pipeEnds[1], STDOUT_FILENO) >= 0; });
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_EQ(said, "standard output is not a terminal");
}

// A player after su: the terminal's name is closed to them, but it is their session's controlling
// terminal, which /dev/tty opens for anyone; the frames reach it through that.
TEST(TtyOutputTest, ATerminalClosedByItsNameIsReachedThroughTheSessionsControllingTerminal) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const int status = childStatus([&] {
        if (!leadSessionOn(pty.device()) || dup2(pty.device(), STDOUT_FILENO) < 0) _exit(100);
        if (!closeTheNameToThisProcess(pty.device())) _exit(101);
        if (::open(pty.deviceName(), O_WRONLY | O_NOCTTY) >= 0 || errno != EACCES) _exit(102);
        std::string error;
        auto output = TtyOutput::openForStandardOutput(error);
        if (!output) _exit(1);
        const Taken taken = output->writeSome("frame");
        _exit(taken.bytes == 5 && !taken.failed ? 0 : 2);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
    EXPECT_EQ(pty.received(), "frame");
}

// Standard output's terminal cannot be opened, and /dev/tty is no stand-in for it: the name's
// failure is the reason given, and nothing is written anywhere.
TEST(TtyOutputTest, WhenStandardOutputsTerminalCannotBeOpenedTheReasonNamesIt) {
    PseudoTerminal shown;
    PseudoTerminal controlling;
    ASSERT_TRUE(shown.opened() && controlling.opened());
    const std::string name = shown.deviceName();
    struct Case {
        const char* what;
        std::function<bool()> prepare;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"closed by name, /dev/tty another terminal",
         [&] {
             return leadSessionOn(controlling.device()) && dup2(shown.device(), STDOUT_FILENO) >= 0 &&
                    closeTheNameToThisProcess(shown.device());
         },
         cannotOpen(name, EACCES)},
        {"closed by name, no controlling terminal",
         [&] {
             return setsid() >= 0 && dup2(shown.device(), STDOUT_FILENO) >= 0 &&
                    closeTheNameToThisProcess(shown.device());
         },
         cannotOpen(name, EACCES)},
        {"no descriptor left",
         [&] {
             return leadSessionOn(shown.device()) && dup2(shown.device(), STDOUT_FILENO) >= 0 && useUpDescriptors();
         },
         cannotOpen(name, EMFILE)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openingInChild(c.prepare), c.said) << c.what;
        EXPECT_EQ(shown.received(), "") << c.what;
        EXPECT_EQ(controlling.received(), "") << c.what;
        ASSERT_EQ(fchmod(shown.device(), 0620), 0);
    }
}

// The game writes frames without blocking through a descriptor of its own: standard output's file
// description is the shell's too, and must not be left non-blocking.
TEST(TtyOutputTest, WritesReachTheTerminalWhileStandardOutputStaysBlocking) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const int status = withStandardOutput(pty.device(), [] {
        std::string error;
        auto output = TtyOutput::openForStandardOutput(error);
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
        std::string error;
        auto output = TtyOutput::openForStandardOutput(error);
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
        std::string error;
        auto output = TtyOutput::openForStandardOutput(error);
        if (!output) _exit(2);
        pty.reset();
        _exit(output->writeSome("frame").failed ? 0 : 3);
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

}  // namespace
}  // namespace tsubahaki::terminal
