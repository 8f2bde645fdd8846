#include "terminal/terminal_questions.h"
#include "terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tsubahaki::terminal {
namespace {

constexpr std::string_view KITTY_OK = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view KITTY_DA1 = "\x1b[?62;c";
constexpr std::string_view XTERM_VT340_DA1 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view MLTERM_DA1 = "\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
constexpr std::string_view PLAIN_DA1 = "\x1b[?62;1;6;22c";

struct Case {
    std::string name;
    std::string answer;
    bool kitty;
    bool sixel;
    bool fenced;
    int cellWidth;
    int cellHeight;
    std::string keys;
    text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow;
    bool cursorReported = false;
    std::string terminalVersion = "";
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"kitty", std::string(KITTY_OK) + "\x1b[6;20;10t" + std::string(KITTY_DA1), true, false, true, 10, 20, ""},
        {"xterm vt340: sixel only", std::string(XTERM_VT340_DA1), false, true, true, 0, 0, ""},
        {"mlterm: sixel and the cell size", "\x1b[6;16;8t" + std::string(MLTERM_DA1), false, true, true, 8, 16, ""},
        {"neither", std::string(PLAIN_DA1), false, false, true, 0, 0, ""},
        {"a kitty error is no kitty", "\x1b_Gi=31;EINVAL:bad\x1b\\" + std::string(PLAIN_DA1), false, false, true, 0, 0,
         ""},
        {"no answer in time", "", false, false, false, 0, 0, ""},
        {"keys typed around and between the answers",
         "w" + std::string(KITTY_OK) + "a\x1b[A" + "\x1b" + std::string(KITTY_DA1) + "ts", true, false, true, 0, 0,
         "wa\x1b[A\x1bts"},
        {"an answer cut off by the time limit is left to the keys", "d\x1b[?6", false, false, false, 0, 0, "d\x1b[?6"},
        {"a key sequence with parameters is a key", "\x1b[1;5A" + std::string(XTERM_VT340_DA1), false, true, true, 0,
         0, "\x1b[1;5A"},
        {"an ambiguous character drawn one cell wide", "\x1b[12;2R" + std::string(PLAIN_DA1), false, false, true, 0, 0,
         "", text::AmbiguousWidth::Narrow, true},
        {"an ambiguous character drawn two cells wide", "\x1b[1;3R" + std::string(PLAIN_DA1), false, false, true, 0, 0,
         "", text::AmbiguousWidth::Wide, true},
        {"every answer with keys between them", "t" + std::string(KITTY_OK) + "\x1b[6;16;8t" + "w" + "\x1b[40;3R" +
         std::string(MLTERM_DA1), true, true, true, 8, 16, "tw", text::AmbiguousWidth::Wide, true},
        {"a second cursor report is a key", "\x1b[5;3R\x1b[1;2R" + std::string(PLAIN_DA1), false, false, true, 0, 0,
         "\x1b[1;2R", text::AmbiguousWidth::Wide, true},
        {"no cursor report: narrow", std::string(KITTY_DA1), false, false, true, 0, 0, "", text::AmbiguousWidth::Narrow,
         false},
        {"a private cursor report is no width", "\x1b[?1;3R" + std::string(PLAIN_DA1), false, false, true, 0, 0,
         "\x1b[?1;3R", text::AmbiguousWidth::Narrow, false},
        {"kitty's name and version", std::string(KITTY_OK) + "\x1bP>|kitty(0.26.5)\x1b\\" + std::string(KITTY_DA1),
         true, false, true, 0, 0, "", text::AmbiguousWidth::Narrow, false, "kitty(0.26.5)"},
        {"tmux's version with keys around it", "w\x1bP>|tmux 3.3a\x1b\\a" + std::string(PLAIN_DA1), false, false,
         true, 0, 0, "wa", text::AmbiguousWidth::Narrow, false, "tmux 3.3a"},
        {"a version with a control byte is taken and ignored", "\x1bP>|x\x07y\x1b\\" + std::string(PLAIN_DA1),
         false, false, true, 0, 0, "", text::AmbiguousWidth::Narrow, false, ""},
        {"a version with a byte past ASCII is taken and ignored", "\x1bP>|k\xc3\xa9\x1b\\" + std::string(PLAIN_DA1),
         false, false, true, 0, 0, "", text::AmbiguousWidth::Narrow, false, ""},
        {"another device control string is keys", "\x1bP1$r0m\x1b\\" + std::string(PLAIN_DA1), false, false, true,
         0, 0, "\x1bP1$r0m\x1b\\", text::AmbiguousWidth::Narrow, false, ""},
        {"a version cut off by the time limit is left to the keys", "\x1bP>|foot(1.1", false, false, false, 0, 0,
         "\x1bP>|foot(1.1", text::AmbiguousWidth::Narrow, false, ""},
        {"the version and the ambiguous width together",
         "\x1b[1;3R\x1bP>|WezTerm 20230712-072601-f4abf8fd\x1b\\" + std::string(PLAIN_DA1), false, false, true, 0, 0,
         "", text::AmbiguousWidth::Wide, true, "WezTerm 20230712-072601-f4abf8fd"},
    };
    return all;
}

