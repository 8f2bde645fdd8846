#include "terminal/emergency_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "support/child_process.h"

namespace tsubahaki::terminal {
namespace {

using testing::childStatus;
using testing::CHILD_HUNG;
using testing::exitedWith;

// What the restore writes ahead of the undos when the display changed the terminal: CAN and ST,
// the synchronized update closed, the colours reset.
constexpr std::string_view CUT_FRAME_RESET = "\x18\x1b\\\x1b[?2026l\x1b[0m";

// A pseudo-terminal whose game side the emergency record is armed with, found in canonical mode
// with echo and put by the game in a mode without them; its far side shows what the restore wrote.
class ArmedTerminal {
public:
    ArmedTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        tcgetattr(slave_, &found_);
        found_.c_lflag |= ICANON | ECHO;
        found_.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes come out as written
        tcsetattr(slave_, TCSANOW, &found_);
        termios game = found_;
        game.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(slave_, TCSANOW, &game);
        emergency::arm(slave_, found_);
        emergency::setCurrentMode(game);
    }
    ~ArmedTerminal() {
        emergency::disarm();
        ::close(slave_);
        ::close(master_);
    }
    ArmedTerminal(const ArmedTerminal&) = delete;
    ArmedTerminal& operator=(const ArmedTerminal&) = delete;

    int slave() const { return slave_; }
    // Whether the game side is in the mode it was found in (canonical, echoing).
    bool inFoundMode() const {
        termios now{};
        tcgetattr(slave_, &now);
        return (now.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
    }
    // All the far side has to read now.
    std::string written() const {
        std::string bytes;
        char buffer[256];
        pollfd ready{master_, POLLIN, 0};
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    // Fills the game side's output until the terminal takes no more, as one that reads nothing.
    void fillOutput() const {
        const int flags = fcntl(slave_, F_GETFL);
        fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(slave_, block.data(), block.size()) > 0) {
        }
        fcntl(slave_, F_SETFL, flags);
    }

private:
    int master_;
    int slave_ = -1;
    termios found_{};
};

struct RestoreCase {
    const char* name;
    std::string_view undo;
    std::string expected;
};

// The reset that ends a cut frame comes only when the display changed the terminal; then the
// undos; and the mode goes back either way.
TEST(EmergencyRestoreTest, WritesTheUndosAfterAResetOnlyWhenThereAreAnyAndPutsTheModeBack) {
    const RestoreCase cases[] = {
        {"nothing to undo", "", ""},
        {"undos", "\x1b[?25h\x1b[?1049l", std::string(CUT_FRAME_RESET) + "\x1b[?25h\x1b[?1049l"},
    };
    for (const RestoreCase& c : cases) {
        ArmedTerminal terminal;
        emergency::setDisplaySequences("\x1b[?1049h", c.undo);
        emergency::restore();
        EXPECT_EQ(terminal.written(), c.expected) << c.name;
        EXPECT_TRUE(terminal.inFoundMode()) << c.name;
        emergency::restore();  // a second one writes nothing
        EXPECT_EQ(terminal.written(), "") << c.name;
    }
}

// A terminal or pipe that reads nothing must not hold a dying game: the undos it does not take are
// dropped and the mode still goes back.
TEST(EmergencyRestoreTest, NeverWaitsForATerminalOrPipeThatTakesNothing) {
    const int onTerminal = childStatus([] {
        ArmedTerminal terminal;
        emergency::setDisplaySequences("\x1b[?1049h", "\x1b[?1049l");
        terminal.fillOutput();
        emergency::restore();
        _exit(terminal.inFoundMode() ? 0 : 10);
    });
    EXPECT_TRUE(exitedWith(onTerminal, 0)) << (onTerminal == CHILD_HUNG ? "hung" : "") << onTerminal;
    const int onPipe = childStatus([] {
        int ends[2];
        if (pipe(ends) != 0) _exit(10);
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        while (::write(ends[1], "xxxxxxxx", 8) > 0) {
        }
        fcntl(ends[1], F_SETFL, 0);
        emergency::arm(ends[1], termios{});
        emergency::setDisplaySequences("\x1b[?1049h", "\x1b[?1049l");
        emergency::restore();
        _exit(0);
    });
    EXPECT_TRUE(exitedWith(onPipe, 0)) << (onPipe == CHILD_HUNG ? "hung" : "") << onPipe;
}

bool sameMask(const sigset_t& a, const sigset_t& b) {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&a, sig) != sigismember(&b, sig)) return false;
    }
    return true;
}

// Ctrl+Z: the terminal is put back for the shell while the game is stopped, the game's state
// comes back on resume, the resume is told once, and the handler is again the one installed,
// its flags and mask unchanged.
TEST(EmergencyRestoreTest, ASuspendRestoresTheTerminalAndTheResumeTakesItBackUnderTheSameHandler) {
    ArmedTerminal terminal;
    emergency::setDisplaySequences("APPLY", "UNDO");
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // a group of its own, with a parent elsewhere in the session, may be stopped
        const emergency::Handlers handlers;
        struct sigaction installed{};
        sigaction(SIGTSTP, nullptr, &installed);
        raise(SIGTSTP);
        struct sigaction after{};
        sigaction(SIGTSTP, nullptr, &after);
        if (after.sa_handler != installed.sa_handler || after.sa_flags != installed.sa_flags) _exit(10);
        if (!sameMask(after.sa_mask, installed.sa_mask)) _exit(11);
        if (!emergency::takeResumed() || emergency::takeResumed()) _exit(12);
        _exit(emergency::resumeCount() == 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_EQ(terminal.written(), std::string(CUT_FRAME_RESET) + "UNDO");
    EXPECT_TRUE(terminal.inFoundMode());
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(exitedWith(status, 0)) << status;
    EXPECT_EQ(terminal.written(), "APPLY");
    EXPECT_FALSE(terminal.inFoundMode());
}

// Resizes sent one at a time while another thread keeps taking the flag: each must be taken
// once. A flag read and then cleared loses the one that lands between the two, and the count
// then stops short; the limit only tells such a loss from a slow machine.
TEST(EmergencyRestoreTest, NoResizeIsLostWhileTheFlagIsBeingTaken) {
    const int status = childStatus(
        [] {
            const emergency::Handlers handlers;
            std::atomic<long> taken{0};
            std::atomic<bool> done{false};
            std::thread taker([&] {
                while (!done.load()) {
                    if (emergency::takeResized()) taken.fetch_add(1);
                }
            });
            constexpr long RESIZES = 2000;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (long sent = 1; sent <= RESIZES; ++sent) {
                pthread_kill(taker.native_handle(), SIGWINCH);
                while (taken.load() < sent) {
                    if (std::chrono::steady_clock::now() > limit) _exit(10);
                }
            }
            done.store(true);
            taker.join();
            _exit(taken.load() == RESIZES ? 0 : 11);
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

}  // namespace
}  // namespace tsubahaki::terminal
