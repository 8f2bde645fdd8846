#include "display/cells/cell_display.h"

#include "display/fake_terminal.h"
#include "display/game_pictures.h"
#include "display/shift_scene.h"
#include "display/terminal_screen.h"
#include "text/text_codec.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tsubahaki::display {
namespace {

constexpr std::string_view BRACKET = "\x1b[?2026h\x1b[?2026l";
// A picture placed afresh after another first gives the terminal back its own colours, in which
// the fresh lines are cleared.
const std::string RESET = "\x1b[0m";

// A display writing to a fake terminal whose size the test sets.
class CellDisplayTest : public ::testing::Test {
protected:
    std::string presented(TerminalEvents events = {}, timing::Wait wait = timing::Wait::Pause) {
        const std::size_t before = output.received.size();
        display.present(wait, events);
        return output.received.substr(before);
    }

    // A terminal that takes n bytes at a time, its buffer full from the start.
    void slowTerminal(std::size_t n) {
        output.capacity = n;
        output.room = n;
    }

    // What the picture as it stands looks like in cells, and its bytes drawn over another frame.
    CellFrame frameNow() const { return renderPicture(raster, pictureSizeFor(terminal.columns, terminal.rows)); }
    // The frames as the display sends them, each starting with the colours the last left in force.
    std::string diff(const CellFrame* from, const CellFrame& to) { return encoder.encode(from, to, colours); }
    TerminalColours colours;

    FakeTerminal output;
    draw::RasterSurface raster;
    RecordedChanges changes;
    CellGeometry terminal{80, 24};
    CellDisplay display{raster, changes, output, ColourMode::TrueColour, text::TerminalEncoding::Utf8,
                        text::AmbiguousWidth::Narrow, CellPattern::Half, [this] { return terminal; }};
    FrameEncoder encoder{ColourMode::TrueColour, text::TerminalEncoding::Utf8};
    const std::string reserve = "\r" + std::string(23, '\n') + "\x1b[23A\x1b[J\x1b[23B";
};

TEST_F(CellDisplayTest, NothingIsShownBeforeAnythingIsDrawn) {
    EXPECT_EQ(presented(), "");
    EXPECT_TRUE(changes.sent.empty());
}

TEST_F(CellDisplayTest, TheFirstFrameReservesLinesBelowTheTextAndHidesTheCursor) {
    raster.rectangle(100, 100, 800, 600);
    const std::string first = presented();
    EXPECT_EQ(first.substr(0, reserve.size()), reserve);
    EXPECT_EQ(first.substr(reserve.size(), 8), "\x1b[?2026h");
    ASSERT_EQ(changes.sent.size(), 1u);
    EXPECT_EQ(changes.sent[0], (std::pair<std::string, std::string>{"\x1b[?25l", "\x1b[?25h\x1b[0m"}))
        << "the shell gets its cursor and its own colours back";
    EXPECT_EQ(presented(), BRACKET) << "a second identical frame";
    EXPECT_EQ(changes.sent.size(), 1u);
}

TEST_F(CellDisplayTest, ASmallChangeSendsOnlyItsCells) {
    raster.rectangle(100, 100, 800, 600);
    const CellFrame before = frameNow();
    const std::string full = presented();
    EXPECT_EQ(full, reserve + diff(nullptr, before));  // which leaves the colours in force as the display's
    raster.ellipse(440, 340, 460, 360);
    const std::string change = presented();
    EXPECT_GT(change.size(), BRACKET.size());
    EXPECT_EQ(change, diff(&before, frameNow())) << "the changed cells and nothing else";
    EXPECT_LT(change.size() * 10, full.size());
}

TEST_F(CellDisplayTest, AfterConsoleTextTheNextPictureGoesBelowIt) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    display.consoleTextWritten("no line end");
    raster.ellipse(440, 340, 460, 360);
    const std::string next = presented();
    EXPECT_EQ(next.rfind(RESET + "\r\n" + std::string(23, '\n'), 0), 0u) << "a new line first, then the reserved lines";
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
    std::size_t mark = output.received.size();
    display.beforeConsoleText();
    const std::string before = output.received.substr(mark);
    EXPECT_EQ(before.rfind("\x1b[?2026h", 0), 0u) << "the new picture, in place";
    EXPECT_GT(before.size(), BRACKET.size());
    mark = output.received.size();
    display.beforeConsoleText();
    EXPECT_EQ(output.received.substr(mark), "") << "nothing new to show";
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
    EXPECT_EQ(resized.rfind(RESET + "\r\x1b[23A\x1b[J\r" + std::string(49, '\n'), 0), 0u);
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
    EXPECT_EQ(redrawn.rfind(RESET + "\r\x1b[23A\x1b[J\r" + std::string(23, '\n'), 0), 0u) << "cleared, then reserved again";
    EXPECT_GT(redrawn.size(), full.size() / 2) << "every cell sent again";
}

