#include "display/graphics_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tsubahaki::display {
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
    };
    return all;
}

void expectAnswers(const GraphicsAnswers& answers, const Case& c) {
    EXPECT_EQ(answers.kitty, c.kitty) << c.name;
    EXPECT_EQ(answers.sixel, c.sixel) << c.name;
    EXPECT_EQ(answers.fenced, c.fenced) << c.name;
    EXPECT_EQ(answers.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(answers.cellHeight, c.cellHeight) << c.name;
    EXPECT_EQ(answers.keys, c.keys) << c.name;
}

TEST(GraphicsProbeTest, AnswersAreToldApartFromKeysInOnePiece) {
    for (const Case& c : cases()) {
        GraphicsAnswerParser parser;
        parser.feed(c.answer);
        parser.finish();
        expectAnswers(parser.answers(), c);
    }
}

TEST(GraphicsProbeTest, AnswersAreToldApartFromKeysByteByByte) {
    for (const Case& c : cases()) {
        GraphicsAnswerParser parser;
        for (const char byte : c.answer) parser.feed(std::string_view(&byte, 1));
        parser.finish();
        expectAnswers(parser.answers(), c);
    }
}

TEST(GraphicsProbeTest, TheQueriesAskForKittyThenTheCellSizeThenTheFence) {
    EXPECT_EQ(graphicsQueries(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c");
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

TEST(GraphicsProbeTest, TheProbeAsksTheTerminalAndReadsUntilTheFence) {
    FakeTerminalLine line;
    line.answer(std::string(KITTY_OK) + "q" + std::string(KITTY_DA1) + "x");
    const GraphicsAnswers answers = probeGraphics(line.gameSide(), std::chrono::milliseconds(2000));
    EXPECT_EQ(line.asked(), graphicsQueries());
    EXPECT_TRUE(answers.kitty);
    EXPECT_TRUE(answers.fenced);
    EXPECT_EQ(answers.keys, "qx") << "keys read along with the answers are handed on";
}

TEST(GraphicsProbeTest, ATerminalThatNeverAnswersIsLeftAfterTheLimit) {
    FakeTerminalLine line;
    line.answer("w");
    const GraphicsAnswers answers = probeGraphics(line.gameSide(), std::chrono::milliseconds(30));
    EXPECT_FALSE(answers.fenced);
    EXPECT_FALSE(answers.kitty);
    EXPECT_FALSE(answers.sixel);
    EXPECT_EQ(answers.keys, "w");
}

}  // namespace
}  // namespace tsubahaki::display
