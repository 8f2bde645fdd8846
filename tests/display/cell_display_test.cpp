#include "display/cell_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tsubahaki::display {
namespace {

constexpr std::string_view BRACKET = "\x1b[?2026h\x1b[?2026l";

struct RecordedChanges : console::TerminalChanges {
    std::vector<std::pair<std::string, std::string>> sent;
    void sendWithUndo(std::string_view apply, std::string_view undo) override { sent.emplace_back(apply, undo); }
};

// Both ends of a pipe standing in for the terminal, large enough for a whole frame.
struct Pipe {
    Pipe() {
        EXPECT_EQ(::pipe(fds), 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    }
    ~Pipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2]{};
};

// Everything waiting in the pipe.
std::string readAll(int fd) {
    std::string all;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
    return all;
}

// A display writing into a pipe, on a terminal whose size the test sets.
class CellDisplayTest : public ::testing::Test {
protected:
    std::string presented(TerminalEvents events = {}) {
        display.present(console::Wait::Pause, events);
        return readAll(pipe.fds[0]);
    }

    Pipe pipe;
    draw::RasterSurface raster;
    RecordedChanges changes;
    PictureSize terminal{80, 24};
    CellDisplay display{raster, changes, pipe.fds[1], ColourMode::TrueColour, console::TerminalEncoding::Utf8,
                            [this] { return terminal; }};
};

TEST_F(CellDisplayTest, NothingIsShownBeforeAnythingIsDrawn) {
    EXPECT_EQ(presented(), "");
    EXPECT_TRUE(changes.sent.empty());
}

TEST_F(CellDisplayTest, TheFirstFrameReservesLinesBelowTheTextAndHidesTheCursor) {
    raster.rectangle(100, 100, 800, 600);
    const std::string first = presented();
    const std::string reserve = "\r" + std::string(23, '\n') + "\x1b[23A\x1b[J\x1b[23B";
    EXPECT_EQ(first.substr(0, reserve.size()), reserve);
    EXPECT_EQ(first.substr(reserve.size(), 8), "\x1b[?2026h");
    ASSERT_EQ(changes.sent.size(), 1u);
    EXPECT_EQ(changes.sent[0], (std::pair<std::string, std::string>{"\x1b[?25l", "\x1b[?25h"}));
    EXPECT_EQ(presented(), BRACKET) << "a second identical frame";
    EXPECT_EQ(changes.sent.size(), 1u);
}

TEST_F(CellDisplayTest, ASmallChangeSendsOnlyItsCells) {
    raster.rectangle(100, 100, 800, 600);
    const std::string full = presented();
    raster.ellipse(440, 340, 460, 360);
    const std::string change = presented();
    EXPECT_LT(change.size(), 300u) << change;
    EXPECT_GT(change.size(), BRACKET.size());
    EXPECT_LT(change.size() * 10, full.size());
}

TEST_F(CellDisplayTest, AfterConsoleTextTheNextPictureGoesBelowIt) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    display.consoleTextWritten("no line end");
    raster.ellipse(440, 340, 460, 360);
    const std::string next = presented();
    EXPECT_EQ(next.rfind("\r\n" + std::string(23, '\n'), 0), 0u) << "a new line first, then the reserved lines";
    EXPECT_NE(next.find("\x1b[?2026h"), std::string::npos);
}

TEST_F(CellDisplayTest, ConsoleTextBelowAnUnchangedPictureLeavesItAlone) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    display.consoleTextWritten("[line]\n");
    EXPECT_EQ(presented(), "") << "no second copy of the same picture below the text";
    terminal = {160, 50};
    EXPECT_EQ(presented(), "");
}

TEST_F(CellDisplayTest, APictureDrawnSinceTheLastFrameGoesUpBeforeConsoleTextAndStaysAboveIt) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    raster.ellipse(440, 340, 460, 360);  // a wait answered by a queued key: never presented
    display.beforeConsoleText();
    const std::string before = readAll(pipe.fds[0]);
    EXPECT_EQ(before.rfind("\x1b[?2026h", 0), 0u) << "the new picture, in place";
    EXPECT_GT(before.size(), BRACKET.size());
    display.beforeConsoleText();
    EXPECT_EQ(readAll(pipe.fds[0]), "") << "nothing new to show";
    display.consoleTextWritten("[manager] ...\n");
    EXPECT_EQ(presented(), "") << "the text and the table stay on the screen";
    raster.ellipse(200, 200, 260, 260);
    EXPECT_NE(presented().find("\x1b[?2026h"), std::string::npos) << "a picture changed after the text is shown";
}

TEST_F(CellDisplayTest, AResizeClearsThePictureAndDrawsItAtTheNewSize) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    terminal = {160, 50};
    const std::string resized = presented();
    EXPECT_EQ(resized.rfind("\r\x1b[23A\x1b[J\r" + std::string(49, '\n'), 0), 0u);
}

TEST_F(CellDisplayTest, ATerminalTooSmallShowsNothing) {
    raster.rectangle(100, 100, 800, 600);
    terminal = {10, 3};
    EXPECT_EQ(presented(), "");
}

TEST_F(CellDisplayTest, AResizeToTheSameSizeStillRedrawsThePictureInPlace) {
    raster.rectangle(100, 100, 800, 600);
    const std::string full = presented();
    const std::string redrawn = presented({.resized = true});
    EXPECT_EQ(redrawn.rfind("\r\x1b[23A\x1b[J\r" + std::string(23, '\n'), 0), 0u) << "cleared, then reserved again";
    EXPECT_GT(redrawn.size(), full.size() / 2) << "every cell sent again";
}

TEST_F(CellDisplayTest, AfterAResumeThePictureStartsAfreshBelowTheShell) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    const std::string resumed = presented({.resumed = true});
    EXPECT_EQ(resumed.rfind("\r\n" + std::string(23, '\n'), 0), 0u) << "below whatever the shell printed";
    EXPECT_EQ(presented(), BRACKET) << "the resume is dealt with once";
}

TEST_F(CellDisplayTest, AResumeWhileTheTerminalIsTooSmallIsKeptForTheNextPicture) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    terminal = {10, 3};
    EXPECT_EQ(presented({.resized = true, .resumed = true}), "");
    terminal = {80, 24};
    const std::string next = presented();
    EXPECT_EQ(next.rfind("\r\n" + std::string(23, '\n'), 0), 0u)
        << "a fresh place below the shell's text, not the old place above it";
}

}  // namespace
}  // namespace tsubahaki::display