void expectAnswers(const TerminalAnswers& answers, const Case& c) {
    EXPECT_EQ(answers.kitty, c.kitty) << c.name;
    EXPECT_EQ(answers.sixel, c.sixel) << c.name;
    EXPECT_EQ(answers.fenced, c.fenced) << c.name;
    EXPECT_EQ(answers.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(answers.cellHeight, c.cellHeight) << c.name;
    EXPECT_EQ(answers.keys, c.keys) << c.name;
    EXPECT_EQ(answers.ambiguous, c.ambiguous) << c.name;
    EXPECT_EQ(answers.cursorReported, c.cursorReported) << c.name;
    EXPECT_EQ(answers.terminalVersion, c.terminalVersion) << c.name;
}

TEST(GraphicsProbeTest, AnswersAreToldApartFromKeysInOnePiece) {
    for (const Case& c : cases()) {
        TerminalAnswerParser parser;
        parser.feed(c.answer);
        parser.finish();
        expectAnswers(parser.answers(), c);
    }
}

TEST(GraphicsProbeTest, AnswersAreToldApartFromKeysByteByByte) {
    for (const Case& c : cases()) {
        TerminalAnswerParser parser;
        for (const char byte : c.answer) parser.feed(std::string_view(&byte, 1));
        parser.finish();
        expectAnswers(parser.answers(), c);
    }
}

TEST(GraphicsProbeTest, ACursorReportIsAKeyWhenNoneWasAsked) {
    TerminalAnswerParser parser({true, true, false});
    parser.feed("\x1b[1;3R" + std::string(PLAIN_DA1));
    parser.finish();
    EXPECT_FALSE(parser.answers().cursorReported);
    EXPECT_EQ(parser.answers().ambiguous, text::AmbiguousWidth::Narrow);
    EXPECT_EQ(parser.answers().keys, "\x1b[1;3R") << "xterm's Alt+F3";
}

TEST(GraphicsProbeTest, TheCursorColumnAfterOneAmbiguousCharacterTellsItsWidth) {
    const std::vector<std::pair<int, text::AmbiguousWidth>> cases = {
        {2, text::AmbiguousWidth::Narrow}, {3, text::AmbiguousWidth::Wide}, {1, text::AmbiguousWidth::Narrow},
        {0, text::AmbiguousWidth::Narrow}, {4, text::AmbiguousWidth::Narrow},
    };
    for (const auto& [column, width] : cases) EXPECT_EQ(terminal::ambiguousWidthAt(column), width) << "column " << column;
}

TEST(GraphicsProbeTest, TheLargestSixelImageIsReadFromItsGeometryAnswerAndNeverTakenForAKey) {
    struct LimitCase {
        std::string answer;
        int width;
        int height;
        std::string keys;
    };
    const std::vector<LimitCase> cases = {
        {"\x1b[?2;0;1000;1000S", 1000, 1000, ""},
        {"\x1b[?2;0;4096;2048S", 4096, 2048, ""},
        {"t\x1b[?2;3;0S" + std::string("w"), 0, 0, "tw"},  // no such item: answered as a failure
        {"\x1b[?1;0;256S", 0, 0, ""},                        // the colour registers, not the geometry
    };
    for (const LimitCase& c : cases) {
        TerminalAnswerParser parser;
        parser.feed(c.answer + std::string(XTERM_VT340_DA1));
        parser.finish();
        EXPECT_EQ(parser.answers().sixelMaxWidth, c.width) << c.answer;
        EXPECT_EQ(parser.answers().sixelMaxHeight, c.height) << c.answer;
        EXPECT_EQ(parser.answers().keys, c.keys) << c.answer;
        EXPECT_TRUE(parser.fenced()) << c.answer;
    }
}

// Answers no terminal means: numbers past any int, cells of absurd size. Each is taken (never a
// key) and ignored; a sixel limit past the largest image is held to it.
TEST(GraphicsProbeTest, AnswersWithNumbersOutOfRangeAreTakenAndIgnored) {
    struct HostileCase {
        std::string answer;
        int cellWidth = 0;
        int cellHeight = 0;
        int sixelWidth = 0;
        int sixelHeight = 0;
        bool cursorReported = false;
        std::string keys;
    };
    const int LARGEST = LARGEST_IMAGE_SIDE;
    const std::vector<HostileCase> cases = {
        {"\x1b[6;100;2147483647t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;2147483647;100t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;99999999999999999999;5t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;100;1025t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;0;10t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;2?0;10t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;20;10t\x1b[6;100;2147483647t", 10, 20, 0, 0, false, ""},  // the sane answer stands
        {"\x1b[6;1024;4t", 4, 1024, 0, 0, false, ""},
        // Cells too small for any glyph: an answer that would leave no room for a picture.
        {"\x1b[6;1024;1t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;1;1t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;3;10t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;20;3t", 0, 0, 0, 0, false, ""},
        {"\x1b[6;4;4t", 4, 4, 0, 0, false, ""},
        {"\x1b[6;1;1t\x1b[6;20;10t", 10, 20, 0, 0, false, ""},  // a sane answer after it stands
        {"\x1b[?2;0;4294967296;9S", 0, 0, 0, 0, false, ""},
        {"\x1b[?2;0;2147483647;2147483647S", 0, 0, 0, 0, false, ""},
        {"\x1b[?2;0;50000;900000S", 0, 0, LARGEST, LARGEST, false, ""},
        {"\x1b[?2;0;4096;4097S", 0, 0, 4096, LARGEST, false, ""},
        {"\x1b[99999999999999999999;3R", 0, 0, 0, 0, true, ""},
        {"\x1b[2147483647;2147483647R", 0, 0, 0, 0, true, ""},
        // The window's size in pixels was not asked: to the keys, whose decoder drops it.
        {"\x1b[4;99999999999999999999;5t", 0, 0, 0, 0, false, "\x1b[4;99999999999999999999;5t"},
    };
    for (const HostileCase& c : cases) {
        TerminalAnswerParser parser;
        parser.feed(c.answer + std::string(XTERM_VT340_DA1));
        parser.finish();
        const TerminalAnswers& answers = parser.answers();
        EXPECT_EQ(answers.cellWidth, c.cellWidth) << c.answer;
        EXPECT_EQ(answers.cellHeight, c.cellHeight) << c.answer;
        EXPECT_EQ(answers.sixelMaxWidth, c.sixelWidth) << c.answer;
        EXPECT_EQ(answers.sixelMaxHeight, c.sixelHeight) << c.answer;
        EXPECT_EQ(answers.cursorReported, c.cursorReported) << c.answer;
        EXPECT_EQ(answers.ambiguous, text::AmbiguousWidth::Narrow) << c.answer;
        EXPECT_EQ(answers.keys, c.keys) << c.answer;
        EXPECT_TRUE(answers.fenced && answers.sixel) << c.answer;
    }
}

TEST(GraphicsProbeTest, DeviceAttributesWithAnOverlongNumberStillFenceTheAnswers) {
    TerminalAnswerParser parser;
    parser.feed("\x1b[?62;4;99999999999999999999c");
    EXPECT_TRUE(parser.fenced());
    EXPECT_FALSE(parser.answers().sixel) << "the list cannot be read";
    EXPECT_EQ(parser.answers().keys, "");
}

// A megabyte of what a broken or hostile terminal might pour out before its answers: typed
// characters, stray escapes, escape sequences and strings that never end.
std::string junkMegabyte() {
    const std::vector<std::string> pieces = {
        "wasd", "\x1b\x1b\x1b", "\x1b[1;5A", "\x1b_" + std::string(700, 'G'), "\x1b[" + std::string(900, '7'),
        "\x1b[?" + std::string(300, ';'), "\x1b_Gi=31;" + std::string(400, 'O') + "\x1b[",
        "\x1bP" + std::string(50, 'q'), "\x1bP>|" + std::string(600, 'v'),
    };
    std::string junk;
    for (std::size_t i = 0; junk.size() < (1u << 20); ++i) junk += pieces[i % pieces.size()];
    return junk;
}

TEST(GraphicsProbeTest, AMegabyteOfJunkFedInPiecesHoldsLittleAndTheAnswersAfterItStillCount) {
    const std::string bytes = junkMegabyte() + std::string(KITTY_OK) + "\x1b[6;20;10t" + "\x1bP>|XTerm(379)\x1b\\" +
                              std::string(XTERM_VT340_DA1);
    for (const std::size_t piece : std::vector<std::size_t>{1, 7, 256, 65536, bytes.size()}) {
        TerminalAnswerParser parser;
        std::size_t mostHeld = 0;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            parser.feed(std::string_view(bytes).substr(at, piece));
            mostHeld = std::max(mostHeld, parser.pendingSize());
        }
        parser.finish();
        const TerminalAnswers& answers = parser.answers();
        EXPECT_LT(mostHeld, 2 * TerminalAnswerParser::LONGEST_ANSWER) << "pieces of " << piece;
        EXPECT_TRUE(answers.kitty && answers.sixel && answers.fenced) << "pieces of " << piece;
        EXPECT_EQ(answers.cellWidth, 10) << "pieces of " << piece;
        EXPECT_EQ(answers.cellHeight, 20) << "pieces of " << piece;
        EXPECT_EQ(answers.terminalVersion, "XTerm(379)") << "pieces of " << piece;
        EXPECT_EQ(answers.keys.size(), TerminalAnswerParser::MOST_KEYS) << "pieces of " << piece;
        EXPECT_EQ(answers.keys.substr(0, 17), "wasd\x1b\x1b\x1b\x1b[1;5A\x1b_GG") << "what came first is kept";
    }
}

