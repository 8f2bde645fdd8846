#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
const std::string HALF_BLOCK = "\xe2\x96\x80";
const std::string BEGIN_SYNC = "\x1b[?2026h";
const std::string END_SYNC = "\x1b[?2026l";

bool signalKeysOn(const termios& t) { return (t.c_lflag & ISIG) != 0; }

// Past the greeting and the title, into a shift being drawn.
void startShift(PtyProcess& game) {
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("ab");
    ASSERT_TRUE(game.waitForMode(signalKeysOn));
    ASSERT_TRUE(game.waitForAfter(GREETING, HALF_BLOCK)) << "the shift is being drawn";
}

// Every synchronized-update bracket opened is closed before the next one opens: no frame was
// cut off and followed by another. The start-up question about the mode ("?2026$p") is no bracket.
bool everyFrameWhole(const std::string& out) {
    bool open = false;
    for (std::size_t at = out.find("\x1b[?2026"); at != std::string::npos; at = out.find("\x1b[?2026", at + 1)) {
        const bool opens = out.compare(at, BEGIN_SYNC.size(), BEGIN_SYNC) == 0;
        if (!opens && out.compare(at, END_SYNC.size(), END_SYNC) != 0) continue;
        if (opens == open) return false;
        open = opens;
    }
    return !open;
}

TEST(PaceE2eTest, CtrlCWhileTheTerminalReadsNothingLeavesItClean) {
    PtyProcess game({});
    startShift(game);
    // The terminal stops reading: its buffer fills up in the middle of some frame.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    game.send("\x03");
    const auto status = game.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    // The display's own undo resets the colours too: frames leave theirs in force.
    const std::string restore = "\x18\x1b\\" + END_SYNC + "\x1b[0m\x1b[?25h\x1b[0m";
    const std::string& out = game.output();
    ASSERT_GE(out.size(), restore.size());
    EXPECT_EQ(out.substr(out.size() - restore.size()), restore)
        << "CAN and ST end any cut sequence or image, then the bracket is closed, colours reset, the cursor shown";
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

TEST(PaceE2eTest, AShiftOnATerminalReading32KBPerSecondKeepsThePaceWithWholeFrames) {
    RunOptions options;
    options.columns = 175;
    options.rows = 63;
    options.answers = synchronizingTerminalAnswers();
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    game.limitReadRate(32 * 1024);
    game.send("xy");
    // The shift itself lasts 15 s. Writing every frame in full at this rate would take minutes
    // (about 5 MB of frames), far past this bound.
    ASSERT_TRUE(game.waitFor("今日は帰らねぇぞ", std::chrono::seconds(75))) << "the normal ending's words";
    game.send("k");
    ASSERT_TRUE(game.waitFor("それを考慮して給料は0円だ"));
    game.send("k");
    const auto status = game.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_NE(game.output().find(BEGIN_SYNC), std::string::npos) << "the terminal said it has the bracket";
    EXPECT_TRUE(everyFrameWhole(game.output()));
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

TEST(PaceE2eTest, KeysStillQueuedWhenTheGameEndsNeverReachTheShell) {
    RunOptions options;
    options.keepTerminalOpen = true;
    PtyProcess game(options);
    startShift(game);
    // Stopped, the game reads nothing: the keys stay queued in the terminal when it ends.
    game.signal(SIGSTOP);
    game.send("echo LEAKED\n");
    game.signal(SIGTERM);
    game.signal(SIGCONT);
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    EXPECT_EQ(game.queuedInput(), "");
}

}  // namespace
}  // namespace tsubahaki::e2e
