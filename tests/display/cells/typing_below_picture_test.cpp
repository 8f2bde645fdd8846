#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/cells/cell_display.h"
#include "display/fake_terminal.h"

namespace tsubahaki::display {
namespace {

const std::string SHOW_CURSOR = "\x1b[?25h";
const std::string HIDE_CURSOR = "\x1b[?25l";

// A cell display with a picture shown, as it stands when the player is asked for a name.
struct TypingBelowPicture : ::testing::Test {
    TypingBelowPicture() {
        raster.rectangle(100, 100, 800, 600);
        display.present(timing::Wait::Key, {});
    }
    std::string presented(TerminalEvents events) {
        const std::size_t before = output.received.size();
        display.present(timing::Wait::Key, events);
        return output.received.substr(before);
    }
    void consoleText(const std::string& text) {
        display.beforeConsoleText();
        output.received += text;
        display.consoleTextWritten(text);
    }

    FakeTerminal output;
    draw::RasterSurface raster;
    RecordedChanges changes;
    CellDisplay display{raster, changes, output, ColourMode::TrueColour, text::TerminalEncoding::Utf8,
                        text::AmbiguousWidth::Narrow, CellPattern::Half, [] { return CellGeometry{80, 24}; }};
};

TEST_F(TypingBelowPicture, TheCursorShowsWhileThePlayerTypesAsTheTerminalsStateForAResume) {
    ASSERT_EQ(changes.sent.size(), 1u);
    EXPECT_EQ(changes.sent[0].first, HIDE_CURSOR) << "hidden for the picture, undone at the end";
    display.beginTyping();
    EXPECT_EQ(changes.states, std::vector<std::string>{SHOW_CURSOR}) << "a resume now shows the cursor too";
    display.endTyping();
    EXPECT_EQ(changes.states, (std::vector<std::string>{SHOW_CURSOR, HIDE_CURSOR}));
    EXPECT_EQ(changes.sent.size(), 1u) << "nothing more to undo";
}

TEST_F(TypingBelowPicture, AResumeAfterConsoleTextDrawsNoPictureBelowIt) {
    consoleText("prompt: ");
    display.beginTyping();
    display.endTyping();
    consoleText("the table\n");
    const std::size_t afterTable = output.received.size();
    EXPECT_EQ(presented({.resumed = true}), "") << "the key wait after the table";
    EXPECT_TRUE(display.finish({.resumed = true}));
    EXPECT_EQ(output.received.size(), afterTable) << "nor at the end";
}

TEST_F(TypingBelowPicture, APictureDrawnAfterTheTextStillGoesBelowIt) {
    consoleText("some words\n");
    EXPECT_EQ(presented({.resumed = true}), "");
    raster.ellipse(440, 340, 460, 360);
    EXPECT_NE(presented({}), "") << "a new drawing is shown, placed afresh";
}

}  // namespace
}  // namespace tsubahaki::display
