#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string GREETING = "なにかキーを押してね";
const std::string COLLAPSE_LINE = "[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…";
const std::string COUNT_LINE = "[工場長]ﾟ３ﾟ)最期につばで塗り替えた台数は";
// Well short of the 20 seconds after which a replay that stopped growing ends its watcher: a
// watcher ending within this ended with the run, not by giving up on it.
const milliseconds SHORTLY = seconds(5);

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The line that starts with start in a terminal's output, without its line end.
std::string lineOf(std::string output, const std::string& start) {
    std::erase(output, '\r');
    const std::size_t from = output.find(start);
    if (from == std::string::npos) return {};
    return output.substr(from, output.find('\n', from) - from);
}

RunOptions run(std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return options;
}

struct FollowE2eTest : ::testing::Test {
    ~FollowE2eTest() override { std::filesystem::remove_all(scratch); }
    const std::string scratch = makeScratchDirectory();
    const std::string replay = scratch + "/run.rep";
};

// Two terminals: one plays and records, the other follows the recording from its start. The
// watcher waits at the greeting for the player's key, reaches the collapse while the player is
// still at his last key wait, and ends with the player's last picture once the player is done.
TEST_F(FollowE2eTest, AWatcherSeesTheRunAsItIsPlayedAndEndsWithThePlayersLastPicture) {
    PtyProcess player(run({"--record", replay, "--snapshot", scratch + "/player.png"}));
    ASSERT_TRUE(player.waitFor(GREETING));
    PtyProcess watcher(run({"--replay", replay, "--follow", "--snapshot", scratch + "/watcher.png"}));
    ASSERT_TRUE(watcher.waitFor(GREETING)) << watcher.output();
    EXPECT_FALSE(watcher.wait(milliseconds(500))) << "at the end of what is written it waits for more";
    // Walk to x 680 and spit three times: the collapse, about a second into the shift.
    player.send("qz" + std::string(96, 'd') + "ttt");
    player.send("k");  // the ending
    ASSERT_TRUE(player.waitFor(COLLAPSE_LINE)) << player.output();
    ASSERT_TRUE(player.waitFor("   5|"));
    ASSERT_TRUE(watcher.waitFor(COLLAPSE_LINE)) << "the watcher is there while the player still plays";
    player.send("k");
    const auto played = player.wait();
    ASSERT_TRUE(played && exitedWith(*played, 0)) << player.output();
    const auto watched = watcher.wait(SHORTLY);
    ASSERT_TRUE(watched) << "the watcher ends with the run";
    EXPECT_TRUE(exitedWith(*watched, 0)) << watcher.output();
    EXPECT_TRUE(sameMode(watcher.mode(), watcher.initialMode()));
    EXPECT_EQ(lineOf(watcher.output(), COUNT_LINE), lineOf(player.output(), COUNT_LINE));
    EXPECT_NE(lineOf(player.output(), COUNT_LINE), "");
    const std::string playerPicture = fileBytes(scratch + "/player.png");
    EXPECT_FALSE(playerPicture.empty());
    EXPECT_TRUE(fileBytes(scratch + "/watcher.png") == playerPicture) << "the same last picture";
    EXPECT_EQ(watcher.output().find("ファイル quelp.dat"), std::string::npos) << "a watcher leaves the ranking alone";
}

// A player stopped in the middle of the shift closes his recording: the watcher ends at once
// with what was played, rather than waiting for a file that will not grow again.
TEST_F(FollowE2eTest, AWatcherEndsSoonAfterThePlayerIsStopped) {
    PtyProcess player(run({"--record", replay}));
    ASSERT_TRUE(player.waitFor(GREETING));
    PtyProcess watcher(run({"--replay", replay, "--follow"}));
    ASSERT_TRUE(watcher.waitFor(GREETING));
    player.send("qz" + std::string(20, 'd'));
    EXPECT_FALSE(player.wait(milliseconds(600))) << "in the shift";
    player.signal(SIGTERM);
    const auto played = player.wait();
    ASSERT_TRUE(played && WIFSIGNALED(*played) && WTERMSIG(*played) == SIGTERM) << player.output();
    const auto watched = watcher.wait(SHORTLY);
    ASSERT_TRUE(watched) << "the watcher ends with the run";
    EXPECT_TRUE(exitedWith(*watched, 0)) << watcher.output();
    EXPECT_EQ(watcher.output().find("[工場長]"), std::string::npos) << "it ends inside the shift";
    EXPECT_TRUE(sameMode(watcher.mode(), watcher.initialMode()));
}

TEST_F(FollowE2eTest, CtrlCEndsAWatcherWaitingForThePlayerAndLeavesTheTerminalAsFound) {
    PtyProcess player(run({"--record", replay}));
    ASSERT_TRUE(player.waitFor(GREETING));
    PtyProcess watcher(run({"--replay", replay, "--follow"}));
    ASSERT_TRUE(watcher.waitFor(GREETING));
    ASSERT_TRUE(watcher.waitForMode([](const termios& t) { return (t.c_lflag & ISIG) != 0; }));
    watcher.send("\x03");
    const auto status = watcher.wait(SHORTLY);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    EXPECT_TRUE(sameMode(watcher.mode(), watcher.initialMode()));
    player.send("q");
    EXPECT_FALSE(player.wait(milliseconds(200))) << "the player plays on";
}

// A watcher waiting for the player's key looks at the file again and again: its finished picture
// is not sent again each time, only when its window changes size.
TEST_F(FollowE2eTest, AWatcherWaitingForAKeyRedrawsOnlyWhenItsWindowChanges) {
    const std::string lastLine = "病弱な妹のため";  // of the monologue's last line
    PtyProcess player(run({"--record", replay}));
    ASSERT_TRUE(player.waitFor(GREETING));
    PtyProcess watcher(run({"--replay", replay, "--follow", "--display=cells"}));
    ASSERT_TRUE(watcher.waitFor(GREETING));
    player.send("q");  // the title scene and its key wait
    ASSERT_TRUE(watcher.waitFor(lastLine)) << watcher.output();
    EXPECT_FALSE(watcher.waitForAfter(watcher.output().size(), "\x1b", milliseconds(600)))
        << "nothing sent while the picture stands";
    const std::size_t before = watcher.output().size();
    watcher.resize(80, 24);
    EXPECT_TRUE(watcher.waitForAfter(before, lastLine, SHORTLY)) << "drawn again at the new size";
    player.signal(SIGTERM);
    EXPECT_TRUE(watcher.wait(SHORTLY));
}

TEST_F(FollowE2eTest, FollowWithoutAReplayIsAWrongOption) {
    const PlainRun run = runWithoutTerminal({"--follow"});
    EXPECT_TRUE(exitedWith(run.status, 2)) << run.output;
    EXPECT_EQ(run.output, "tsubahaki: --follow only follows a --replay\nTry 'tsubahaki --help' for more information.\n");
}

}  // namespace
}  // namespace tsubahaki::e2e
