#include "terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tsubahaki::terminal {
namespace {

using text::TerminalEncoding;

const std::string SIXEL_GEOMETRY_QUESTION = "\x1b[?2;1S";
const std::string MODE_QUESTION = "\x1b[?2026$p";

// A terminal as the game meets it: it answers what it knows, in order, and does to the screen what
// it makes of the rest. The sixel geometry question is SU (scroll up 2) to a terminal without
// sixels; DECRQM is printed as its final "p" by one that does not parse it.
struct SimulatedTerminal {
    std::string deviceAttributes;              // "\x1b[?6c"
    std::string version;                       // its XTVERSION name, empty: it does not answer
    std::optional<int> synchronizedState;      // its DECRQM 2026 answer, none: it does not read DECRQM
    bool sixelGeometry = false;                // it answers XTSMGRAPHICS (and so does not scroll)
    int cellWidth = 10, cellHeight = 20;

    int linesScrolled = 0;
    std::string printed;

    // The answers to the bytes the game wrote, in the order asked.
    std::string answer(std::string_view asked) {
        std::string out;
        for (std::size_t at = 0; at < asked.size(); ++at) {
            const std::string_view rest = asked.substr(at);
            if (rest.starts_with("\x1b[16t")) out += cellSizeReport();
            if (rest.starts_with("\x1b[6n")) out += "\x1b[1;2R";
            if (rest.starts_with("\x1b[>0q") && !version.empty()) out += "\x1bP>|" + version + "\x1b\\";
            if (rest.starts_with(SIXEL_GEOMETRY_QUESTION)) out += geometryAnswer();
            if (rest.starts_with(MODE_QUESTION)) out += modeAnswer();
            if (rest.starts_with("\x1b[c")) out += deviceAttributes;
        }
        return out;
    }

