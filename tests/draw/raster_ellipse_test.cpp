#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "draw/flood_fill.h"
#include "draw/internal/paint_ellipse.h"
#include "draw/internal/paint_rectangle.h"
#include "draw/pixel_picture.h"

namespace tsubahaki::draw {
namespace {

using testing::BRUSH;
using testing::PAPER;
using testing::PEN;
using testing::picture;

constexpr int MARGIN = 2;

Bitmap ellipseOnPaper(int width, int height) {
    Bitmap bitmap(width + 2 * MARGIN, height + 2 * MARGIN, PAPER);
    paintEllipse(bitmap, {MARGIN, MARGIN, MARGIN + width, MARGIN + height}, PEN, BRUSH);
    return bitmap;
}

// For each row of the upper half, the run of outline pixels that starts at the leftmost one,
// up to the vertical centre line: "row:first-last" (or "row:x" for one pixel), relative to the box.
std::string leftOutlineRuns(const Bitmap& bitmap, int width, int height) {
    std::ostringstream runs;
    const int centre = (width - 1) / 2;
    for (int row = 0; row < (height + 1) / 2; ++row) {
        const int y = MARGIN + row;
        int first = 0;
        while (first <= centre && bitmap.pixel(MARGIN + first, y) != PEN) ++first;
        int last = first;
        while (last + 1 <= centre && bitmap.pixel(MARGIN + last + 1, y) == PEN) ++last;
        runs << (row > 0 ? " " : "") << row << ':' << first;
        if (last != first) runs << '-' << last;
    }
    return runs.str();
}

struct OutlineCase {
    int width;
    int height;
    const char* leftRuns;
};

TEST(RasterEllipseTest, LeftOutlineRunsFollowTheIntegerEllipse) {
    const OutlineCase cases[] = {
        {15, 15, "0:5-7 1:3-4 2:2 3:1 4:1 5:0 6:0 7:0"},
        {20, 10, "0:6-9 1:3-5 2:2 3:1 4:0"},
        {20, 20, "0:7-9 1:5-6 2:4 3:3 4:2 5:1 6:1 7:0 8:0 9:0"},
        {60, 60,
         "0:25-29 1:21-24 2:18-20 3:16-17 4:14-15 5:13 6:12 7:10-11 8:9 9:8 10:7 11:7 12:6 13:5 14:4 15:4 16:3 17:3 "
         "18:2 19:2 20:2 21:1 22:1 23:1 24:1 25:0 26:0 27:0 28:0 29:0"},
    };
    for (const OutlineCase& c : cases) {
        EXPECT_EQ(leftOutlineRuns(ellipseOnPaper(c.width, c.height), c.width, c.height), c.leftRuns)
            << c.width << " x " << c.height;
    }
}

struct PictureCase {
    int width;
    int height;
    std::vector<std::string> rows;
};

TEST(RasterEllipseTest, SmallEllipsesLightTheseExactPixels) {
    const PictureCase cases[] = {
        {3, 3, {".#.", "#+#", ".#."}},
        {4, 4, {".##.", "#++#", "#++#", ".##."}},
        {5, 5, {".###.", "#+++#", "#+++#", "#+++#", ".###."}},
        {6, 3, {".####.", "#++++#", ".####."}},
        {3, 5, {".#.", "#+#", "#+#", "#+#", ".#."}},
    };
    for (const PictureCase& c : cases) {
        EXPECT_EQ(picture(ellipseOnPaper(c.width, c.height), {MARGIN, MARGIN, MARGIN + c.width, MARGIN + c.height}),
                  c.rows)
            << c.width << " x " << c.height;
    }
}

TEST(RasterEllipseTest, BoxesTwoPixelsOrLessAcrossAreRectangles) {
    const WideBox boxes[] = {{2, 2, 4, 9}, {2, 2, 3, 9}, {2, 2, 9, 4}, {2, 2, 9, 3}, {2, 2, 4, 4}};
    for (const WideBox& box : boxes) {
        Bitmap ellipse(12, 12, PAPER);
        Bitmap rectangle(12, 12, PAPER);
        paintEllipse(ellipse, box, PEN, BRUSH);
        paintRectangle(rectangle, box, PEN, BRUSH);
        EXPECT_EQ(picture(ellipse), picture(rectangle)) << box.right - box.left << " x " << box.bottom - box.top;
    }
}

// Sizes wide and tall, odd and even, and narrow ones whose integer walk stops short of the ends.
constexpr int SIZES[][2] = {{15, 15}, {20, 10}, {10, 20}, {60, 60}, {31, 8}, {7, 30}, {3, 40}, {4, 41}, {18, 240}};

TEST(RasterEllipseTest, OutlineIsSymmetricAboutBothCentreLines) {
    for (const auto& [width, height] : SIZES) {
        const std::vector<std::string> rows =
            picture(ellipseOnPaper(width, height), {MARGIN, MARGIN, MARGIN + width, MARGIN + height});
        for (int y = 0; y < height; ++y) {
            const std::string& row = rows[static_cast<std::size_t>(y)];
            EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << width << " x " << height << " row " << y;
            EXPECT_EQ(row, rows[static_cast<std::size_t>(height - 1 - y)]) << width << " x " << height << " row " << y;
        }
    }
}

TEST(RasterEllipseTest, BrushFillsExactlyTheGapBetweenTheOutlineRuns) {
    for (const auto& [width, height] : SIZES) {
        const std::vector<std::string> rows = picture(ellipseOnPaper(width, height));
        for (std::size_t y = 0; y < rows.size(); ++y) {
            const std::string& row = rows[y];
            const std::size_t first = row.find('#');
            const std::size_t last = row.rfind('#');
            const bool boxRow = y >= MARGIN && y < static_cast<std::size_t>(MARGIN + height);
            ASSERT_EQ(first != std::string::npos, boxRow) << width << " x " << height << " row " << y;
            if (!boxRow) continue;
            EXPECT_EQ(row.find_first_not_of('.'), first) << width << " x " << height << " row " << y;
            EXPECT_EQ(row.find_last_not_of('.'), last) << width << " x " << height << " row " << y;
            EXPECT_EQ(row.substr(first, last - first + 1).find_first_not_of("#+"), std::string::npos)
                << width << " x " << height << " row " << y;
        }
    }
}

TEST(RasterEllipseTest, OutlineIsClosedSoAFloodFromTheCentreStaysInTheBox) {
    for (const auto& [width, height] : SIZES) {
        Bitmap bitmap = ellipseOnPaper(width, height);
        FloodFill flood;
        const Box flooded = flood.fill(bitmap, {MARGIN + width / 2, MARGIN + height / 2}, PEN, PEN);
        EXPECT_FALSE(flooded.isEmpty()) << width << " x " << height;
        EXPECT_GE(flooded.left, MARGIN + 1) << width << " x " << height;
        EXPECT_GE(flooded.top, MARGIN + 1) << width << " x " << height;
        EXPECT_LE(flooded.right, MARGIN + width - 1) << width << " x " << height;
        EXPECT_LE(flooded.bottom, MARGIN + height - 1) << width << " x " << height;
    }
}

}  // namespace
}  // namespace tsubahaki::draw
