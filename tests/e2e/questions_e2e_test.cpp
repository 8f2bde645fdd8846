#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
// Part of the title's first line, drawn into the picture as soon as the greeting has its key.
const std::string TITLE = "変色させるバイトか";

const std::string KITTY_QUERY = "\x1b_Gi=31,";
const std::string CELL_SIZE_QUESTION = "\x1b[16t";
const std::string CURSOR_QUESTION = "\x1b[6n";
const std::string TERMINAL_VERSION_QUESTION = "\x1b[>0q";
const std::string DEVICE_ATTRIBUTES_QUESTION = "\x1b[c";

bool keyWait(const termios& t) { return (t.c_lflag & ISIG) == 0; }
bool shiftRunning(const termios& t) { return (t.c_lflag & ISIG) != 0; }

// The pseudo-terminal answers nothing, so the game stops asking after its time limit and greets
// the player. Then every answer a terminal could give comes, long after: they must not play the
// game, and the greeting and the title still wait for the player's own keys.
TEST(QuestionsE2eTest, AnswersComingLongAfterTheQuestionsAreNoKeys) {
    PtyProcess game({});
    ASSERT_TRUE(game.waitFor(KITTY_QUERY)) << "auto asks the terminal about images";
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(game.waitFor(GREETING));
    ASSERT_TRUE(game.waitForMode(keyWait));
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(300));
    game.send("\x1b_Gi=31;OK\x1b\\");
    game.send("\x1b[6;20;10t\x1b[1;3R\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;4c");
    EXPECT_FALSE(game.waitFor(TITLE, std::chrono::milliseconds(1500))) << "the late answers started the title";
    game.send("x");
    ASSERT_TRUE(game.waitFor(TITLE)) << "the player's key ends the greeting";
    ASSERT_TRUE(game.waitForMode(keyWait)) << "the title waits for its key";
    game.send("y");
    EXPECT_TRUE(game.waitForMode(shiftRunning)) << "and the shift starts with it";
}

struct QuestionsCase {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<std::string> asked;
    std::vector<std::string> notAsked;
};

void PrintTo(const QuestionsCase& c, std::ostream* out) { *out << c.name; }

// The environment with each NAME=value of changes in place of the variable of that name.
std::vector<std::string> changed(std::vector<std::string> environment, const std::vector<std::string>& changes) {
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(environment, [&](const std::string& variable) { return variable.starts_with(name); });
        environment.push_back(change);
    }
    return environment;
}

class AskedQuestionsTest : public ::testing::TestWithParam<QuestionsCase> {};

// What the game writes before its greeting, for each choice and where it runs.
TEST_P(AskedQuestionsTest, OnlyQuestionsThatHelpAreAskedAndTheirTracesAreErased) {
    const QuestionsCase& c = GetParam();
    RunOptions options;
    options.arguments = c.arguments;
    options.environment = changed(options.environment, c.environment);
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    const std::string beforeGreeting = game.output().substr(0, game.output().find(GREETING));
    for (const std::string& question : c.asked) {
        EXPECT_NE(beforeGreeting.find(question), std::string::npos) << "asks " << question.substr(1);
    }
    for (const std::string& question : c.notAsked) {
        EXPECT_EQ(beforeGreeting.find(question), std::string::npos) << "does not ask " << question.substr(1);
    }
    const bool printsSomething = beforeGreeting.find(KITTY_QUERY) != std::string::npos ||
                                 beforeGreeting.find(CURSOR_QUESTION) != std::string::npos;
    if (printsSomething) {
        EXPECT_NE(beforeGreeting.find("\r\x1b[K", beforeGreeting.find(DEVICE_ATTRIBUTES_QUESTION)), std::string::npos)
            << "the line is cleared after the questions";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChoicesAndPlaces, AskedQuestionsTest,
    ::testing::Values(
        QuestionsCase{"auto",
                      {},
                      {},
                      {KITTY_QUERY, CELL_SIZE_QUESTION, CURSOR_QUESTION, TERMINAL_VERSION_QUESTION,
                       DEVICE_ATTRIBUTES_QUESTION},
                      {}},
        QuestionsCase{"auto_in_tmux",
                      {},
                      {"TMUX=/tmp/tmux-1000/default,4242,0"},
                      {CURSOR_QUESTION, TERMINAL_VERSION_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {KITTY_QUERY, CELL_SIZE_QUESTION}},
        QuestionsCase{"auto_in_screen",
                      {},
                      {"TERM=screen-256color"},
                      {CURSOR_QUESTION, TERMINAL_VERSION_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {KITTY_QUERY, CELL_SIZE_QUESTION}},
        QuestionsCase{"auto_given_a_pattern",
                      {"--cells=quadrant"},
                      {},
                      {KITTY_QUERY, CELL_SIZE_QUESTION, CURSOR_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {TERMINAL_VERSION_QUESTION}},
        QuestionsCase{"cells",
                      {"--display=cells"},
                      {},
                      {CURSOR_QUESTION, TERMINAL_VERSION_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {KITTY_QUERY, CELL_SIZE_QUESTION}},
        QuestionsCase{"cells_given_a_pattern",
                      {"--display=cells", "--cells", "sextant"},
                      {},
                      {CURSOR_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {KITTY_QUERY, CELL_SIZE_QUESTION, TERMINAL_VERSION_QUESTION}},
        QuestionsCase{"sixel",
                      {"--display=sixel"},
                      {},
                      {CELL_SIZE_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {KITTY_QUERY, CURSOR_QUESTION, TERMINAL_VERSION_QUESTION}},
        QuestionsCase{"kitty",
                      {"--display=kitty", "--cells=half"},
                      {},
                      {CELL_SIZE_QUESTION, DEVICE_ATTRIBUTES_QUESTION},
                      {KITTY_QUERY, CURSOR_QUESTION, TERMINAL_VERSION_QUESTION}},
        QuestionsCase{"none",
                      {"--display=none"},
                      {},
                      {},
                      {KITTY_QUERY, CELL_SIZE_QUESTION, CURSOR_QUESTION, TERMINAL_VERSION_QUESTION,
                       DEVICE_ATTRIBUTES_QUESTION, "\r\x1b[K"}}),
    [](const ::testing::TestParamInfo<QuestionsCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tsubahaki::e2e