TEST_F(CellDisplayTest, AfterAResumeThePictureStartsAfreshBelowTheShell) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    const std::string resumed = presented({.resumed = true});
    EXPECT_EQ(resumed.rfind(RESET + "\r\n" + std::string(23, '\n'), 0), 0u) << "below whatever the shell printed";
    EXPECT_EQ(presented(), BRACKET) << "the resume is dealt with once";
}

TEST_F(CellDisplayTest, AResumeWhileTheTerminalIsTooSmallIsKeptForTheNextPicture) {
    raster.rectangle(100, 100, 800, 600);
    presented();
    terminal = {10, 3};
    EXPECT_EQ(presented({.resized = true, .resumed = true}), "");
    terminal = {80, 24};
    const std::string next = presented();
    EXPECT_EQ(next.rfind(RESET + "\r\n" + std::string(23, '\n'), 0), 0u)
        << "a fresh place below the shell's text, not the old place above it";
}

TEST_F(CellDisplayTest, FramesTheTerminalCannotTakeAreDroppedAndTheNextIsDiffedAgainstWhatItShows) {
    slowTerminal(500);
    raster.rectangle(100, 100, 800, 600);
    const CellFrame first = frameNow();
    const std::string firstBytes = reserve + diff(nullptr, first);
    ASSERT_GT(firstBytes.size(), 1500u) << "the first frame takes several reads";

    EXPECT_EQ(presented().size(), 500u) << "what the terminal takes now";
    display.keepWritingUntil({1234});
    EXPECT_EQ(output.waitEnds, std::vector<std::int64_t>{1234}) << "the pause's end bounds the wait";
    raster.ellipse(440, 340, 460, 360);  // never shown: the terminal is still busy with the first
    EXPECT_EQ(presented(), "") << "no newer frame while the first is on its way";
    raster.rectangle(200, 150, 300, 250);
    const CellFrame newest = frameNow();

    while (output.received.size() < firstBytes.size()) {
        output.read();
        presented();
    }
    display.present(timing::Wait::Key, {});
    const std::string expected = firstBytes + diff(&first, newest);
    EXPECT_EQ(output.received.substr(0, expected.size()), expected)
        << "once the first frame is out, the newest picture follows as its difference from the first";
    EXPECT_EQ(output.received.substr(expected.size()), BRACKET) << "the key wait finds the newest picture shown";
}

TEST_F(CellDisplayTest, AKeyWaitAndConsoleTextWaitUntilTheFrameIsOutWhole) {
    raster.rectangle(100, 100, 800, 600);
    const CellFrame first = frameNow();
    const std::string firstBytes = reserve + diff(nullptr, first);
    slowTerminal(700);
    EXPECT_EQ(presented({}, timing::Wait::Key), firstBytes);

    raster.ellipse(440, 340, 460, 360);
    output.room = 0;
    EXPECT_EQ(presented(), "");
    display.consoleTextWritten("[line]\n");
    EXPECT_EQ(output.received, firstBytes + diff(&first, frameNow())) << "the frame is out before the text";
}

TEST_F(CellDisplayTest, AFailedWriteIsNeverTakenAsShown) {
    slowTerminal(300);
    raster.rectangle(100, 100, 800, 600);
    presented();
    output.failing = true;
    presented();
    output.failing = false;
    output.capacity = std::string::npos;
    output.read();
    raster.ellipse(440, 340, 460, 360);
    EXPECT_EQ(presented(), reserve + diff(nullptr, frameNow())) << "every cell drawn again";
}

TEST_F(CellDisplayTest, AFrameCutByASuspendIsDroppedAndThePictureStartsAfreshBelowTheShell) {
    slowTerminal(300);
    raster.rectangle(100, 100, 800, 600);
    presented();
    ++output.resumes;
    output.capacity = std::string::npos;
    output.read();
    const std::string resumed = presented({.resumed = true});
    EXPECT_EQ(resumed, "\r\n" + std::string(23, '\n') + "\x1b[23A\x1b[J\x1b[23B" + diff(nullptr, frameNow()))
        << "none of the cut frame's bytes, a full frame below";
}

// The first frame of a game picture in a window of the given size, as the terminal gets it.
std::string firstFrameIn(CellGeometry window) {
    const testing::GamePicture picture(testing::GamePicture::Scene::CollapseEnding, 680, 300);
    FakeTerminal output;
    RecordedChanges changes;
    CellDisplay display(picture.raster, changes, output, ColourMode::TrueColour, text::TerminalEncoding::Utf8,
                        text::AmbiguousWidth::Narrow, CellPattern::Half, [window] { return window; });
    display.present(timing::Wait::Key, {});
    return output.received;
}

// A window of one cell per pixel of the picture region shows all of it there is; a larger one
// gets that same frame, in its top-left, for no more memory and no more bytes.
TEST(CellDisplayWindowTest, AWindowLargerThanOneCellPerPixelCostsWhatThatOneCosts) {
    const std::string atLargest = firstFrameIn({840, 301});
    ASSERT_GT(atLargest.size(), 100000u) << "a picture of 840 x 300 cells";
    for (const CellGeometry window : {CellGeometry{65535, 65535}, CellGeometry{2000, 1000}, CellGeometry{65535, 301}}) {
        EXPECT_EQ(firstFrameIn(window), atLargest) << window.columns << "x" << window.rows;
    }
}