// A terminal's answers come in whatever pieces its writes and our reads make: an answer longer
// than any awaited is keys however it is cut, and one that fits is an answer however it is cut.
TEST(GraphicsProbeTest, WhatIsAnAnswerDoesNotDependOnHowTheBytesAreCut) {
    const std::string overlong = "\x1b_Gi=31;" + std::string(TerminalAnswerParser::LONGEST_ANSWER, 'O') + "\x1b\\";
    const std::string bytes = overlong + std::string(KITTY_OK) + "x" + overlong + "\x1b[6;20;10t" +
                              std::string(XTERM_VT340_DA1);
    std::optional<std::string> firstKeys;
    for (const std::size_t piece : std::vector<std::size_t>{1, 7, 64, 200, 255, 256, 300, bytes.size()}) {
        TerminalAnswerParser parser;
        for (std::size_t at = 0; at < bytes.size(); at += piece) parser.feed(std::string_view(bytes).substr(at, piece));
        parser.finish();
        const TerminalAnswers& answers = parser.answers();
        EXPECT_TRUE(answers.kitty && answers.fenced) << "pieces of " << piece;
        EXPECT_EQ(answers.cellWidth, 10) << "pieces of " << piece;
        if (!firstKeys) firstKeys = answers.keys;
        EXPECT_EQ(answers.keys, *firstKeys) << "pieces of " << piece;
    }
    EXPECT_EQ(firstKeys->find("\x1b_Gi=31;OK"), std::string::npos) << "the answer that fits is no key";
    EXPECT_EQ(firstKeys->find('x'), 1u + std::string("_Gi=31;").size() + TerminalAnswerParser::LONGEST_ANSWER + 2)
        << "the overlong one is keys, from its ESC on";
}

