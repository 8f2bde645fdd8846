#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <deque>

#include "draw/flood_fill.h"
#include "draw/internal/paint_line.h"
#include "draw/internal/paint_rectangle.h"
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

// The pixels 4-connected to start through pixels other than the border, found one pixel at a time.
std::vector<bool> referenceRegion(const Bitmap& bitmap, Point start, Colour border) {
    std::vector<bool> inside(bitmap.pixels().size(), false);
    std::deque<Point> open{start};
    while (!open.empty()) {
        const Point p = open.front();
        open.pop_front();
        if (!bitmap.contains(p.x, p.y) || bitmap.pixel(p.x, p.y) == border || inside[bitmap.index(p.x, p.y)]) continue;
        inside[bitmap.index(p.x, p.y)] = true;
        open.insert(open.end(), {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}});
    }
    return inside;
}

// Walls scattered at a given density, so that rows hold many runs, some of them reached only
// around a bend, across the 64-pixel words of the search's marks.
Bitmap scatteredWalls(int width, int height, std::uint32_t seed, int wallsInTen) {
    Bitmap bitmap(width, height, PAPER);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            if (static_cast<int>((seed >> 16) % 10) < wallsInTen) bitmap.pixel(x, y) = PEN;
        }
    }
    return bitmap;
}

// One flood for bitmaps of several sizes and many fills one after another, as the raster keeps
// its own: what one search marked must not hold back the next.
TEST(RasterFloodFillTest, FillsExactlyTheConnectedPixelsFillAfterFill) {
    struct Case {
        int width, height;
        std::uint32_t seed;
        int wallsInTen;
    };
    const Case cases[] = {
        {150, 40, 1, 3}, {64, 9, 2, 2}, {200, 30, 3, 4}, {65, 65, 4, 3}, {7, 5, 5, 1}, {150, 40, 1, 3},
    };
    FloodFill flood;
    for (const Case& c : cases) {
        Bitmap bitmap = scatteredWalls(c.width, c.height, c.seed, c.wallsInTen);
        for (int y = 0; y < c.height; y += 3) {
            for (int x = 0; x < c.width; x += 7) {
                if (bitmap.pixel(x, y) != PAPER) continue;  // a wall, or in a region filled already
                const std::vector<bool> expected = referenceRegion(bitmap, {x, y}, PEN);
                flood.fill(bitmap, {x, y}, PEN, BRUSH);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(bitmap.pixels()[i] == BRUSH, expected[i])
                        << "seed " << c.seed << ", from " << x << "," << y << ": pixel " << i % c.width << ","
                        << i / c.width;
                }
                // Told apart from the next region, which may spread over it as over any colour.
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    if (expected[i]) bitmap.pixel(static_cast<int>(i) % c.width, static_cast<int>(i) / c.width) = OTHER;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tsubahaki::draw
