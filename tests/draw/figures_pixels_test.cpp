#include <gtest/gtest.h>

#include "console/random.h"
#include "draw/figures.h"
#include "draw/raster_surface.h"

namespace tsubahaki::draw {
namespace {

// The figures drawn on the raster, probed pixel by pixel.
class FiguresPixelsTest : public ::testing::Test {
protected:
    FiguresPixelsTest() {
        palette.createPalette();
        drawField(raster, palette);
        drawRoad(raster, palette);
    }
    ~FiguresPixelsTest() override { palette.releasePalette(); }

    Colour at(int x, int y) const { return raster.bitmap().pixel(x, y); }

    RasterSurface raster;
    Palette palette{raster};
};

TEST_F(FiguresPixelsTest, ACarsBodyAndCabinTakeItsColourWhileWheelsAndOutlineStayBlack) {
    const Tool red = palette.redBrush();
    drawCar(raster, palette, 300, red);
    struct Probe {
        int x, y;
        Colour expected;
    };
    for (const Probe p : {Probe{555, 300, RED}, Probe{510, 310, RED}, Probe{600, 310, RED}, Probe{555, 280, RED},
                          Probe{535, 277, RED}, Probe{555, 325, BLACK}, Probe{505, 300, BLACK}, Probe{530, 290, BLACK},
                          Probe{555, 275, BLACK}, Probe{530, 330, BLACK}, Probe{580, 330, BLACK},
                          Probe{520, 280, GRAY}, Probe{555, 270, GRAY}, Probe{610, 300, GRAY}}) {
        EXPECT_EQ(at(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST_F(FiguresPixelsTest, ACarUnderTheTopCoverKeepsItsFillInsideItsOutline) {
    drawCar(raster, palette, 125, palette.redBrush());
    EXPECT_EQ(at(555, 101), RED) << "the cabin reaches the field's top border at y 100";
    EXPECT_EQ(at(555, 100), BLACK);
    EXPECT_EQ(at(555, 99), WHITE) << "nothing leaks above the field";
    EXPECT_EQ(at(520, 110), GRAY) << "the road beside the cabin keeps its colour";
    drawRoadCovers(raster, palette);
    EXPECT_EQ(at(555, 130), BLACK) << "the whole car lies under the cover";
}

TEST_F(FiguresPixelsTest, TheManagersFaceShowsTheSpitBrush) {
    drawManager(raster, palette, 750, 350);
    EXPECT_EQ(at(760, 350), LIGHT_YELLOW) << "255, 255, 180 before the first new spit colour";
    EXPECT_EQ(at(742, 338), BLACK) << "eye";
    EXPECT_EQ(at(750, 310), BLACK) << "hat";
    EXPECT_EQ(at(717, 345), GRAY) << "lips, jutting towards the road";
    console::Random random;
    random.seedRandom(7);
    palette.newSpitBrush(random);
    drawManager(raster, palette, 750, 350);
    drawSpit(raster, palette, 400, 350);
    EXPECT_EQ(at(760, 350), raster.tools().colourOf(palette.spitBrush()));
    EXPECT_EQ(at(400, 350), at(760, 350)) << "spit and face in one colour";
}

TEST_F(FiguresPixelsTest, ThePlayersLipsAreRedAndHisEyeBlack) {
    drawPlayer(raster, palette, 200, 350);
    EXPECT_EQ(at(207, 337), BLACK);
    EXPECT_EQ(at(233, 345), RED);
    EXPECT_EQ(at(233, 355), RED);
    EXPECT_EQ(at(185, 360), WHITE);
    EXPECT_EQ(at(170, 350), BLACK) << "the head's outline";
}

TEST_F(FiguresPixelsTest, TheZeroRectangleChangesNothing) {
    drawPlayer(raster, palette, 200, 350);
    const std::vector<Colour> before = raster.bitmap().pixels();
    drawZeroRectangle(raster);
    EXPECT_EQ(raster.bitmap().pixels(), before);
}

}  // namespace
}  // namespace tsubahaki::draw
