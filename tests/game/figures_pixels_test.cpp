#include <gtest/gtest.h>

#include "draw/raster_surface.h"
#include "game/figures.h"
#include "game/random.h"

namespace tsubahaki::game {
namespace {

// The figures drawn on the raster, probed pixel by pixel.
class FiguresPixelsTest : public ::testing::Test {
protected:
    FiguresPixelsTest() {
        palette.createPalette();
        game::drawField(raster, palette);
        game::drawRoad(raster, palette);
    }
    ~FiguresPixelsTest() override { palette.releasePalette(); }

    draw::Colour at(int x, int y) const { return raster.bitmap().pixel(x, y); }

    draw::RasterSurface raster;
    Palette palette{raster};
};

TEST_F(FiguresPixelsTest, ACarsBodyAndCabinTakeItsColourWhileWheelsAndOutlineStayBlack) {
    const draw::Tool red = palette.redBrush();
    game::drawCar(raster, palette, 300, red);
    struct Probe {
        int x, y;
        draw::Colour expected;
    };
    for (const Probe p : {Probe{555, 300, game::RED}, Probe{510, 310, RED}, Probe{600, 310, RED}, Probe{555, 280, RED},
                          Probe{535, 277, RED}, Probe{555, 325, game::BLACK}, Probe{505, 300, BLACK}, Probe{530, 290, BLACK},
                          Probe{555, 275, BLACK}, Probe{530, 330, BLACK}, Probe{580, 330, BLACK},
                          Probe{520, 280, game::GRAY}, Probe{555, 270, GRAY}, Probe{610, 300, GRAY}}) {
        EXPECT_EQ(at(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST_F(FiguresPixelsTest, ACarUnderTheTopCoverKeepsItsFillInsideItsOutline) {
    game::drawCar(raster, palette, 125, palette.redBrush());
    EXPECT_EQ(at(555, 101), game::RED) << "the cabin reaches the field's top border at y 100";
    EXPECT_EQ(at(555, 100), game::BLACK);
    EXPECT_EQ(at(555, 99), game::WHITE) << "nothing leaks above the field";
    EXPECT_EQ(at(520, 110), game::GRAY) << "the road beside the cabin keeps its colour";
    game::drawRoadCovers(raster, palette);
    EXPECT_EQ(at(555, 130), game::BLACK) << "the whole car lies under the cover";
}

TEST_F(FiguresPixelsTest, TheManagersFaceShowsTheSpitBrush) {
    game::drawManager(raster, palette, 750, 350);
    EXPECT_EQ(at(760, 350), game::LIGHT_YELLOW) << "255, 255, 180 before the first new spit colour";
    EXPECT_EQ(at(742, 338), game::BLACK) << "eye";
    EXPECT_EQ(at(750, 310), game::BLACK) << "hat";
    EXPECT_EQ(at(717, 345), game::GRAY) << "lips, jutting towards the road";
    game::Random random;
    random.seedRandom(7);
    palette.newSpitBrush(random);
    drawManager(raster, palette, 750, 350);
    game::drawSpit(raster, palette, 400, 350);
    EXPECT_EQ(at(760, 350), raster.tools().colourOf(palette.spitBrush()));
    EXPECT_EQ(at(400, 350), at(760, 350)) << "spit and face in one colour";
}

TEST_F(FiguresPixelsTest, ThePlayersLipsAreRedAndHisEyeBlack) {
    game::drawPlayer(raster, palette, 200, 350);
    EXPECT_EQ(at(207, 337), game::BLACK);
    EXPECT_EQ(at(233, 345), game::RED);
    EXPECT_EQ(at(233, 355), game::RED);
    EXPECT_EQ(at(185, 360), game::WHITE);
    EXPECT_EQ(at(170, 350), game::BLACK) << "the head's outline";
}

TEST_F(FiguresPixelsTest, TheZeroRectangleChangesNothing) {
    game::drawPlayer(raster, palette, 200, 350);
    const std::vector<draw::Colour> before = raster.bitmap().pixels();
    game::drawZeroRectangle(raster);
    EXPECT_EQ(raster.bitmap().pixels(), before);
}

}  // namespace
}  // namespace tsubahaki::game
