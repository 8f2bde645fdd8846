#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";

bool echoAndLinesOff(const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0; }

TEST(ConsoleE2eTest, GreetsWaitsForTwoKeysWithoutEchoAndLeavesTheTerminalAsFound) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode(echoAndLinesOff)) << "keys are read without echo or Enter";
    EXPECT_NE(game.mode().c_oflag & OPOST, 0u) << "output processing stays on";
    const std::size_t shown = game.output().size();
    game.send("q");
    game.send("z");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_EQ(game.output().find('q', shown), std::string::npos) << "the key was not echoed";
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

TEST(ConsoleE2eTest, CtrlCAtAKeyWaitIsAKey) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode([](const termios& t) { return (t.c_lflag & ISIG) == 0; }))
        << "signal keys are off while a key is awaited";
    game.send("\x03");
    game.send("\x03");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

class FatalSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(FatalSignalTest, RestoresTheTerminalAndDiesOfTheSignal) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode(echoAndLinesOff));
    game.signal(GetParam());
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam()) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT));

TEST(ConsoleE2eTest, WithoutATerminalItGreetsAndEndsAtOnce) {
    const PlainRun run = runWithoutTerminal({});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(run.output, GREETING + "\n\n");
}

TEST(ConsoleE2eTest, OptionsAnswerWithoutPlaying) {
    const PlainRun help = runWithoutTerminal({"--help"});
    EXPECT_EQ(WEXITSTATUS(help.status), 0);
    EXPECT_NE(help.output.find("Usage: tsubahaki"), std::string::npos);
    const PlainRun unknown = runWithoutTerminal({"--frobnicate"});
    EXPECT_EQ(WEXITSTATUS(unknown.status), 2);
    EXPECT_NE(unknown.output.find("Usage: tsubahaki"), std::string::npos);
    EXPECT_EQ(unknown.output.find(GREETING), std::string::npos);
}

}  // namespace
}  // namespace tsubahaki::e2e
