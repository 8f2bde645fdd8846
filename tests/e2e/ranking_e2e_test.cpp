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

TEST(RankingE2eTest, ARankedRunAsksForANameTypedInJapaneseAndKeepsItInCodePage932) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("x");
    game.send("y");
    game.send(rankedShiftKeys());
    ASSERT_TRUE(game.waitFor("ゲーセン行こ", std::chrono::seconds(120))) << "the normal ending";
    game.send("k");
    ASSERT_TRUE(game.waitFor("■名前(半角15字以内)：")) << game.output();
    EXPECT_NE(game.output().find("あなたは「1位」にランクインしました。"), std::string::npos);
    EXPECT_TRUE(game.waitForMode([](const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON); }))
        << "the name is typed in the terminal's own line mode";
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
    EXPECT_EQ(bytes.substr(0, 9), std::string("\x82\xc2\x82\xce\x93\x66\x82\xab\0", 9)) << "つば吐き in code page 932";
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
