#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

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

// What the kernel tells of a process: whether it sleeps, and how many reads it made so far.
struct ProcessLook {
    char state = '?';
    long long reads = 0;
};

std::optional<ProcessLook> lookAt(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat"), io(proc + "/io");
    std::string statLine, field;
    if (!std::getline(stat, statLine) || statLine.rfind(')') == std::string::npos) return std::nullopt;
    ProcessLook look;
    look.state = statLine[statLine.rfind(')') + 2];
    while (io >> field) {
        if (field == "syscr:" && io >> look.reads) return look;
    }
    return std::nullopt;
}

// A watcher played at --speed 0 sleeps nowhere but where it looks at the file again and again for
// answers still to come, reading it each time: asleep at three looks in a row, with reads between
// each, it waits there.
bool waitsForTheFile(const PtyProcess& watcher) {
    std::optional<ProcessLook> before;
    int inARow = 0;
    for (auto end = std::chrono::steady_clock::now() + SHORTLY; std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(milliseconds(50));
        const std::optional<ProcessLook> now = lookAt(watcher.pid());
        if (!now) return false;
        inARow = now->state == 'S' && before && now->reads > before->reads ? inARow + 1 : 0;
        if (inARow == 3) return true;
        before = now;
    }
    return false;
}

// Whether a process holds the file's exclusive lock, as a recorder does while it is there: a
// shared one is then refused.
bool heldByARecorder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Waits until the process is stopped, as a suspend leaves it.
bool stopped(pid_t pid) {
    for (auto end = std::chrono::steady_clock::now() + SHORTLY; std::chrono::steady_clock::now() < end;) {
        const std::optional<ProcessLook> look = lookAt(pid);
        if (look && look->state == 'T') return true;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

// A replay of the greeting's key, the title's and `ticks` ticks of the shift without a key.
std::string replayOfIdleTicks(int ticks, bool followable) {
    std::string replay = std::string("TSUBAREP") + (followable ? '\x02' : '\x01') + '\x05' + "0.1.0" +
                         std::string("\x2a\0\0\0", 4) + "\x81q\x81z";
    for (; ticks > 128; ticks -= 128) replay += '\x7f';
    if (ticks > 0) replay += static_cast<char>(ticks - 1);
    return replay;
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

// A player suspended (Ctrl+Z, SIGSTOP) writes nothing while stopped, yet still holds his recording, as
// he does at any wait: that is what keeps his watcher waiting past the limit after which a file
// nobody holds is given up. Brought back, he plays on and his watcher with him, to the same end;
// once he is gone, however he ends, nobody holds the file.
TEST_F(FollowE2eTest, ASuspendedPlayerStillHoldsHisRecordingAndIsFollowedOnWhenHeComesBack) {
    PtyProcess player(run({"--record", replay}));
    ASSERT_TRUE(player.waitFor(GREETING));
    PtyProcess watcher(run({"--replay", replay, "--follow"}));
    ASSERT_TRUE(watcher.waitFor(GREETING));
    EXPECT_TRUE(heldByARecorder(replay)) << "held while the player waits at the greeting";
    player.send("qz" + std::string(20, 'd'));
    // SIGSTOP, as Ctrl+Z ends in: a session leader's own SIGTSTP would be discarded by the kernel.
    player.signal(SIGSTOP);
    ASSERT_TRUE(stopped(player.pid())) << player.output();
    EXPECT_TRUE(heldByARecorder(replay)) << "held while the player is stopped";
    EXPECT_FALSE(watcher.wait(milliseconds(500))) << "the watcher waits for him";
    player.signal(SIGCONT);
    player.send(std::string(76, 'd') + "ttt");
    player.send("k");
    ASSERT_TRUE(player.waitFor(COLLAPSE_LINE)) << player.output();
    ASSERT_TRUE(player.waitFor("   5|"));
    ASSERT_TRUE(watcher.waitFor(COLLAPSE_LINE)) << watcher.output();
    player.send("k");
    const auto played = player.wait();
    ASSERT_TRUE(played && exitedWith(*played, 0)) << player.output();
    const auto watched = watcher.wait(SHORTLY);
    ASSERT_TRUE(watched) << "the watcher ends with the run";
    EXPECT_TRUE(exitedWith(*watched, 0)) << watcher.output();
    EXPECT_EQ(lineOf(watcher.output(), COUNT_LINE), lineOf(player.output(), COUNT_LINE));
    EXPECT_FALSE(heldByARecorder(replay)) << "given up when the program ended";

    const std::string killedReplay = scratch + "/killed.rep";
    PtyProcess killed(run({"--record", killedReplay}));
    ASSERT_TRUE(killed.waitFor(GREETING));
    EXPECT_TRUE(heldByARecorder(killedReplay));
    killed.signal(SIGKILL);
    ASSERT_TRUE(killed.wait());
    EXPECT_FALSE(heldByARecorder(killedReplay)) << "given up by a recorder killed outright";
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

// The watcher waits for the next tick's keys inside that tick, its road and cars drawn again but
// not its worker, spit and manager: stopped there, it keeps the last whole picture it showed,
// which is the one a replay of those ticks that simply ran out ends on.
TEST_F(FollowE2eTest, AWatcherStoppedInsideATickKeepsTheLastPictureItShowed) {
    const int ticks = 160;
    std::ofstream(replay, std::ios::binary) << replayOfIdleTicks(ticks, true);
    const std::string shorter = scratch + "/shorter.rep";
    std::ofstream(shorter, std::ios::binary) << replayOfIdleTicks(ticks - 1, false);
    const PlainRun ranOut =
        runWithoutTerminal({"--replay", shorter, "--speed", "0", "--display=none", "--snapshot", scratch + "/ran-out.png"});
    ASSERT_TRUE(exitedWith(ranOut.status, 0)) << ranOut.output;

    PtyProcess watcher(run({"--replay", replay, "--follow", "--speed", "0", "--display=none", "--snapshot",
                            scratch + "/watcher.png"}));
    ASSERT_TRUE(waitsForTheFile(watcher)) << watcher.output();
    watcher.signal(SIGTERM);
    const auto status = watcher.wait(SHORTLY);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << watcher.output();
    const std::string picture = fileBytes(scratch + "/ran-out.png");
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(fileBytes(scratch + "/watcher.png") == picture) << "the picture of tick " << ticks;
}

TEST_F(FollowE2eTest, FollowWithoutAReplayIsAWrongOption) {
    const PlainRun run = runWithoutTerminal({"--follow"});
    EXPECT_TRUE(exitedWith(run.status, 2)) << run.output;
    EXPECT_EQ(run.output, "tsubahaki: --follow only follows a --replay\nTry 'tsubahaki --help' for more information.\n");
}

}  // namespace
}  // namespace tsubahaki::e2e
