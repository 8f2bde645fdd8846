#include <gtest/gtest.h>

#include <functional>

#include "game/figures.h"
#include "support/checking_surface.h"

namespace tsubahaki::game {
namespace {

using testing::CheckingSurface;

struct FigureCase {
    const char* name;
    std::function<void(draw::Surface&, const Palette&)> draw;
    std::size_t calls;
    std::function<draw::Tool(const Palette&)> brushLeft;
};

TEST(FiguresCallsTest, EachFigureMakesItsCallsAndLeavesTheBlackPenSelected) {
    const FigureCase cases[] = {
        {"field", [](draw::Surface& s, const Palette& p) { game::drawField(s, p); }, 3, [](const Palette& p) { return p.whiteBrush(); }},
        {"road", [](draw::Surface& s, const Palette& p) { game::drawRoad(s, p); }, 3, [](const Palette& p) { return p.grayBrush(); }},
        {"covers", [](draw::Surface& s, const Palette& p) { game::drawRoadCovers(s, p); }, 4,
         [](const Palette& p) { return p.blackBrush(); }},
        {"car", [](draw::Surface& s, const Palette& p) { game::drawCar(s, p, 300, p.carBrush(0)); }, 15,
         [](const Palette& p) { return p.carBrush(0); }},
        {"player", [](draw::Surface& s, const Palette& p) { game::drawPlayer(s, p, 200, 350); }, 8,
         [](const Palette& p) { return p.redBrush(); }},
        {"manager", [](draw::Surface& s, const Palette& p) { game::drawManager(s, p, 750, 350); }, 12,
         [](const Palette& p) { return p.blackBrush(); }},
        {"spit", [](draw::Surface& s, const Palette& p) { game::drawSpit(s, p, 300, 350); }, 3,
         [](const Palette& p) { return p.spitBrush(); }},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckingSurface surface;
        Palette palette(surface);
        palette.createPalette();
        surface.selectObject(palette.redBrush());
        surface.clearCalls();
        c.draw(surface, palette);
        EXPECT_EQ(surface.calls().size(), c.calls);
        EXPECT_EQ(surface.currentTool(draw::ToolKind::Pen), palette.blackPen());
        EXPECT_EQ(surface.currentTool(draw::ToolKind::Brush), c.brushLeft(palette));
        palette.releasePalette();
    }
}

TEST(FiguresCallsTest, TheCarIsOneClosedOutlineWithReversedWheelBoxAndAFillBetweenTheWheels) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    surface.clearCalls();
    game::drawCar(surface, palette, 125, palette.whiteBrush());
    EXPECT_EQ(surface.calls(),
              (std::vector<std::string>{"SelectObject(3)", "MoveToEx(505,150)", "LineTo(505,122)", "LineTo(530,122)",
                                        "LineTo(530,100)", "LineTo(580,100)", "LineTo(580,122)", "LineTo(605,122)",
                                        "LineTo(605,150)", "LineTo(505,150)", "SelectObject(6)",
                                        "Ellipse(520,140,540,160)", "Ellipse(590,140,570,160)", "SelectObject(4)",
                                        "ExtFloodFill(555,125):000000"}));
    palette.releasePalette();
}

TEST(FiguresCallsTest, TheZeroRectangleSelectsNothing) {
    CheckingSurface surface;
    game::drawZeroRectangle(surface);
    EXPECT_EQ(surface.calls(), (std::vector<std::string>{"Rectangle(0,0,0,0)"}));
}

}  // namespace
}  // namespace tsubahaki::game
