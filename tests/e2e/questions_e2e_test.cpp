#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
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
const std::string SIXEL_GEOMETRY_QUESTION = "\x1b[?2;1S";
const std::string MODE_QUESTION = "\x1b[?2026$p";
const std::string BEGIN_SYNC = "\x1b[?2026h";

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

// The answers come late and in pieces, as over a slow link: each cut in two, the pieces a while
// apart, and one trickled a byte at a time. The gaps stay well inside the second an answer's
// start waits for its rest; a string control waits for its end however long it takes.
TEST(QuestionsE2eTest, LateAnswersInPiecesAreNoKeys) {
    using std::chrono::milliseconds;
    const std::vector<std::pair<std::string, std::string>> pieces = {
        {"\x1b", "_Gi=31;OK\x1b\\"},
        {"\x1b_Gi=31", ";OK\x1b\\"},
        {"\x1b", "[6;20;10t"},
        {"\x1b[1", ";3R"},
        {"\x1bP>|tmux", " 3.3a\x1b\\"},
        {"\x1b[?62;", "4c"},
    };
    const std::string trickled = ">|XTerm(xyttttdddd)\x1b\\";
    for (const int gapMs : {40, 250, 500}) {
        SCOPED_TRACE(std::to_string(gapMs) + " ms between the pieces");
        PtyProcess game({});
        ASSERT_TRUE(game.waitFor(KITTY_QUERY));
        ASSERT_TRUE(game.waitFor(GREETING));
        ASSERT_TRUE(game.waitForMode(keyWait));
        for (const auto& [first, rest] : pieces) {
            game.send(first);
            std::this_thread::sleep_for(milliseconds(gapMs));
            game.send(rest);
        }
        game.send("\x1bP");
        for (const char byte : trickled) {
            std::this_thread::sleep_for(milliseconds(2));
            game.send(std::string(1, byte));
        }
        EXPECT_FALSE(game.waitFor(TITLE, milliseconds(1500))) << "the answers' pieces dismissed the greeting";
        game.send("x");
        ASSERT_TRUE(game.waitFor(TITLE)) << "the player's key ends the greeting";
        ASSERT_TRUE(game.waitForMode(keyWait)) << "the title waits for its key";
        EXPECT_FALSE(game.waitForMode(shiftRunning, milliseconds(500))) << "the run started by itself";
        game.send("y");
        EXPECT_TRUE(game.waitForMode(shiftRunning)) << "and the shift starts with the player's key";
    }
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
                       DEVICE_ATTRIBUTES_QUESTION, "\r\x1b[K"}},
        QuestionsCase{"answering_nothing_asks_nothing_after_the_fence",
                      {},
                      {},
                      {DEVICE_ATTRIBUTES_QUESTION},
                      {SIXEL_GEOMETRY_QUESTION, MODE_QUESTION}}),
    [](const ::testing::TestParamInfo<QuestionsCase>& param) { return param.param.name; });

// A terminal the game meets, as the pseudo-terminal plays it: what it answers to each question.
struct AnsweringCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string term;
    std::vector<std::pair<std::string, std::string>> answers;
    std::vector<std::string> askedAfterTheFence;  // the second round, asked once the device attributes are in
    std::vector<std::string> neverAsked;
    std::string drawn;  // what shows that a frame of the title was drawn
    bool bracketed;     // whether frames go inside the synchronized-update bracket
};

void PrintTo(const AnsweringCase& c, std::ostream* out) { *out << c.name; }

const std::string VERSION_ANSWER_START = "\x1bP>|";
const std::string SIXEL_IMAGE = "\x1bP0;1;0q";
const std::string KITTY_IMAGE = "\x1b_Ga=T";

std::pair<std::string, std::string> version(const std::string& name) {
    return {TERMINAL_VERSION_QUESTION, VERSION_ANSWER_START + name + "\x1b\\"};
}

const std::pair<std::string, std::string> CELL_SIZE = {CELL_SIZE_QUESTION, "\x1b[6;20;10t"};
const std::pair<std::string, std::string> NARROW = {CURSOR_QUESTION, "\x1b[12;2R"};

class AnsweringTerminalTest : public ::testing::TestWithParam<AnsweringCase> {};

