// Frames sent through the change map must leave the terminal showing exactly what frames drawn
// whole leave: the screens are emulated and compared cell by cell over the frames of a shift,
// on terminals that draw ambiguous characters one cell wide and two, in half blocks, quadrants
// and sextants.

#include <gtest/gtest.h>

#include <string>

#include "display/cells/cell_fit.h"
#include "display/cells/cell_form.h"
#include "display/cells/frame_encoder.h"
#include "display/cells/picture_frame.h"
#include "display/core/change_map.h"
#include "display/shift_scene.h"
#include "display/terminal_screen.h"
#include "text/text_codec.h"

namespace tsubahaki::display {
namespace {

using testing::ShiftScene;
using testing::TerminalScreen;

TerminalScreen::Colour shownColour(draw::Colour c, ColourMode mode) {
    if (mode == ColourMode::Palette256) return 0x1000000u + static_cast<std::uint32_t>(nearestPaletteIndex(c));
    return static_cast<std::uint32_t>(c.red() << 16 | c.green() << 8 | c.blue());
}

// The colours a quadrant or sextant cell shows in its sub-pixels, row by row: top where its mask
// says, bottom elsewhere.
std::vector<TerminalScreen::Colour> expectedSubPixels(const Cell& cell, PatternShape shape, ColourMode mode) {
    std::vector<TerminalScreen::Colour> colours;
    for (int i = 0; i < shape.count(); ++i) {
        colours.push_back(shownColour((cell.mask >> i & 1U) != 0 ? cell.top : cell.bottom, mode));
    }
    return colours;
}

// How a cell of the frame must look on the screen: where ambiguous characters are wide, a half-block
// picture cell is one colour. The tail of a wide character is left out: terminals differ on it.
std::optional<TerminalScreen::Look> expectedLook(const Cell& cell, ColourMode mode, text::AmbiguousWidth ambiguous) {
    const draw::Colour ink{0, 0, 0}, paper{255, 255, 255};
    std::string cp932;
    if (cell.code > 0xFF) cp932.push_back(static_cast<char>(cell.code >> 8));
    cp932.push_back(static_cast<char>(cell.code & 0xFF));
    switch (cell.kind) {
        case CellKind::Picture:
            if (ambiguous == text::AmbiguousWidth::Wide) {
                const TerminalScreen::Colour colour = shownColour(oneColourOf(cell.top, cell.bottom), mode);
                return TerminalScreen::Look{"", colour, colour};
            }
            return TerminalScreen::Look{"", shownColour(cell.top, mode), shownColour(cell.bottom, mode)};
        case CellKind::Text:
        case CellKind::WideText:
            // A space in a text shows as plain paper.
            if (cell.code == ' ') return TerminalScreen::Look{"", shownColour(paper, mode), shownColour(paper, mode)};
            return TerminalScreen::Look{text::cp932ForTerminal(cp932, text::TerminalEncoding::Utf8),
                                        shownColour(ink, mode), shownColour(paper, mode)};
        case CellKind::WideTail: return std::nullopt;
        case CellKind::Blank: return TerminalScreen::Look{"", std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

// Whether the screen shows the cell of the frame at (c, r) as it must look.
bool showsCell(const TerminalScreen& screen, const CellFrame& frame, int c, int r, ColourMode mode,
               const CellFitter& fitter, text::AmbiguousWidth ambiguous) {
    const Cell& cell = frame.at(c, r);
    if (cell.kind == CellKind::Picture && fitter.pattern() != CellPattern::Half) {
        const PatternShape shape = fitter.shape();
        return screen.subPixels(c, r, shape.across, shape.down) == expectedSubPixels(cell, shape, mode);
    }
    const auto expected = expectedLook(cell, mode, ambiguous);
    return !expected || screen.look(c, r) == *expected;
}

// The screen shows the frame and the cursor waits below it, outside any synchronized update.
void expectShows(const TerminalScreen& screen, const CellFrame& frame, ColourMode mode, const CellFitter& fitter,
                 text::AmbiguousWidth ambiguous) {
    int wrong = 0;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) {
            if (showsCell(screen, frame, c, r, mode, fitter, ambiguous)) continue;
            if (++wrong <= 3) ADD_FAILURE() << "cell " << c << "," << r << " shows " << screen.look(c, r).glyph;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(screen.cursorRow(), frame.rows());
    EXPECT_EQ(screen.cursorColumn(), 0);
    EXPECT_FALSE(screen.synchronizing());
}

// Two screens show the same: cell by cell the same look, or for block characters the same colours
// in each sub-pixel (a mask in ink on paper looks as its complement in paper on ink does).
void expectSameScreens(const TerminalScreen& a, const TerminalScreen& b, const CellFrame& frame, PatternShape shape) {
    int different = 0;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) {
            const auto subPixels = a.subPixels(c, r, shape.across, shape.down);
            const bool sameLook = a.look(c, r) == b.look(c, r);
            const bool sameBlocks = subPixels && subPixels == b.subPixels(c, r, shape.across, shape.down);
            different += sameLook || sameBlocks ? 0 : 1;
        }
    }
    EXPECT_EQ(different, 0);
}

TEST(FrameScreenTest, FramesThroughTheChangeMapShowWhatWholeFramesShow) {
    struct Case {
        ColourMode mode;
        PictureSize first;
        PictureSize second;  // the terminal is resized halfway
        bool forgetOnResize;
        text::AmbiguousWidth ambiguous;
        CellPattern pattern = CellPattern::Half;
    };
    const Case cases[] = {
        {ColourMode::TrueColour, {175, 63}, {64, 23}, true, text::AmbiguousWidth::Narrow},
        {ColourMode::Palette256, {64, 23}, {175, 63}, false, text::AmbiguousWidth::Narrow},
        {ColourMode::TrueColour, {80, 28}, {80, 28}, false, text::AmbiguousWidth::Narrow},
        {ColourMode::TrueColour, {175, 63}, {64, 23}, true, text::AmbiguousWidth::Wide},
        {ColourMode::Palette256, {80, 28}, {80, 28}, false, text::AmbiguousWidth::Wide},
        {ColourMode::TrueColour, {175, 63}, {64, 23}, true, text::AmbiguousWidth::Narrow, CellPattern::Quadrant},
        {ColourMode::Palette256, {64, 23}, {80, 28}, false, text::AmbiguousWidth::Wide, CellPattern::Quadrant},
        {ColourMode::TrueColour, {64, 23}, {175, 63}, false, text::AmbiguousWidth::Narrow, CellPattern::Sextant},
        {ColourMode::TrueColour, {175, 63}, {64, 23}, true, text::AmbiguousWidth::Wide, CellPattern::Sextant},
        {ColourMode::Palette256, {80, 28}, {80, 28}, false, text::AmbiguousWidth::Narrow, CellPattern::Sextant},
    };
    constexpr int TICKS = 36;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first.columns) + "x" + std::to_string(c.first.rows) + " pattern " +
                     std::to_string(static_cast<int>(c.pattern)) +
                     (c.ambiguous == text::AmbiguousWidth::Wide ? ", ambiguous wide" : ""));
        ShiftScene scene;
        ChangeTracker tracker(PICTURE_REGION);
        const CellFitter fitter(c.pattern, c.ambiguous);
        PictureRenderer renderer(fitter);
        FrameEncoder viaMap(c.mode, text::TerminalEncoding::Utf8, c.ambiguous, c.pattern);
        FrameEncoder whole(c.mode, text::TerminalEncoding::Utf8, c.ambiguous, c.pattern);
        PictureSize size = c.first;
        std::optional<TerminalScreen> mapped, drawnWhole;
        CellFrame shown;
        TerminalColours colours;
        for (int tick = 0; tick < TICKS; ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            if (tick == 0 || tick == TICKS / 2) {
                size = tick == 0 ? c.first : c.second;
                mapped.emplace(size.columns, size.rows + 1, size.rows, c.ambiguous);
                drawnWhole.emplace(size.columns, size.rows + 1, size.rows, c.ambiguous);
                shown = CellFrame();
                colours = {};
                if (c.forgetOnResize) tracker.forget();
            }
            scene.draw(tick);
            const CellFrame& rendered = renderer.render(scene.raster, size, tracker.update(scene.raster));
            const CellFrame expected = renderPicture(scene.raster, size, fitter);
            ASSERT_EQ(rendered, expected) << "the change map renders what a whole render gives";
            // Now and then a frame is dropped while the terminal is busy: the next one is the
            // difference from the frame shown, two ticks back.
            if (tick % 5 == 3) continue;
            mapped->feed(viaMap.encode(shown.rows() ? &shown : nullptr, rendered, colours));
            shown = rendered;
            drawnWhole->feed(whole.encode(nullptr, expected));
            expectShows(*mapped, expected, c.mode, fitter, c.ambiguous);
            expectSameScreens(*mapped, *drawnWhole, expected, fitter.shape());
            // The next frame starts from the colours the encoder believes in force: the screen's.
            ASSERT_TRUE(colours.background);
            const auto believed = [&](std::optional<draw::Colour> colour) {
                return colour ? shownColour(*colour, c.mode) : TerminalScreen::Colour();
            };
            EXPECT_EQ(mapped->foreground(), believed(colours.foreground));
            EXPECT_EQ(mapped->background(), believed(colours.background));
            EXPECT_EQ(mapped->reversed(), colours.reversed);
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
