#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "draw/flood_fill.h"
#include "draw/internal/paint_ellipse.h"
#include "draw/internal/paint_line.h"
#include "draw/internal/paint_rectangle.h"
#include "draw/paint_text.h"
#include "draw/pixel_picture.h"

namespace tsubahaki::draw {
namespace {

using testing::BRUSH;
using testing::PAPER;
using testing::PEN;
using testing::picture;

constexpr int SIZE = 20;
constexpr int ROOM = 40;  // the reference bitmap's room around the clipped one

// Draws a shape with its coordinates shifted by (dx, dy).
using Shape = std::function<void(Bitmap&, int dx, int dy)>;

struct ClipCase {
    const char* name;
    Shape shape;
};

// What a shape leaves on a small bitmap must be the matching window of the same shape drawn on
// a bitmap large enough to hold it whole.
TEST(RasterClippingTest, ShapesCrossingEachEdgeMatchTheUnclippedDrawing) {
    const ClipCase cases[] = {
        {"rectangle over the left edge", [](Bitmap& b, int dx, int dy) { paintRectangle(b, {-6 + dx, 3 + dy, 7 + dx, 12 + dy}, PEN, BRUSH); }},
        {"rectangle over the top edge", [](Bitmap& b, int dx, int dy) { paintRectangle(b, {4 + dx, -9 + dy, 15 + dx, 5 + dy}, PEN, BRUSH); }},
        {"rectangle over the right edge", [](Bitmap& b, int dx, int dy) { paintRectangle(b, {12 + dx, 2 + dy, 31 + dx, 9 + dy}, PEN, BRUSH); }},
        {"rectangle over the bottom edge", [](Bitmap& b, int dx, int dy) { paintRectangle(b, {3 + dx, 15 + dy, 9 + dx, 27 + dy}, PEN, BRUSH); }},
        {"ellipse over the left edge", [](Bitmap& b, int dx, int dy) { paintEllipse(b, {-15 + dx, 2 + dy, 9 + dx, 17 + dy}, PEN, BRUSH); }},
        {"ellipse over the top edge", [](Bitmap& b, int dx, int dy) { paintEllipse(b, {3 + dx, -12 + dy, 18 + dx, 6 + dy}, PEN, BRUSH); }},
        {"ellipse over the right edge", [](Bitmap& b, int dx, int dy) { paintEllipse(b, {11 + dx, 4 + dy, 35 + dx, 16 + dy}, PEN, BRUSH); }},
        {"ellipse over the bottom edge", [](Bitmap& b, int dx, int dy) { paintEllipse(b, {1 + dx, 13 + dy, 19 + dx, 33 + dy}, PEN, BRUSH); }},
        {"ellipse over every edge", [](Bitmap& b, int dx, int dy) { paintEllipse(b, {-10 + dx, -8 + dy, 30 + dx, 27 + dy}, PEN, BRUSH); }},
        {"line in from the left", [](Bitmap& b, int dx, int dy) { paintLine(b, {-13 + dx, -2 + dy}, {9 + dx, 6 + dy}, PEN); }},
        {"line out at the top", [](Bitmap& b, int dx, int dy) { paintLine(b, {8 + dx, 15 + dy}, {3 + dx, -20 + dy}, PEN); }},
        {"line out at the right", [](Bitmap& b, int dx, int dy) { paintLine(b, {5 + dx, 17 + dy}, {33 + dx, 2 + dy}, PEN); }},
        {"line through the bottom", [](Bitmap& b, int dx, int dy) { paintLine(b, {15 + dx, -5 + dy}, {6 + dx, 30 + dy}, PEN); }},
        {"row across the bitmap", [](Bitmap& b, int dx, int dy) { paintLine(b, {25 + dx, 7 + dy}, {-9 + dx, 7 + dy}, PEN); }},
        {"text over the right edge", [](Bitmap& b, int dx, int dy) { paintText(b, {9 + dx, -6 + dy}, "Abc"); }},
    };
    for (const ClipCase& c : cases) {
        Bitmap small(SIZE, SIZE, PAPER);
        Bitmap large(SIZE + 2 * ROOM, SIZE + 2 * ROOM, PAPER);
        c.shape(small, 0, 0);
        c.shape(large, ROOM, ROOM);
        EXPECT_EQ(picture(small), picture(large, {ROOM, ROOM, ROOM + SIZE, ROOM + SIZE})) << c.name;
    }
}

TEST(RasterClippingTest, BoxesAndLinesSpanningTheWholeIntRangeCoverTheBitmap) {
    Bitmap bitmap(SIZE, SIZE, PAPER);
    EXPECT_EQ(paintRectangle(bitmap, normalised(INT_MIN, INT_MIN, INT_MAX, INT_MAX), PEN, BRUSH), bitmap.bounds());
    EXPECT_EQ(picture(bitmap), picture(Bitmap(SIZE, SIZE, BRUSH)));

    bitmap = Bitmap(SIZE, SIZE, PAPER);
    EXPECT_EQ(paintEllipse(bitmap, normalised(INT_MAX, INT_MAX, INT_MIN, INT_MIN), PEN, BRUSH), bitmap.bounds());
    EXPECT_EQ(picture(bitmap), picture(Bitmap(SIZE, SIZE, BRUSH)));

    bitmap = Bitmap(SIZE, SIZE, PAPER);
    paintLine(bitmap, {INT_MAX, 5}, {INT_MIN, 5}, PEN);
    paintLine(bitmap, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, PEN);
    for (int x = 0; x < SIZE; ++x) {
        EXPECT_EQ(bitmap.pixel(x, 5), PEN) << x;
        EXPECT_EQ(bitmap.pixel(x, x), PEN) << x;
    }
    EXPECT_EQ(std::count(bitmap.pixels().begin(), bitmap.pixels().end(), PEN), 2 * SIZE - 1);
}

TEST(RasterClippingTest, ShapesFarOffTheBitmapDrawNothing) {
    const std::function<Box(Bitmap&)> shapes[] = {
        [](Bitmap& b) { return paintRectangle(b, normalised(INT_MAX - 5, 2, INT_MAX, 9), PEN, BRUSH); },
        [](Bitmap& b) { return paintEllipse(b, normalised(INT_MIN, INT_MIN, INT_MIN + 60, INT_MIN + 60), PEN, BRUSH); },
        [](Bitmap& b) { return paintEllipse(b, normalised(-3000000, 30, 3000000, 3000000), PEN, BRUSH); },
        [](Bitmap& b) { return paintLine(b, {INT_MIN, -1}, {INT_MAX, INT_MIN}, PEN); },
        [](Bitmap& b) { return paintLine(b, {-1, INT_MAX}, {-1, INT_MIN}, PEN); },
        [](Bitmap& b) { return paintText(b, {INT_MAX - 3, 0}, "abc"); },
        [](Bitmap& b) { return paintText(b, {0, INT_MIN}, "abc"); },
    };
    for (const auto& shape : shapes) {
        Bitmap bitmap(SIZE, SIZE, PAPER);
        shape(bitmap);
        EXPECT_EQ(picture(bitmap), picture(Bitmap(SIZE, SIZE, PAPER)));
    }
}

// Ellipses far larger than the bitmap, traced exactly (up to the exact limit) or along the real
// curve (beyond it): the top of the outline crosses the bitmap and the brush fills below it.
TEST(RasterClippingTest, TopOfAHugeEllipseCrossesTheBitmapWithTheBrushBelow) {
    const int halfWidths[] = {8192, 8193, 50000, (1 << 30) - 10};
    for (const int halfWidth : halfWidths) {
        Bitmap bitmap(SIZE, SIZE, PAPER);
        paintEllipse(bitmap, normalised(-halfWidth, 5, halfWidth, 5 + 2 * halfWidth), PEN, BRUSH);
        const std::vector<std::string> rows = picture(bitmap);
        EXPECT_EQ(rows[4], std::string(SIZE, '.')) << halfWidth;
        EXPECT_EQ(rows[5], std::string(SIZE, '#')) << halfWidth;
        EXPECT_EQ(rows[SIZE - 1], std::string(SIZE, '+')) << halfWidth;
    }
}

}  // namespace
}  // namespace tsubahaki::draw