// A version answer is bounded like every answer: one longer than any awaited is keys however the
// bytes are cut, and the sane one after it still counts.
TEST(GraphicsProbeTest, AnOverlongVersionIsKeysAndTheNextVersionCounts) {
    const std::string overlong = "\x1bP>|" + std::string(TerminalAnswerParser::LONGEST_ANSWER, 'v') + "\x1b\\";
    const std::string bytes = overlong + "x\x1bP>|foot(1.13.1)\x1b\\" + std::string(PLAIN_DA1);
    for (const std::size_t piece : std::vector<std::size_t>{1, 3, 64, 255, 256, 257, bytes.size()}) {
        TerminalAnswerParser parser;
        for (std::size_t at = 0; at < bytes.size(); at += piece) parser.feed(std::string_view(bytes).substr(at, piece));
        parser.finish();
        const TerminalAnswers& answers = parser.answers();
        EXPECT_EQ(answers.terminalVersion, "foot(1.13.1)") << "pieces of " << piece;
        EXPECT_EQ(answers.keys, overlong + "x") << "pieces of " << piece;
        EXPECT_TRUE(answers.fenced) << "pieces of " << piece;
    }
}

// The mode report says whether the terminal has the synchronized update: set or reset it has it,
// unknown or permanently reset it has not; a report of another mode is taken and tells nothing.
TEST(GraphicsProbeTest, TheSynchronizedUpdateIsThereOnlyWhereItsModeReportSaysSo) {
    const std::vector<std::pair<std::string, bool>> reports = {
        {"\x1b[?2026;1$y", true},  {"\x1b[?2026;2$y", true},  {"\x1b[?2026;0$y", false},
        {"\x1b[?2026;4$y", false}, {"\x1b[?2026;3$y", false}, {"\x1b[?2027;2$y", false},
        {"\x1b[?2026$y", false},   {"\x1b[?2026;99999999999$y", false},
    };
    for (const auto& [report, has] : reports) {
        for (const std::size_t piece : std::vector<std::size_t>{1, 3, report.size()}) {
            TerminalAnswerParser parser;
            const std::string bytes = "w" + report + "a" + std::string(KITTY_DA1);
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                parser.feed(std::string_view(bytes).substr(at, piece));
            }
            parser.finish();
            EXPECT_EQ(parser.answers().synchronizedUpdate, has) << report.substr(1) << ", pieces of " << piece;
            EXPECT_EQ(parser.answers().keys, "wa") << report.substr(1) << ", pieces of " << piece;
        }
    }
}