// Frame after frame of a shift, some stuck in a terminal that takes nothing for a while and the
// picture of the tick after them dropped: every frame is the difference between two whole renders,
// the one shown and the newest, however the display brings its record of the shown one up to date.
TEST(CellDisplayShiftTest, EveryFrameIsTheDifferenceOfTwoWholeRenders) {
    for (const CellPattern pattern : {CellPattern::Half, CellPattern::Sextant}) {
        SCOPED_TRACE(static_cast<int>(pattern));
        testing::ShiftScene scene;
        FakeTerminal output;
        RecordedChanges changes;
        const CellGeometry window{100, 30};
        CellDisplay display(scene.raster, changes, output, ColourMode::TrueColour, text::TerminalEncoding::Utf8,
                            text::AmbiguousWidth::Narrow, pattern, [&] { return window; });
        FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8, text::AmbiguousWidth::Narrow, pattern);
        const PictureSize size = pictureSizeFor(window.columns, window.rows);
        const CellFitter fitter(pattern);
        TerminalColours colours;
        std::optional<CellFrame> shown;
        std::string expected;
        for (int tick = 0; tick < 40; ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            scene.draw(tick);
            const int phase = tick % 5;
            if (phase == 2 || phase == 3) output.room = 0;  // stuck: this frame waits, the next is dropped
            if (phase == 4) output.read();
            display.present(timing::Wait::Pause, {});
            if (phase == 3) continue;
            const CellFrame now = renderPicture(scene.raster, size, fitter);
            if (shown) {
                expected += encoder.encode(&*shown, now, colours);
            } else {  // the first frame, below the lines it reserves
                const std::string whole = encoder.encode(nullptr, now, colours);
                ASSERT_TRUE(output.received.ends_with(whole));
                expected = output.received;
            }
            shown = now;
            if (phase != 2) {
                ASSERT_EQ(output.received, expected);
            }
        }
    }
}

// The title's fifth line, "はぁ…だからなんなんだよ…意味わかんねぇよ…", on a terminal that draws "…" one
// column wide or two, as measured at start-up: every character stands right after the one
// before, in UTF-8 and in Shift_JIS alike.
TEST(CellDisplayTextTest, AmbiguousCharactersTakeTheMeasuredWidthWithNoGapAfterThem) {
    struct Case {
        text::TerminalEncoding encoding;
        text::AmbiguousWidth ambiguous;
        int ellipsisColumns;
    };
    const Case cases[] = {{text::TerminalEncoding::Utf8, text::AmbiguousWidth::Narrow, 1},
                          {text::TerminalEncoding::Utf8, text::AmbiguousWidth::Wide, 2},
                          {text::TerminalEncoding::Cp932, text::AmbiguousWidth::Narrow, 1},
                          {text::TerminalEncoding::Cp932, text::AmbiguousWidth::Wide, 2}};
    const std::string_view line = "はぁ…だからなんなんだよ…意味わかんねぇよ…";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.encoding)) + ", … " + std::to_string(c.ellipsisColumns) + " wide");
        const testing::GamePicture picture(testing::GamePicture::Scene::TitleAtKeyWait, 200, 350);
        FakeTerminal output;
        RecordedChanges changes;
        const CellGeometry window{80, 24};
        CellDisplay display(picture.raster, changes, output, ColourMode::TrueColour, c.encoding, c.ambiguous,
                            CellPattern::Half, [window] { return window; });
        display.present(timing::Wait::Key, {});
        // The picture's bytes, after the lines it reserves; a Shift_JIS terminal decodes them.
        const std::string frame = output.received.substr(output.received.find("\x1b[?2026h"));
        EXPECT_EQ(frame.find("  \x1b[2D"), std::string::npos) << "no cells cleared around a character";
        testing::TerminalScreen screen(80, 24, 23, c.ambiguous);
        screen.feed(c.encoding == text::TerminalEncoding::Utf8 ? frame : text::cp932ToUtf8(frame));
        const int under = (300 - PICTURE_REGION.left) * pictureSizeFor(80, 24).columns / PICTURE_REGION.width();
        int row = 0;
        while (row < 23 && !(screen.glyph(under, row) == "は" && screen.glyph(under + 2, row) == "ぁ")) ++row;
        ASSERT_LT(row, 23) << "the line starts under x 300";
        int column = under;
        for (std::size_t i = 0; i < line.size();) {
            const text::Utf8Sequence character = text::decodeUtf8(line.substr(i));
            EXPECT_EQ(screen.glyph(column, row), line.substr(i, character.length)) << "at column " << column;
            const int width = character.codePoint == U'…' ? c.ellipsisColumns : 2;
            if (width == 2) {
                EXPECT_EQ(screen.glyph(column + 1, row), "") << "the right half at " << column + 1;
            }
            column += width;
            i += character.length;
        }
        EXPECT_EQ(screen.glyph(column, row), " ") << "the line ends there";
    }
}

}  // namespace
}  // namespace tsubahaki::display