    std::string cellSizeReport() const {
        return "\x1b[6;" + std::to_string(cellHeight) + ";" + std::to_string(cellWidth) + "t";
    }
    std::string geometryAnswer() {
        if (sixelGeometry) return "\x1b[?2;0;1000;800S";
        linesScrolled += 2;
        return "";
    }
    std::string modeAnswer() {
        if (synchronizedState) return "\x1b[?2026;" + std::to_string(*synchronizedState) + "$y";
        printed += "p";
        return "";
    }
};

SimulatedTerminal terminalOf(std::string deviceAttributes, std::string version, std::optional<int> synchronizedState,
                             bool sixelGeometry) {
    SimulatedTerminal terminal;
    terminal.deviceAttributes = std::move(deviceAttributes);
    terminal.version = std::move(version);
    terminal.synchronizedState = synchronizedState;
    terminal.sixelGeometry = sixelGeometry;
    return terminal;
}

SimulatedTerminal st() { return terminalOf("\x1b[?6c", "", std::nullopt, false); }
SimulatedTerminal urxvt() { return terminalOf("\x1b[?1;2c", "", 0, false); }
SimulatedTerminal xtermWithSixel() { return terminalOf("\x1b[?64;4c", "XTerm(379)", 0, true); }
SimulatedTerminal kitty() { return terminalOf("\x1b[?62;c", "kitty(0.26.5)", 2, false); }
SimulatedTerminal foot() { return terminalOf("\x1b[?62;4;22c", "foot(1.13.1)", 2, true); }
SimulatedTerminal vte() { return terminalOf("\x1b[?65;1;9c", "", 4, false); }

// What --display=auto asks outside a multiplexer.
constexpr TerminalQuestions AUTO{true, true, true, true, true};

struct ProbeRun {
    std::vector<std::string> written;  // the bytes of each round the probe wrote
    TerminalAnswers answers;
};

// Plays the probe against the terminal, its answers handed over `piece` bytes at a time.
ProbeRun play(SimulatedTerminal& terminal, const TerminalQuestions& questions, std::size_t piece = 4096) {
    TerminalProbe probe(questions, TerminalEncoding::Utf8);
    ProbeRun run{{probe.firstRound()}, {}};
    std::string pending = terminal.answer(run.written.back());
    while (!probe.done() && !pending.empty()) {
        const std::string chunk = pending.substr(0, piece);
        pending.erase(0, chunk.size());
        const std::string followUp = probe.take(chunk);
        if (!followUp.empty()) {
            run.written.push_back(followUp);
            pending += terminal.answer(followUp);
        }
    }
    probe.finish();
    run.answers = probe.answers();
    return run;
}

struct RoundsCase {
    std::string name;
    SimulatedTerminal (*terminal)();
    std::vector<std::string> secondRound;  // what it is asked after its device attributes; empty: nothing
    bool synchronized;
    int sixelMaxWidth;
};

TEST(TerminalProbeTest, EachTerminalIsAskedOnlyWhatItsDeviceAttributesSayItCanAnswer) {
    const std::vector<RoundsCase> cases = {
        {"st, a VT102 without sixels", st, {}, false, 0},
        {"urxvt, a VT100 that could answer DECRQM but does not claim it", urxvt, {}, false, 0},
        {"xterm with sixels", xtermWithSixel, {SIXEL_GEOMETRY_QUESTION, MODE_QUESTION}, false, 1000},
        {"kitty", kitty, {MODE_QUESTION}, true, 0},
        {"foot", foot, {SIXEL_GEOMETRY_QUESTION, MODE_QUESTION}, true, 1000},
        {"VTE, the mode permanently off", vte, {MODE_QUESTION}, false, 0},
    };
    for (const RoundsCase& c : cases) {
        for (const std::size_t piece : std::vector<std::size_t>{1, 5, 4096}) {
            SCOPED_TRACE(c.name + ", answers in pieces of " + std::to_string(piece));
            SimulatedTerminal terminal = c.terminal();
            const ProbeRun run = play(terminal, AUTO, piece);
            ASSERT_EQ(run.written.size(), c.secondRound.empty() ? 1u : 2u);
            EXPECT_EQ(run.written[0].find(SIXEL_GEOMETRY_QUESTION), std::string::npos) << "not in the first round";
            EXPECT_EQ(run.written[0].find(MODE_QUESTION), std::string::npos) << "not in the first round";
            std::string expected;
            for (const std::string& question : c.secondRound) expected += question;
            if (!c.secondRound.empty()) {
                EXPECT_TRUE(run.written[1].starts_with(expected + "\x1b[c"));
            }
            EXPECT_TRUE(run.answers.fenced);
            EXPECT_EQ(run.answers.synchronizedUpdate, c.synchronized);
            EXPECT_EQ(run.answers.sixelMaxWidth, c.sixelMaxWidth);
            EXPECT_EQ(run.answers.cellWidth, 10);
            EXPECT_EQ(run.answers.keys, "");
            EXPECT_EQ(terminal.linesScrolled, 0) << "no line scrolled away";
            EXPECT_EQ(terminal.printed, "") << "nothing printed of the questions";
        }
    }
}

// A terminal that claims a VT220 and prints the mode question anyway: the line is cleared after.
TEST(TerminalProbeTest, WhatATerminalPrintsOfTheModeQuestionIsErased) {
    SimulatedTerminal claims = terminalOf("\x1b[?62;22c", "", std::nullopt, false);
    const ProbeRun run = play(claims, AUTO);
    ASSERT_EQ(run.written.size(), 2u);
    EXPECT_EQ(claims.printed, "p");
    EXPECT_TRUE(run.written[1].ends_with("\r\x1b[K")) << "the stray p is cleared";
    EXPECT_TRUE(run.answers.fenced) << "its device attributes still close the round";
    EXPECT_FALSE(run.answers.synchronizedUpdate);
}

// Each question of the second round is asked only where its own first-round question was wanted.
TEST(TerminalProbeTest, TheSecondRoundAsksOnlyWhatWasWanted) {
    struct WantCase {
        std::string name;
        TerminalQuestions questions;
        std::vector<std::string> asked;
        std::vector<std::string> notAsked;
    };
    const std::vector<WantCase> cases = {
        {"cells: no sixel geometry", {false, false, true, true, true}, {MODE_QUESTION}, {SIXEL_GEOMETRY_QUESTION}},
        {"sixel: no bracket wanted", {false, true, false, false, false}, {SIXEL_GEOMETRY_QUESTION}, {MODE_QUESTION}},
        {"both", {false, true, false, false, true}, {SIXEL_GEOMETRY_QUESTION, MODE_QUESTION}, {}},
    };
    for (const WantCase& c : cases) {
        SimulatedTerminal terminal = foot();
        const ProbeRun run = play(terminal, c.questions);
        ASSERT_EQ(run.written.size(), 2u) << c.name;
        for (const std::string& question : c.asked) {
            EXPECT_NE(run.written[1].find(question), std::string::npos) << c.name;
        }
        for (const std::string& question : c.notAsked) {
            EXPECT_EQ(run.written[1].find(question), std::string::npos) << c.name;
        }
    }
    SimulatedTerminal terminal = foot();
    EXPECT_EQ(play(terminal, {false, false, true, true, false}).written.size(), 1u) << "nothing follows up";
}

// Time is up with the second round out: the probe ends unfenced, the terminal is taken to lack
// what it did not tell in time, and a cursor report is not owed (the first round is in).
TEST(TerminalProbeTest, ASecondRoundUnansweredInTimeLeavesTheBracketOffAndNoKeys) {
    SimulatedTerminal terminal = kitty();
    TerminalProbe probe(AUTO, TerminalEncoding::Utf8);
    const std::string secondRound = probe.take(terminal.answer(probe.firstRound()));
    ASSERT_FALSE(secondRound.empty());
    const std::string late = terminal.answer(secondRound);
    probe.take(late.substr(0, 6));
    probe.finish();
    EXPECT_TRUE(probe.done());
    EXPECT_FALSE(probe.answers().fenced);
    EXPECT_FALSE(probe.answers().synchronizedUpdate);
    EXPECT_EQ(probe.answers().cursorReportsDue(AUTO), 0);
    EXPECT_EQ(probe.answers().terminalVersion, "kitty(0.26.5)");
    EXPECT_EQ(probe.answers().keys, late.substr(0, 6)) << "the start cut off is left to the key input, which drops it";
}

// The probe's shell, against a terminal on the other end of a socket pair that answers each round
// as it reads it.
class AnsweringLine {
public:
    explicit AnsweringLine(SimulatedTerminal terminal) : terminal_(std::move(terminal)) {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        answerer_ = std::thread([this] { answerUntilClosed(); });
    }
    ~AnsweringLine() {
        hangUp();
        close(fds_[0]);
        close(fds_[1]);
    }
    int gameSide() const { return fds_[0]; }
    // Ends the line and its answerer: everything the game wrote on it.
    std::string hangUp() {
        shutdown(fds_[0], SHUT_RDWR);
        if (answerer_.joinable()) answerer_.join();
        return asked_;
    }

private:
    void answerUntilClosed() {
        char buffer[1024];
        for (;;) {
            const ssize_t n = read(fds_[1], buffer, sizeof buffer);
            if (n <= 0) return;
            asked_.append(buffer, static_cast<std::size_t>(n));
            const std::string answers = terminal_.answer(std::string_view(buffer, static_cast<std::size_t>(n)));
            if (!answers.empty() && write(fds_[1], answers.data(), answers.size()) < 0) return;
        }
    }