TEST(GraphicsProbeTest, AReportWithADollarAndAnotherFinalByteIsKeys) {
    TerminalAnswerParser parser;
    parser.feed("\x1b[?2026;2$p\x1b[2$y" + std::string(PLAIN_DA1));
    parser.finish();
    EXPECT_FALSE(parser.answers().synchronizedUpdate);
    EXPECT_EQ(parser.answers().keys, "\x1b[?2026;2$p\x1b[2$y");
}

// The first device attributes tell the terminal's class and whether it has sixels; those closing a
// later round only close it.
TEST(GraphicsProbeTest, TheFirstDeviceAttributesTellTheClassAndEachClosesARound) {
    const std::vector<std::pair<std::string, int>> classes = {
        {"\x1b[?6c", 6}, {"\x1b[?1;2c", 1}, {std::string(KITTY_DA1), 62}, {"\x1b[?65;1;9c", 65}, {"\x1b[?c", 0},
    };
    for (const auto& [attributes, deviceClass] : classes) {
        TerminalAnswerParser parser;
        parser.feed(attributes);
        EXPECT_TRUE(parser.fenced()) << attributes.substr(1);
        EXPECT_EQ(parser.answers().deviceClass, deviceClass) << attributes.substr(1);
        parser.expectAnotherFence();
        EXPECT_FALSE(parser.fenced()) << "the second round is still out";
        parser.feed(XTERM_VT340_DA1);
        EXPECT_TRUE(parser.fenced()) << attributes.substr(1);
        EXPECT_EQ(parser.answers().fences, 2);
        EXPECT_EQ(parser.answers().deviceClass, deviceClass) << "the second answer changes nothing";
        EXPECT_FALSE(parser.answers().sixel) << "nor adds sixels";
    }
}

constexpr std::string_view KITTY_QUERY = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

TEST(GraphicsProbeTest, TheQuestionsAskedAreAnsweredInOrderBeforeTheFenceAndTheirTracesErased) {
    using text::TerminalEncoding;
    struct QuestionCase {
        TerminalQuestions questions;
        TerminalEncoding encoding;
        std::string bytes;
    };
    const std::string erase = "\r\x1b[K";
    const std::vector<QuestionCase> cases = {
        {{true, true, true}, TerminalEncoding::Utf8,
         std::string(KITTY_QUERY) + "\x1b[16t\r\xe2\x96\x80\x1b[6n\x1b[c" + erase},
        {{true, true, true}, TerminalEncoding::Cp932,
         std::string(KITTY_QUERY) + "\x1b[16t\r\x81\x63\x1b[6n\x1b[c" + erase},
        {{false, true, false}, TerminalEncoding::Utf8, "\x1b[16t\x1b[c"},
        {{false, false, true}, TerminalEncoding::Utf8, "\r\xe2\x96\x80\x1b[6n\x1b[c" + erase},
        {{true, false, false}, TerminalEncoding::Utf8, std::string(KITTY_QUERY) + "\x1b[c" + erase},
        {{false, false, true, true}, TerminalEncoding::Utf8, "\r\xe2\x96\x80\x1b[6n\x1b[>0q\x1b[c" + erase},
        {{true, true, true, true}, TerminalEncoding::Utf8,
         std::string(KITTY_QUERY) + "\x1b[16t\r\xe2\x96\x80\x1b[6n\x1b[>0q\x1b[c" + erase},
        {{false, false, false, true}, TerminalEncoding::Utf8, "\x1b[>0q\x1b[c"},
        {{false, false, false, false, true}, TerminalEncoding::Utf8, "\x1b[c"},
        {{false, false, false}, TerminalEncoding::Utf8, ""},
    };
    for (const QuestionCase& c : cases) {
        EXPECT_EQ(questionBytes(c.questions, c.encoding), c.bytes)
            << c.questions.kittyGraphics << c.questions.cellSize << c.questions.ambiguousWidth
            << c.questions.terminalVersion << c.questions.synchronizedUpdate;
    }
}

