#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>


#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";

bool echoAndLinesOff(const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0; }

// The output with the moves a wrapped text makes to the start of a following row taken out:
// CSI n B and a carriage return, line feeds among carriage returns (the terminal's own line
// discipline adds one to each line feed), CSI n E.
std::string withoutMovesToNextRows(const std::string& output) {
    std::string kept;
    for (std::size_t i = 0; i < output.size();) {
        std::size_t end = i;
        if (output.compare(i, 2, "\x1b[") == 0) {
            end = i + 2;
            while (end < output.size() && std::isdigit(static_cast<unsigned char>(output[end]))) ++end;
            if (output.compare(end, 2, "B\r") == 0) end += 2;
            else if (output.compare(end, 1, "E") == 0) end += 1;
            else end = i;
        } else if (output[i] == '\r' || output[i] == '\n') {
            while (end < output.size() && (output[end] == '\r' || output[end] == '\n')) ++end;
            if (output.substr(i, end - i).find('\n') == std::string::npos) end = i;
        }
        if (end > i) {
            i = end;
        } else {
            kept.push_back(output[i++]);
        }
    }
    return kept;
}

// Keys that walk the worker to x 680 and spit three times: the collapse, about a second in.
std::string collapseKeys() { return std::string(96, 'd') + "ttt"; }

TEST(ConsoleE2eTest, APlayerWalksSpitsCollapsesAndLeavesTheTerminalAsFound) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode(echoAndLinesOff)) << "keys are read without echo or Enter";
    EXPECT_NE(game.mode().c_oflag & OPOST, 0u) << "output processing stays on";
    const std::size_t shown = game.output().size();
    game.send("q");  // the greeting
    game.send("z");  // the title
    game.send(collapseKeys());
    game.send("k");  // the ending
    ASSERT_TRUE(game.waitFor("[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…")) << game.output();
    game.send("k");  // the last wait
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_EQ(game.output().find("ddd", shown), std::string::npos) << "no key was echoed";
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    // The cry starts right of the worker at x 730 and wraps at the terminal's right edge: read
    // across the move to the next row, it is whole.
    const std::string unwrapped = withoutMovesToNextRows(game.output());
    EXPECT_NE(unwrapped.find("うわああ！！兄ちゃんもうだめだーーー！！！"), std::string::npos) << "the cry drawn in the picture";
    EXPECT_NE(game.output().find("[工場長]ﾟ３ﾟ)最期につばで塗り替えた台数は 0台だった…。"), std::string::npos);
    EXPECT_NE(game.output().find("しかしランク外だ"), std::string::npos);
    EXPECT_EQ(fileBytes(game.directory() + "/quelp.dat"), std::string(120, '\0'));
}

TEST(ConsoleE2eTest, AFullShiftWithoutKeysEndsNormallyUnpaidAndOutOfRank) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("xy");
    ASSERT_TRUE(game.waitFor("今日は帰らねぇぞ", std::chrono::seconds(120))) << "the normal ending's words";
    EXPECT_EQ(game.output().find("[工場長]"), std::string::npos) << "the manager speaks only after the key";
    game.send("k");
    ASSERT_TRUE(game.waitFor("それを考慮して給料は0円だ"));
    ASSERT_TRUE(game.waitFor("   5|                  |     0"));
    EXPECT_NE(game.output().find("しかしランク外だ"), std::string::npos);
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

TEST(ConsoleE2eTest, CtrlCAtAKeyWaitIsAKeyAndDuringTheShiftEndsTheGame) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode([](const termios& t) { return (t.c_lflag & ISIG) == 0; }))
        << "signal keys are off while a key is awaited";
    game.send("\x03");  // the greeting
    game.send("\x03");  // the title
    ASSERT_TRUE(game.waitForMode([](const termios& t) { return (t.c_lflag & ISIG) != 0; }))
        << "the shift runs with signal keys on";
    game.send("\x03");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
}

enum class Moment { KeyWait, Shift };

class FatalSignalTest : public ::testing::TestWithParam<std::tuple<int, Moment>> {};

