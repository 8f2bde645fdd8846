#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <thread>

#include "display/apng_reader.h"
#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
const std::string HALF_BLOCK = "\xe2\x96\x80";

bool signalKeysOn(const termios& t) { return (t.c_lflag & ISIG) != 0; }

// Keys that walk the worker to x 680 and spit three times: the collapse, about a second in.
std::string collapseKeys() { return std::string(96, 'd') + "ttt"; }

TEST(TerminalLimitsE2eTest, AGameInTheLargestWindowATerminalCanHavePlaysAndEndsNormally) {
    RunOptions options;
    options.columns = 65535;
    options.rows = 65535;
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("q");  // the greeting
    ASSERT_TRUE(game.waitForAfter(GREETING, HALF_BLOCK)) << "the title is drawn";
    game.send("z");  // the title
    game.send(collapseKeys());
    game.send("k");  // the ending
    const std::string managersLine = "[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…";
    ASSERT_TRUE(game.waitFor(managersLine, std::chrono::seconds(60)));
    ASSERT_TRUE(game.waitFor("しかしランク外だ"));
    game.send("k");  // the last wait
    const auto status = game.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    // No row of the picture is wider than one cell per pixel of its region (840): no line
    // reserved for it and no move within it goes past that.
    EXPECT_EQ(game.output().find("\x1b[841"), std::string::npos);
}

class StuckTerminalTest : public ::testing::TestWithParam<int> {};

// The terminal stops reading while the shift is drawn: its queue fills, and whatever the game
// writes there would wait for good. A signal still ends the game at once with the terminal's
// mode put back.
TEST_P(StuckTerminalTest, ASignalEndsTheGameWithTheModeRestoredThoughTheTerminalReadsNothing) {
    const int sig = GetParam();
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("ab");
    ASSERT_TRUE(game.waitForMode(signalKeysOn)) << "the shift runs";
    ASSERT_TRUE(game.waitForAfter(GREETING, HALF_BLOCK)) << "the shift is being drawn";
    // Frames pile up unread: far more than a terminal's queue holds.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    game.signal(sig);
    // A bound that only a hung restore exceeds.
    const auto status = game.waitWithoutReading(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "the game is stuck writing to a terminal that reads nothing";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StuckTerminalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// Every resize wakes the title's key wait and redraws the picture at the new size; the
// animation still holds the title for one wait's two seconds.
TEST(TerminalLimitsE2eTest, ResizesDuringAKeyWaitRedrawTheTerminalAndHoldTheAnimationOnce) {
    const std::string scratch = makeScratchDirectory();
    const std::string animation = scratch + "/run.png";
    RunOptions options;
    options.arguments = {"--animation", animation};
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("q");  // the greeting
    ASSERT_TRUE(game.waitForAfter(GREETING, HALF_BLOCK)) << "the title is drawn";
    for (int resize = 0; resize < 20; ++resize) {
        const std::size_t before = game.output().size();
        game.resize(resize % 2 == 0 ? 90 : 100, 40);
        // The old picture's rows cleared, and the picture drawn again at the new size.
        ASSERT_TRUE(game.waitForAfter(before, "A\x1b[J"))
            << "resize " << resize << " redraws the picture: "
            << ::testing::PrintToString(game.output().substr(before, 400));
    }
    game.send("z");  // the title
    game.send(collapseKeys());
    game.send("k");  // the ending
    ASSERT_TRUE(game.waitFor("しかしランク外だ"));
    game.send("k");  // the last wait
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const std::string bytes = fileBytes(animation);
    const testing::Apng apng =
        testing::readApng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(apng.error, "");
    ASSERT_FALSE(apng.frames.empty());
    EXPECT_EQ(apng.frames.front().delayMs, 2000) << "the title, held once";
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace tsubahaki::e2e
