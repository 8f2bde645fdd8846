#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
const std::string HALF_BLOCK = "\xe2\x96\x80";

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
    ASSERT_TRUE(game.waitFor("[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…", std::chrono::seconds(60)));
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

}  // namespace
}  // namespace tsubahaki::e2e
