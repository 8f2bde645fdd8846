#include <gtest/gtest.h>

#include <climits>

#include "draw/flood_fill.h"
#include "draw/paint_line.h"
#include "draw/paint_rectangle.h"
#include "draw/pixel_picture.h"

namespace tsubahaki::draw {
namespace {

using testing::BRUSH;
using testing::PAPER;
using testing::PEN;
using testing::picture;

constexpr Colour OTHER = rgb(0, 0, 255);

TEST(RasterFloodFillTest, FillsUpToABlackBorderAndNoFurther) {
    Bitmap bitmap(8, 7, PAPER);
    paintRectangle(bitmap, {1, 1, 7, 6}, PEN, PAPER);
    bitmap.pixel(3, 3) = OTHER;  // any colour but the border's is filled over
    FloodFill flood;
    EXPECT_EQ(flood.fill(bitmap, {2, 2}, PEN, BRUSH), (Box{2, 2, 6, 5}));
    EXPECT_EQ(picture(bitmap), (std::vector<std::string>{
                                   "........",
                                   ".######.",
                                   ".#++++#.",
                                   ".#++++#.",
                                   ".#++++#.",
                                   ".######.",
                                   "........",
                               }));
}

TEST(RasterFloodFillTest, SpreadsOnlyToTheFourNeighboursSoADiagonalWallHolds) {
    Bitmap bitmap(6, 6, PAPER);
    for (int i = 0; i < 6; ++i) bitmap.pixel(i, 5 - i) = PEN;
    FloodFill flood;
    flood.fill(bitmap, {0, 0}, PEN, BRUSH);
    EXPECT_EQ(picture(bitmap), (std::vector<std::string>{
                                   "+++++#",
                                   "++++#.",
                                   "+++#..",
                                   "++#...",
                                   "+#....",
                                   "#.....",
                               }));
}

TEST(RasterFloodFillTest, StartOnTheBorderColourOrOffTheBitmapDoesNothing) {
    const Point starts[] = {{2, 0}, {-1, 3}, {6, 3}, {3, -1}, {3, 6}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const Point start : starts) {
        Bitmap bitmap(6, 6, PAPER);
        paintLine(bitmap, {2, 0}, {2, 6}, PEN);
        const std::vector<std::string> before = picture(bitmap);
        FloodFill flood;
        EXPECT_TRUE(flood.fill(bitmap, start, PEN, BRUSH).isEmpty()) << start.x << "," << start.y;
        EXPECT_EQ(picture(bitmap), before) << start.x << "," << start.y;
    }
}

TEST(RasterFloodFillTest, RegionOpenToTheEdgesFillsUpToTheEdges) {
    Bitmap bitmap(7, 5, PAPER);
    paintRectangle(bitmap, {2, 1, 5, 4}, PEN, PAPER);
    FloodFill flood;
    EXPECT_EQ(flood.fill(bitmap, {6, 4}, PEN, BRUSH), bitmap.bounds());
    EXPECT_EQ(picture(bitmap), (std::vector<std::string>{
                                   "+++++++",
                                   "++###++",
                                   "++#.#++",
                                   "++###++",
                                   "+++++++",
                               }));
}

TEST(RasterFloodFillTest, RegionIsFoundBeforePaintingSoTheBorderColourFillsItWhole) {
    Bitmap bitmap(6, 4, PAPER);
    paintLine(bitmap, {3, 0}, {3, 4}, PEN);
    FloodFill flood;
    flood.fill(bitmap, {0, 0}, PEN, PEN);
    EXPECT_EQ(picture(bitmap), (std::vector<std::string>{"####..", "####..", "####..", "####.."}));
}

TEST(RasterFloodFillTest, RepeatedFillsOfOneRegionEachPaintItAll) {
    Bitmap bitmap(6, 4, PAPER);
    paintLine(bitmap, {3, 0}, {3, 4}, PEN);
    FloodFill flood;
    for (const Colour brush : {BRUSH, OTHER, BRUSH}) {
        flood.fill(bitmap, {1, 1}, PEN, brush);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.pixel(x, y), brush) << x << "," << y;
            EXPECT_EQ(bitmap.pixel(4, y), PAPER);
        }
    }
}

}  // namespace
}  // namespace tsubahaki::draw