    SimulatedTerminal terminal_;
    int fds_[2] = {-1, -1};
    std::string asked_;
    std::thread answerer_;
};

constexpr std::chrono::milliseconds LONG_ENOUGH{5000};

TEST(TerminalProbeTest, TheProbeAsksBothRoundsOfATerminalThatAnswersThem) {
    AnsweringLine line(foot());
    const TerminalAnswers answers = probeTerminal(line.gameSide(), AUTO, TerminalEncoding::Utf8, LONG_ENOUGH);
    EXPECT_EQ(line.hangUp(), questionBytes(AUTO, TerminalEncoding::Utf8) + followUpBytes({true, true}));
    EXPECT_TRUE(answers.fenced);
    EXPECT_TRUE(answers.synchronizedUpdate);
    EXPECT_EQ(answers.sixelMaxWidth, 1000);
    EXPECT_EQ(answers.terminalVersion, "foot(1.13.1)");
    EXPECT_EQ(answers.keys, "");
}

TEST(TerminalProbeTest, TheProbeAsksAVt102OnlyTheFirstRound) {
    AnsweringLine line(st());
    const TerminalAnswers answers = probeTerminal(line.gameSide(), AUTO, TerminalEncoding::Utf8, LONG_ENOUGH);
    EXPECT_EQ(line.hangUp(), questionBytes(AUTO, TerminalEncoding::Utf8));
    EXPECT_TRUE(answers.fenced);
    EXPECT_FALSE(answers.synchronizedUpdate);
    EXPECT_EQ(answers.deviceClass, 6);
}

}  // namespace
}  // namespace tsubahaki::terminal