// The questions a terminal understands only where its device attributes say so are asked after
// those are in, and the frames use the bracket only where its mode report says it has it.
TEST_P(AnsweringTerminalTest, IsAskedOnlyWhatItCanAnswerAndGetsTheBracketOnlyWhereItHasIt) {
    const AnsweringCase& c = GetParam();
    RunOptions options;
    options.arguments = c.arguments;
    options.environment = changed(options.environment, {"TERM=" + c.term});
    options.answers = c.answers;
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    const std::string beforeGreeting = game.output().substr(0, game.output().find(GREETING));
    const std::size_t fence = beforeGreeting.find(DEVICE_ATTRIBUTES_QUESTION);
    ASSERT_NE(fence, std::string::npos);
    for (const std::string& question : c.askedAfterTheFence) {
        EXPECT_NE(beforeGreeting.find(question, fence), std::string::npos) << "asks " << question.substr(1);
        EXPECT_GT(beforeGreeting.find(question), fence) << question.substr(1) << " waits for the device attributes";
    }
    if (!c.askedAfterTheFence.empty()) {
        EXPECT_NE(beforeGreeting.find(DEVICE_ATTRIBUTES_QUESTION, fence + 1), std::string::npos)
            << "the second round is fenced again";
    }
    for (const std::string& question : c.neverAsked) {
        EXPECT_EQ(game.output().find(question), std::string::npos) << "never asks " << question.substr(1);
    }
    const std::size_t greeting = game.output().find(GREETING);
    game.send("x");
    ASSERT_TRUE(game.waitForAfter(greeting, c.drawn)) << "the title is drawn";
    ASSERT_TRUE(game.waitForMode(keyWait)) << "the title waits for its key";
    EXPECT_EQ(game.output().find(BEGIN_SYNC, greeting) != std::string::npos, c.bracketed);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, AnsweringTerminalTest,
    ::testing::Values(
        // st 0.9: a VT102, no sixels, no XTVERSION. Its SU would scroll the geometry question's two
        // lines away for good.
        AnsweringCase{"st", {}, "st-256color", {{DEVICE_ATTRIBUTES_QUESTION, "\x1b[?6c"}, NARROW}, {},
                      {SIXEL_GEOMETRY_QUESTION, MODE_QUESTION}, TITLE, false},
        // xterm 379 with sixels (decTerminalID 340 and the like): the geometry and the mode, which it
        // reports unknown.
        AnsweringCase{"xterm_with_sixels", {}, "xterm-256color",
                      {{DEVICE_ATTRIBUTES_QUESTION, "\x1b[?64;1;2;4;6;9;15;18;21;22c"}, CELL_SIZE, NARROW,
                       version("XTerm(379)"), {SIXEL_GEOMETRY_QUESTION, "\x1b[?2;0;1000;1000S"},
                       {MODE_QUESTION, "\x1b[?2026;0$y"}},
                      {SIXEL_GEOMETRY_QUESTION, MODE_QUESTION}, {}, SIXEL_IMAGE, false},
        // kitty 0.26: no sixels; it has the synchronized update.
        AnsweringCase{"kitty", {}, "xterm-kitty",
                      {{KITTY_QUERY, "\x1b_Gi=31;OK\x1b\\"}, {DEVICE_ATTRIBUTES_QUESTION, "\x1b[?62;c"}, CELL_SIZE,
                       NARROW, version("kitty(0.26.5)"), {MODE_QUESTION, "\x1b[?2026;2$y"}},
                      {MODE_QUESTION}, {SIXEL_GEOMETRY_QUESTION}, KITTY_IMAGE, true},
        // foot 1.13 in cells: sextants, and the bracket it reports.
        AnsweringCase{"foot_in_cells", {"--display=cells"}, "foot",
                      {{DEVICE_ATTRIBUTES_QUESTION, "\x1b[?62;4;22c"}, NARROW, version("foot(1.13.1)"),
                       {MODE_QUESTION, "\x1b[?2026;2$y"}},
                      {MODE_QUESTION}, {SIXEL_GEOMETRY_QUESTION}, TITLE, true},
        // A VT220 that does not answer the mode question: its fence ends the wait, frames go bare.
        AnsweringCase{"no_mode_report_in_cells", {"--display=cells"}, "xterm-256color",
                      {{DEVICE_ATTRIBUTES_QUESTION, "\x1b[?62;1;22c"}, NARROW},
                      {MODE_QUESTION}, {SIXEL_GEOMETRY_QUESTION}, TITLE, false}),
    [](const ::testing::TestParamInfo<AnsweringCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tsubahaki::e2e
