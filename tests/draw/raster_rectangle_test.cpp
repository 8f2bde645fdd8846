#include <gtest/gtest.h>

#include "draw/internal/paint_ellipse.h"
#include "draw/internal/paint_rectangle.h"
#include "draw/pixel_picture.h"

namespace tsubahaki::draw {
namespace {

using testing::BRUSH;
using testing::PAPER;
using testing::PEN;
using testing::picture;

TEST(RasterRectangleTest, BorderTakesThePenAndTheInsideTheBrush) {
    Bitmap bitmap(16, 15, PAPER);
    const Box painted = paintRectangle(bitmap, normalised(10, 10, 14, 13), PEN, BRUSH);
    EXPECT_EQ(painted, (Box{10, 10, 14, 13}));
    EXPECT_EQ(picture(bitmap, {9, 9, 15, 14}), (std::vector<std::string>{
                                                   "......",
                                                   ".####.",
                                                   ".#++#.",
                                                   ".####.",
                                                   "......",
                                               }));
}

TEST(RasterRectangleTest, BoxesOneOrTwoPixelsAcrossAreAllBorder) {
    const WideBox boxes[] = {{3, 2, 4, 8}, {3, 2, 5, 8}, {2, 3, 8, 4}, {2, 3, 8, 5}, {3, 3, 4, 4}, {3, 3, 5, 5}};
    for (const WideBox& box : boxes) {
        Bitmap bitmap(10, 10, PAPER);
        paintRectangle(bitmap, box, PEN, BRUSH);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                EXPECT_EQ(bitmap.pixel(x, y), inside ? PEN : PAPER)
                    << "box " << box.left << "," << box.top << "," << box.right << "," << box.bottom << " at " << x
                    << "," << y;
            }
        }
    }
}

// A rectangle with the corners in the given order, and an ellipse with them beside it.
Bitmap rectangleAndEllipse(int left, int top, int right, int bottom) {
    Bitmap bitmap(22, 12, PAPER);
    paintRectangle(bitmap, normalised(left, top, right, bottom), PEN, BRUSH);
    paintEllipse(bitmap, normalised(left + 11, top, right + 11, bottom), PEN, BRUSH);
    return bitmap;
}

TEST(RasterRectangleTest, ReversedCornersDrawTheSameBoxAsSortedOnes) {
    const Bitmap sorted = rectangleAndEllipse(2, 3, 9, 10);
    const int corners[][4] = {{9, 10, 2, 3}, {9, 3, 2, 10}, {2, 10, 9, 3}};
    for (const auto& c : corners) {
        EXPECT_EQ(picture(rectangleAndEllipse(c[0], c[1], c[2], c[3])), picture(sorted))
            << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
    }
}

TEST(RasterRectangleTest, EmptyBoxesDrawNothing) {
    const int boxes[][4] = {{4, 2, 4, 9}, {2, 4, 9, 4}, {5, 5, 5, 5}, {9, 4, 9, 2}};
    for (const auto& b : boxes) {
        Bitmap bitmap(10, 10, PAPER);
        EXPECT_TRUE(paintRectangle(bitmap, normalised(b[0], b[1], b[2], b[3]), PEN, BRUSH).isEmpty());
        EXPECT_TRUE(paintEllipse(bitmap, normalised(b[0], b[1], b[2], b[3]), PEN, BRUSH).isEmpty());
        EXPECT_EQ(picture(bitmap), picture(Bitmap(10, 10, PAPER))) << b[0] << "," << b[1] << "," << b[2] << "," << b[3];
    }
}

}  // namespace
}  // namespace tsubahaki::draw