TEST_P(FatalSignalTest, RestoresTheTerminalAndDiesOfTheSignal) {
    const auto [sig, moment] = GetParam();
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode(echoAndLinesOff));
    if (moment == Moment::Shift) {
        game.send("ab");  // past the greeting and the title
        ASSERT_TRUE(game.waitForMode([](const termios& t) { return (t.c_lflag & ISIG) != 0; }));
        ASSERT_TRUE(game.waitForAfter(GREETING, "\xe2\x96\x80")) << "the shift is being drawn";
    }
    game.signal(sig);
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    if (moment == Moment::Shift) {
        const std::string& out = game.output();
        const std::size_t shown = out.rfind("\x1b[?25h");
        ASSERT_NE(shown, std::string::npos);
        EXPECT_GT(shown, out.rfind("\x1b[?25l")) << "the cursor hidden for the picture is shown again";
    }
}

// Every signal whose default action ends a process: those sent to ask it to end, those that
// mean at once, and the faults, however they come.
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT,
                                                              SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,
                                                              SIGPWR, SIGXCPU, SIGSYS, SIGTRAP, SIGILL, SIGBUS,
                                                              SIGFPE, SIGSTKFLT),
                                            ::testing::Values(Moment::KeyWait, Moment::Shift)));

// A timer the program inherits (a supervisor's, a shell's `timeout`) may go off at any moment of
// the start-up: while the terminal is asked what it shows, before the greeting, at it. Each time
// the game dies of it with the terminal as it was found.
TEST(ConsoleE2eTest, AnAlarmDuringStartUpLeavesTheTerminalAsFound) {
    for (const int ms : {1, 20, 50, 100, 200, 400}) {
        RunOptions options;
        options.alarmAfter = std::chrono::milliseconds(ms);
        PtyProcess game(options);
        const auto status = game.wait();
        ASSERT_TRUE(status.has_value()) << ms << " ms: " << game.output();
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGALRM) << ms << " ms: " << *status;
        EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << ms << " ms";
    }
}

// A real-time signal, whose number the C library gives at run time, ends the game as SIGTERM does.
TEST(ConsoleE2eTest, ARealTimeSignalRestoresTheTerminalAndEndsTheGame) {
    for (const int sig : {SIGRTMIN, SIGRTMAX}) {
        PtyProcess game({});
        ASSERT_TRUE(game.waitFor(GREETING));
        ASSERT_TRUE(game.waitForMode(echoAndLinesOff));
        game.signal(sig);
        const auto status = game.wait();
        ASSERT_TRUE(status.has_value()) << sig;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << sig << ": " << *status;
        EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << sig;
    }
}

TEST(ConsoleE2eTest, WithoutATerminalEveryKeyWaitEndsAtOnce) {
    const PlainRun run = runWithoutTerminal({});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(run.output.rfind(GREETING + "\n\n", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("給料は0円だ"), std::string::npos) << "a full shift with no keys pays nothing";
}

TEST(ConsoleE2eTest, OptionsAnswerWithoutPlaying) {
    const PlainRun help = runWithoutTerminal({"--help"});
    EXPECT_EQ(WEXITSTATUS(help.status), 0);
    EXPECT_NE(help.output.find("Usage: tsubahaki"), std::string::npos);
    const PlainRun unknown = runWithoutTerminal({"--frobnicate"});
    EXPECT_EQ(WEXITSTATUS(unknown.status), 2);
    EXPECT_EQ(unknown.output, "tsubahaki: unknown option: --frobnicate\nTry 'tsubahaki --help' for more information.\n");
    const PlainRun operand = runWithoutTerminal({"--display", "none", "--", "play"});
    EXPECT_EQ(WEXITSTATUS(operand.status), 2);
    EXPECT_EQ(operand.output.rfind("tsubahaki: unexpected argument: play\nTry 'tsubahaki --help'", 0), 0u)
        << operand.output;
    const PlainRun shortHelp = runWithoutTerminal({"-h"});
    EXPECT_EQ(WEXITSTATUS(shortHelp.status), 0);
    EXPECT_EQ(shortHelp.output.rfind("Usage: tsubahaki", 0), 0u) << shortHelp.output;
}

}  // namespace
}  // namespace tsubahaki::e2e
