#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "draw/internal/paint_line.h"
#include "draw/pixel_picture.h"

namespace tsubahaki::draw {
namespace {

using testing::PAPER;
using testing::PEN;

constexpr int ORIGIN = 10;  // lines are drawn around (ORIGIN, ORIGIN) of a 21 x 21 bitmap

// The pixels a line lights, relative to the origin, row by row.
std::vector<Point> litPixels(Point from, Point to) {
    Bitmap bitmap(2 * ORIGIN + 1, 2 * ORIGIN + 1, PAPER);
    paintLine(bitmap, {ORIGIN + from.x, ORIGIN + from.y}, {ORIGIN + to.x, ORIGIN + to.y}, PEN);
    std::vector<Point> lit;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y) == PEN) lit.push_back({x - ORIGIN, y - ORIGIN});
        }
    }
    return lit;
}

std::vector<Point> sortedByRow(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return points;
}

struct LineCase {
    Point from;
    Point to;
    std::vector<Point> lit;
};

TEST(RasterLineTest, LightsTheStartAndStopsBeforeTheEnd) {
    const LineCase cases[] = {
        {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{4, 0}, {0, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}}},
        {{0, 3}, {0, 0}, {{0, 1}, {0, 2}, {0, 3}}},
        // x-major going down, then going up (which rounds its steps the other way)
        {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{0, 0}, {4, -2}, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},
        {{0, 0}, {-4, 2}, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}}},
        // y-major going right, then going left
        {{0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{0, 0}, {-2, -4}, {{0, 0}, {-1, -1}, {-1, -2}, {-2, -3}}},
        // exactly 45 degrees
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{0, 0}, {-3, 3}, {{0, 0}, {-1, 1}, {-2, 2}}},
        {{5, 1}, {0, 0}, {{2, 0}, {1, 0}, {5, 1}, {4, 1}, {3, 1}}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(litPixels(c.from, c.to), sortedByRow(c.lit))
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST(RasterLineTest, EveryDirectionLightsOnePixelPerStepOfItsLongerAxis) {
    for (int dy = -7; dy <= 7; ++dy) {
        for (int dx = -7; dx <= 7; ++dx) {
            const std::vector<Point> lit = litPixels({0, 0}, {dx, dy});
            const auto has = [&](Point p) { return std::find(lit.begin(), lit.end(), p) != lit.end(); };
            EXPECT_EQ(lit.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)))) << dx << "," << dy;
            EXPECT_EQ(has({0, 0}), dx != 0 || dy != 0) << dx << "," << dy;
            EXPECT_FALSE(has({dx, dy})) << dx << "," << dy;
        }
    }
}

TEST(RasterLineTest, ZeroLengthLineDrawsNothing) {
    Bitmap bitmap(5, 5, PAPER);
    EXPECT_TRUE(paintLine(bitmap, {2, 2}, {2, 2}, PEN).isEmpty());
    EXPECT_EQ(std::count(bitmap.pixels().begin(), bitmap.pixels().end(), PEN), 0);
}

}  // namespace
}  // namespace tsubahaki::draw
