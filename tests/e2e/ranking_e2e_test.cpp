#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>
#include <sys/wait.h>


#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";

// One key a tick: right to x 485, where a spit starts inside the cars' band, then a spit in
// every remaining tick of the shift, so cars are repainted and the manager is never hit.
std::string rankedShiftKeys() { return std::string(57, 'd') + std::string(1500 - 57, 't'); }

const std::string PROMPT = "■名前(半角15字以内)：";
const std::string TSUBAHAKI_IN_CP932("\x82\xc2\x82\xce\x93\x66\x82\xab\0", 9);

// The game edits the name itself: no echo and no line input from the terminal, signal keys on.
bool typingMode(const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0 && (t.c_lflag & ISIG) != 0; }

// Plays a shift that ranks first and goes on to the name prompt.
void reachNamePrompt(PtyProcess& game) {
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("x");
    game.send("y");
    game.send(rankedShiftKeys());
    ASSERT_TRUE(game.waitFor("ゲーセン行こ", std::chrono::seconds(120))) << "the normal ending";
    game.send("k");
    ASSERT_TRUE(game.waitFor(PROMPT)) << game.output();
}

TEST(RankingE2eTest, ARankedRunAsksForANameTypedInJapaneseAndKeepsItInCodePage932) {
    PtyProcess game({});
    reachNamePrompt(game);
    EXPECT_NE(game.output().find("あなたは「1位」にランクインしました。"), std::string::npos);
    EXPECT_TRUE(game.waitForMode(typingMode)) << "the name is typed in the game's typing mode";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the game now waits in its read
    game.signal(SIGWINCH);  // a resize while the player types must not end the name entry
    game.send("つば吐き\r");
    ASSERT_TRUE(game.waitFor("|          つば吐き|")) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 9), TSUBAHAKI_IN_CP932) << "つば吐き in code page 932";
}

TEST(RankingE2eTest, ASuspendWhileTheNameIsTypedShowsThePromptAndTheTypedPartAgain) {
    PtyProcess game({});
    reachNamePrompt(game);
    ASSERT_TRUE(game.waitForMode(typingMode));
    game.send("つば");
    ASSERT_TRUE(game.waitFor(PROMPT + "つば")) << "echoed by the game";
    const std::size_t beforeSuspend = game.output().size();
    game.signalGroup(SIGTSTP);
    // A continue sent while the stop is still pending would cancel it: `fg` comes after the stop.
    ASSERT_TRUE(game.waitForAfter(beforeSuspend, "\x1b[?25h")) << "the terminal given back for the suspend";
    game.signalGroup(SIGCONT);
    ASSERT_TRUE(game.waitForAfter(beforeSuspend, PROMPT + "つば")) << game.output().substr(beforeSuspend);
    ASSERT_TRUE(game.waitForMode(typingMode)) << "the typing mode back after the resume";
    const std::string shown = game.output();
    const std::size_t hidden = shown.rfind("\x1b[?25l");
    ASSERT_NE(hidden, std::string::npos) << "the picture hid the cursor";
    EXPECT_GT(shown.rfind("\x1b[?25h"), hidden) << "the cursor shows while the player types";

    game.send("吐き\r");
    const std::string tableLine = "|          つば吐き|";
    ASSERT_TRUE(game.waitFor(tableLine)) << game.output().substr(beforeSuspend);
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    const std::string afterTable = game.output().substr(game.output().find(tableLine));
    EXPECT_EQ(afterTable.find("\x1b[?2026h"), std::string::npos) << "no picture drawn below the table";
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 9), TSUBAHAKI_IN_CP932) << "the whole name, typed before and after the suspend";
}

TEST(RankingE2eTest, ANamePipedOnStandardInputWhileKeysComeFromTheTerminal) {
    RunOptions options;
    options.arguments = {"--display=none"};
    options.stdinText = "abcdefghijklmnopq ab\n";  // 17 bytes refused, then the next word at once
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("x");
    game.send("y");
    game.send(rankedShiftKeys());
    game.send("k");  // the ending, queued behind the shift's keys
    ASSERT_TRUE(game.waitFor("半角15字以内で入力して下さい。", std::chrono::seconds(120))) << game.output();
    ASSERT_TRUE(game.waitFor("|                ab|")) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("ab\0", 3));
}

TEST(RankingE2eTest, ADirectoryNamedLikeTheRankingFileEndsTheGameWithStatusOne) {
    const PlainRun run = runWithoutTerminal({"--display=none"}, "", "quelp.dat");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status << run.output;
    EXPECT_NE(run.output.find("ファイル quelp.dat を読み書き用に開きます．"), std::string::npos);
    EXPECT_NE(run.output.find("ファイルを開けないぞ．"), std::string::npos);
    EXPECT_EQ(run.output.find("順位"), std::string::npos) << "no table";
}

}  // namespace
}  // namespace tsubahaki::e2e
