#include "game/palette.h"

#include <gtest/gtest.h>

#include <deque>

#include "support/checking_surface.h"

namespace tsubahaki::game {
namespace {

using testing::CheckingSurface;

// Hands out chosen numbers, as the generator would.
class ScriptedRandom : public game::Random {
public:
    explicit ScriptedRandom(std::initializer_list<int> numbers) : numbers_(numbers) {}
    int randomNumber() override {
        if (numbers_.empty()) return 0;
        const int next = numbers_.front();
        numbers_.pop_front();
        return next;
    }

private:
    std::deque<int> numbers_;
};

TEST(PaletteTest, CreatesTheFixedToolsAndTheLightYellowSpitBrush) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    EXPECT_EQ(surface.calls(), (std::vector<std::string>{
                                   "CreatePen(000000)=3", "CreateSolidBrush(FFFFFF)=4", "CreateSolidBrush(B4B4B4)=5",
                                   "CreateSolidBrush(000000)=6", "CreateSolidBrush(0000FF)=7",
                                   "CreateSolidBrush(B4FFFF)=8"}));
    for (int car = 0; car < CAR_SLOTS; ++car) EXPECT_EQ(palette.carBrush(car), palette.whiteBrush());
    palette.releasePalette();
}

TEST(PaletteTest, NewSpitBrushTakesTheLowByteOfThreeDraws) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    ScriptedRandom random{256, 511, 32767};
    palette.newSpitBrush(random);
    EXPECT_EQ(surface.tools().colourOf(palette.spitBrush()), draw::rgb(0, 255, 255));
    palette.releasePalette();
}

TEST(PaletteTest, ARunWithoutRepaintOrHitCreatesAndReleasesSevenTools) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    ScriptedRandom random{1, 2, 3};
    palette.newSpitBrush(random);
    palette.releasePalette();
    EXPECT_EQ(surface.tools().createdCount(), 7);
    EXPECT_EQ(surface.tools().deletedCount(), 7);
}

TEST(PaletteTest, ReleaseFollowsItsOrderWithTheInitialToolsSelectedBack) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    surface.selectObject(palette.blackPen());
    surface.selectObject(palette.redBrush());
    ScriptedRandom random{};
    palette.repaintCar(2);  // car 2 takes the light-yellow brush
    palette.newSpitBrush(random);
    surface.clearCalls();
    palette.releasePalette();
    EXPECT_EQ(surface.calls(), (std::vector<std::string>{"SelectObject(1)", "SelectObject(2)", "DeleteObject(3)",
                                                         "DeleteObject(4)", "DeleteObject(5)", "DeleteObject(6)",
                                                         "DeleteObject(7)", "DeleteObject(8)", "DeleteObject(9)"}));
}

TEST(PaletteTest, ASpitBrushSupersededByAHitWaitsUntilItIsNoLongerSelected) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    ScriptedRandom random{};
    palette.newSpitBrush(random);  // the title's first colour
    const draw::Tool flying = palette.spitBrush();
    surface.selectObject(flying);  // the spit was just drawn with it
    palette.newSpitBrush(random);  // the hit
    EXPECT_TRUE(surface.tools().isLive(flying)) << "still selected: not released yet";
    surface.selectObject(palette.blackBrush());
    palette.newSpitBrush(random);  // the next hit releases it
    EXPECT_FALSE(surface.tools().isLive(flying));
    palette.releasePalette();  // and the checking surface sees no second delete
}

TEST(PaletteTest, ACarRepaintedTwiceRetiresItsFirstBrushAndKeepsTheSecond) {
    CheckingSurface surface;
    Palette palette(surface);
    palette.createPalette();
    ScriptedRandom random{};
    palette.newSpitBrush(random);
    const draw::Tool first = palette.spitBrush();
    palette.repaintCar(1);
    palette.newSpitBrush(random);
    EXPECT_TRUE(surface.tools().isLive(first)) << "a car still shows it";
    const draw::Tool second = palette.spitBrush();
    palette.repaintCar(1);
    palette.newSpitBrush(random);
    EXPECT_FALSE(surface.tools().isLive(first));
    EXPECT_EQ(palette.carBrush(1), second);
    surface.selectObject(second);  // the car is drawn, then re-enters at the top
    palette.restartCar(1);
    EXPECT_TRUE(surface.tools().isLive(second)) << "selected: kept until deselected";
    palette.releasePalette();
    EXPECT_EQ(surface.tools().createdCount(), surface.tools().deletedCount());
}

}  // namespace
}  // namespace tsubahaki::game
