#include "terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"

namespace tsubahaki::terminal {
namespace {

using testing::PseudoTerminal;

bool has(tcflag_t flags, tcflag_t bits) { return (flags & bits) == bits; }

// The player is told which of the two steps failed, with the system's reason.
TEST(TerminalSessionTest, NoTerminalNoSessionAndTheErrorSaysWhy) {
    struct Case {
        const char* device;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"/dev/null", "cannot read the mode of the terminal /dev/null (" + std::string(std::strerror(ENOTTY)) + ")"},
        {"/nonexistent/tty", "cannot open the terminal /nonexistent/tty (" + std::string(std::strerror(ENOENT)) + ")"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(TerminalSession::open(c.device, error), nullptr) << c.device;
        EXPECT_EQ(error, c.error);
    }
}

TEST(TerminalSessionTest, TheGameModeReadsKeysOneByOneWithoutEchoAndKeepsTheSignalKeys) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const termios found = pty.mode();
    ASSERT_TRUE(has(found.c_lflag, ECHO | ICANON | ISIG));
    {
        std::string error;
        auto session = TerminalSession::open(pty.deviceName(), error);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->enterGameMode());
        const termios game = pty.mode();
        EXPECT_FALSE(game.c_lflag & (ECHO | ICANON)) << "no echo over the picture, no waiting for Enter";
        EXPECT_TRUE(has(game.c_lflag, ISIG)) << "Ctrl+C and Ctrl+Z stay the terminal's";
        EXPECT_FALSE(game.c_iflag & (ICRNL | IXON)) << "Enter comes as CR; Ctrl+S does not freeze the output";
        EXPECT_EQ(game.c_oflag, found.c_oflag) << "output is processed as the shell had it";
        EXPECT_EQ(game.c_cc[VMIN], 1);

        ASSERT_TRUE(session->enterTypingMode());
        const termios typing = pty.mode();
        EXPECT_FALSE(typing.c_lflag & (ECHO | ICANON)) << "the game echoes and edits the line itself";
        EXPECT_TRUE(has(typing.c_lflag, ISIG));
        EXPECT_EQ(typing.c_iflag, found.c_iflag) << "typing takes the input as the shell had it";

        ASSERT_TRUE(session->enterOriginalMode());
        EXPECT_EQ(pty.mode().c_lflag, found.c_lflag);
        ASSERT_TRUE(session->enterGameMode());
    }
    const termios after = pty.mode();
    EXPECT_EQ(after.c_lflag, found.c_lflag) << "the mode found is back when the session ends";
    EXPECT_EQ(after.c_iflag, found.c_iflag);
}

TEST(TerminalSessionTest, ChangesAreSentAtOnceAndUndoneNewestFirstAtTheEnd) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    {
        std::string error;
        auto session = TerminalSession::open(pty.deviceName(), error);
        ASSERT_NE(session, nullptr);
        session->sendWithUndo("<hide>", "<show>");
        session->sendWithUndo("<colours>", "<reset>");
        EXPECT_EQ(pty.received(), "<hide><colours>");
    }
    EXPECT_EQ(pty.received(), "<reset><show>");
}

TEST(TerminalSessionTest, KeysTheGameNeverReadDoNotReachTheShell) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    {
        std::string error;
        auto session = TerminalSession::open(pty.deviceName(), error);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->enterGameMode());
        ASSERT_EQ(::write(pty.controller(), "ls\r", 3), 3);
        pty.received();  // lets the typed keys arrive
    }
    int queued = -1;
    ASSERT_EQ(ioctl(pty.device(), FIONREAD, &queued), 0);
    EXPECT_EQ(queued, 0) << "an Enter left queued would run what was typed";
}

}  // namespace
}  // namespace tsubahaki::terminal