// A fake terminal on the other end of a socket pair: it has answered (or not) before asked.
class FakeTerminalLine {
public:
    FakeTerminalLine() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
    ~FakeTerminalLine() {
        close(fds_[0]);
        close(fds_[1]);
    }
    int gameSide() const { return fds_[0]; }
    void answer(std::string_view bytes) { EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    std::string asked() {
        std::string out(4096, '\0');
        const ssize_t n = read(fds_[1], out.data(), out.size());
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }

private:
    int fds_[2] = {-1, -1};
};

constexpr TerminalQuestions EVERY_QUESTION{true, true, true};
constexpr std::chrono::milliseconds LONG_ENOUGH{2000};

TEST(GraphicsProbeTest, TheProbeAsksTheTerminalAndReadsUntilTheFence) {
    FakeTerminalLine line;
    line.answer(std::string(KITTY_OK) + "q\x1b[7;3R" + std::string(KITTY_DA1) + "x");
    const TerminalAnswers answers =
        probeTerminal(line.gameSide(), EVERY_QUESTION, text::TerminalEncoding::Utf8, LONG_ENOUGH);
    EXPECT_EQ(line.asked(), questionBytes(EVERY_QUESTION, text::TerminalEncoding::Utf8));
    EXPECT_TRUE(answers.kitty);
    EXPECT_TRUE(answers.fenced);
    EXPECT_EQ(answers.ambiguous, text::AmbiguousWidth::Wide);
    EXPECT_EQ(answers.cursorReportsDue(EVERY_QUESTION), 0);
    EXPECT_EQ(answers.keys, "qx") << "keys read along with the answers are handed on";
}

TEST(GraphicsProbeTest, ATerminalThatNeverAnswersIsLeftAfterTheLimitWithItsCursorReportDue) {
    FakeTerminalLine line;
    line.answer("w");
    const TerminalAnswers answers =
        probeTerminal(line.gameSide(), EVERY_QUESTION, text::TerminalEncoding::Utf8, std::chrono::milliseconds(30));
    EXPECT_FALSE(answers.fenced);
    EXPECT_FALSE(answers.kitty);
    EXPECT_FALSE(answers.sixel);
    EXPECT_EQ(answers.ambiguous, text::AmbiguousWidth::Narrow);
    EXPECT_EQ(answers.cursorReportsDue(EVERY_QUESTION), 1);
    EXPECT_EQ(answers.cursorReportsDue({true, true, false}), 0) << "none was asked";
    EXPECT_EQ(answers.keys, "w");
}

TEST(GraphicsProbeTest, ATerminalWithoutCursorReportsOwesNoneOnceFenced) {
    FakeTerminalLine line;
    line.answer(std::string(PLAIN_DA1));
    const TerminalAnswers answers =
        probeTerminal(line.gameSide(), EVERY_QUESTION, text::TerminalEncoding::Utf8, LONG_ENOUGH);
    EXPECT_TRUE(answers.fenced);
    EXPECT_EQ(answers.cursorReportsDue(EVERY_QUESTION), 0);
}

TEST(GraphicsProbeTest, NoQuestionWritesNothingAndReadsNothing) {
    FakeTerminalLine line;
    line.answer("w");
    const TerminalAnswers answers =
        probeTerminal(line.gameSide(), {}, text::TerminalEncoding::Utf8, LONG_ENOUGH);
    EXPECT_EQ(answers.keys, "") << "the key stays for the key input";
    ASSERT_EQ(write(line.gameSide(), "!", 1), 1);
    EXPECT_EQ(line.asked(), "!") << "nothing was written before this byte";
}

}  // namespace
}  // namespace tsubahaki::terminal
