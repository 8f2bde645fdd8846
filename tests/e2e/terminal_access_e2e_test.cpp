// A player who became themselves with su plays in a terminal that is still root's (mode 0620, as
// login leaves it), which they cannot open by its name.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "pty_process.h"
#include "support/child_process.h"
#include "support/pseudo_terminal.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
const std::string HALF_BLOCK = "\xe2\x96\x80";
const std::string OUT_OF_RANK = "しかしランク外だ";
constexpr Player NOBODY{65534, 65534};
constexpr mode_t LOGIN_TERMINAL_MODE = 0620;  // the owner writes, the tty group may write to it

// Keys that walk the worker to x 680 and spit three times: the collapse, about a second in.
std::string collapseKeys() { return std::string(96, 'd') + "ttt"; }

// Whether the player could open the device by its name for writing: the way the game tries first.
bool playerCanOpen(const std::string& device) {
    const int status = testing::childStatus([&] {
        if (setgroups(0, nullptr) != 0 || setresgid(NOBODY.gid, NOBODY.gid, NOBODY.gid) != 0 ||
            setresuid(NOBODY.uid, NOBODY.uid, NOBODY.uid) != 0)
            _exit(2);
        const int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY);
        _exit(fd >= 0 ? 0 : errno == EACCES ? 1 : 3);
    });
    return !testing::exitedWith(status, 1);
}

class TerminalAccessE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a terminal root's and play in it as nobody";
        // The player's own directory, where the ranking file is kept.
        ASSERT_EQ(::chown(home.c_str(), NOBODY.uid, NOBODY.gid), 0) << std::strerror(errno);
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    RunOptions asPlayer() const {
        RunOptions options;
        options.player = NOBODY;
        options.terminalMode = LOGIN_TERMINAL_MODE;
        options.workingDirectory = home;
        return options;
    }

    const std::string home = makeScratchDirectory();
};

TEST_F(TerminalAccessE2eTest, APlayerInATerminalClosedToThemByNameSeesThePicture) {
    PtyProcess game(asPlayer());
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    ASSERT_FALSE(playerCanOpen(game.terminalName())) << "the terminal is open to the player by its name";
    game.send("q");  // the greeting
    EXPECT_TRUE(game.waitForAfter(GREETING, HALF_BLOCK)) << "the title is drawn";
    EXPECT_EQ(game.output().find("tsubahaki:"), std::string::npos) << game.output();
    game.signal(SIGTERM);
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

// What another terminal shows, gathered until it shows text or the limit passes.
bool waitForText(const testing::PseudoTerminal& terminal, std::string& shown, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        shown += terminal.received();
    }
    return true;
}

// Standard output on a terminal the player can neither open by name nor reach through /dev/tty,
// which is another one: no picture on either, and the player is told so on standard error (their
// own terminal) once, before the game speaks; the keys still come from /dev/tty and the game
// plays to its end.
TEST_F(TerminalAccessE2eTest, APlayerWhoseOutputTerminalCannotBeOpenedIsToldWhyOnceBeforeTheGreeting) {
    testing::PseudoTerminal shown;
    ASSERT_TRUE(shown.opened());
    ASSERT_EQ(fchmod(shown.device(), LOGIN_TERMINAL_MODE), 0);
    ASSERT_FALSE(playerCanOpen(shown.deviceName()));
    RunOptions options = asPlayer();
    options.outputTerminal = shown.deviceName();
    PtyProcess game(options);
    std::string output;
    ASSERT_TRUE(waitForText(shown, output, GREETING)) << output;
    const std::string notice = "tsubahaki: no picture: cannot open the terminal " + std::string(shown.deviceName()) +
                               " for writing (" + std::strerror(EACCES) + ")\r\n";
    // The game waits at the greeting: what it wrote before is all there is by now.
    EXPECT_NE(game.output().find(notice), std::string::npos) << "said before the greeting: " << game.output();
    game.send("qz" + collapseKeys() + "k");  // the greeting, the title, the shift, the ending
    ASSERT_TRUE(waitForText(shown, output, OUT_OF_RANK)) << output;
    game.send("k");  // the last wait
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    output += shown.received();
    EXPECT_EQ(occurrences(game.output(), notice), 1u) << game.output();
    EXPECT_EQ(occurrences(game.output(), "tsubahaki:"), 1u) << game.output();
    EXPECT_EQ(output.find("tsubahaki:"), std::string::npos) << "nothing of it on standard output: " << output;
    EXPECT_EQ(output.find(HALF_BLOCK), std::string::npos) << "no picture on standard output's terminal";
    EXPECT_EQ(game.output().find(HALF_BLOCK), std::string::npos) << "nor on the other one";
}

}  // namespace
}  // namespace tsubahaki::e2e
