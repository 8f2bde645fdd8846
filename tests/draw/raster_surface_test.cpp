#include "draw/raster_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "text/text_codec.h"

namespace tsubahaki::draw {
namespace {

constexpr Colour BLACK = rgb(0, 0, 0);
constexpr Colour WHITE = rgb(255, 255, 255);
constexpr Colour RED = rgb(255, 0, 0);
constexpr Colour BLUE = rgb(0, 0, 255);

TEST(RasterSurfaceTest, StartsAsAWhiteRasterWithRoomAroundTheField) {
    const RasterSurface surface;
    EXPECT_EQ(surface.bitmap().width(), 900);
    EXPECT_EQ(surface.bitmap().height(), 700);
    EXPECT_TRUE(std::all_of(surface.bitmap().pixels().begin(), surface.bitmap().pixels().end(),
                            [](Colour c) { return c == WHITE; }));
    EXPECT_TRUE(surface.textRuns().empty());
}

TEST(RasterSurfaceTest, ShapesTakeTheSelectedPenAndBrushAndTheStockOnesBefore) {
    RasterSurface surface;
    surface.rectangle(10, 10, 14, 14);
    const Tool redPen = surface.createPen(RED);
    const Tool blueBrush = surface.createSolidBrush(BLUE);
    const Tool stockPen = surface.selectObject(redPen);
    const Tool stockBrush = surface.selectObject(blueBrush);
    surface.ellipse(20, 10, 23, 13);
    surface.moveToEx(30, 12);
    surface.lineTo(33, 12);
    surface.extFloodFill(11, 11, BLACK);
    const Bitmap& bitmap = surface.bitmap();
    EXPECT_EQ(bitmap.pixel(10, 10), BLACK);
    EXPECT_EQ(bitmap.pixel(12, 12), BLUE) << "flooded inside the stock black border";
    EXPECT_EQ(bitmap.pixel(21, 10), RED);
    EXPECT_EQ(bitmap.pixel(21, 11), BLUE);
    EXPECT_EQ(bitmap.pixel(32, 12), RED);
    EXPECT_EQ(bitmap.pixel(33, 12), WHITE);
    surface.selectObject(stockPen);
    surface.selectObject(stockBrush);
    surface.deleteObject(redPen);
    surface.deleteObject(blueBrush);
    EXPECT_TRUE(surface.tools().faults().empty());
}

TEST(RasterSurfaceTest, LinesGoOnFromWhereTheLastOneEnded) {
    RasterSurface surface;
    surface.moveToEx(10, 10);
    surface.lineTo(14, 10);
    surface.lineTo(14, 13);
    surface.lineTo(10, 13);
    surface.lineTo(10, 10);
    for (int x = 10; x <= 14; ++x) {
        for (int y = 10; y <= 13; ++y) {
            const bool onPath = x == 10 || x == 14 || y == 10 || y == 13;
            EXPECT_EQ(surface.bitmap().pixel(x, y), onPath ? BLACK : WHITE) << x << "," << y;
        }
    }
}

TEST(RasterSurfaceTest, DeletingTheSelectedPenIsRefusedAndRecorded) {
    RasterSurface surface;
    const Tool pen = surface.createPen(RED);
    surface.selectObject(pen);
    surface.deleteObject(pen);
    ASSERT_EQ(surface.tools().faults().size(), 1u);
    surface.rectangle(0, 0, 3, 3);
    EXPECT_EQ(surface.bitmap().pixel(0, 0), RED) << "the pen stays alive while selected";
}

TEST(TextRunsTest, EachTextIsRecordedWithItsPositionBytesAndCellBox) {
    RasterSurface surface;
    const std::string label = text::utf8ToCp932("工場長");
    surface.textOutA(100, 200, label);
    surface.textOutA(-8, 682, "AB");
    surface.textOutA(-100, 300, "AB");  // wholly off the raster: nothing to show
    ASSERT_EQ(surface.textRuns().size(), 2u);
    const TextRun& run = surface.textRuns()[0];
    EXPECT_EQ(run.x, 100);
    EXPECT_EQ(run.y, 200);
    EXPECT_EQ(run.cp932, label);
    EXPECT_EQ(run.box, (Box{100, 200, 148, 218}));
    EXPECT_EQ(surface.textRuns()[1].box, (Box{0, 682, 8, 700})) << "cut to the raster";
}

struct LaterDrawing {
    const char* name;
    std::function<void(RasterSurface&)> draw;
    bool runKept;
};

// The text run sits at 100..147 x 200..217.
TEST(TextRunsTest, RunIsDroppedOnlyWhenALaterDrawingReachesItsBox) {
    const LaterDrawing drawings[] = {
        {"rectangle over a corner", [](RasterSurface& s) { s.rectangle(140, 210, 160, 230); }, false},
        {"rectangle just right of it", [](RasterSurface& s) { s.rectangle(148, 200, 160, 218); }, true},
        {"rectangle elsewhere", [](RasterSurface& s) { s.rectangle(300, 300, 400, 400); }, true},
        {"ellipse over it", [](RasterSurface& s) { s.ellipse(90, 190, 110, 210); }, false},
        {"ellipse elsewhere", [](RasterSurface& s) { s.ellipse(90, 230, 110, 250); }, true},
        {"line across it",
         [](RasterSurface& s) {
             s.moveToEx(120, 190);
             s.lineTo(120, 230);
         },
         false},
        {"line ending at its top",
         [](RasterSurface& s) {
             s.moveToEx(120, 190);
             s.lineTo(120, 200);
         },
         true},
        {"flood over the white around it", [](RasterSurface& s) { s.extFloodFill(50, 50, BLACK); }, false},
        {"flood inside a closed box elsewhere",
         [](RasterSurface& s) {
             s.rectangle(300, 300, 310, 310);
             s.extFloodFill(305, 305, BLACK);
         },
         true},
        {"flood starting on black", [](RasterSurface& s) { s.extFloodFill(300, 300, WHITE); }, true},
        {"text over it", [](RasterSurface& s) { s.textOutA(130, 210, "x"); }, false},
        {"text elsewhere", [](RasterSurface& s) { s.textOutA(130, 218, "x"); }, true},
        {"empty rectangle on it", [](RasterSurface& s) { s.rectangle(110, 205, 110, 215); }, true},
    };
    for (const LaterDrawing& drawing : drawings) {
        RasterSurface surface;
        surface.textOutA(100, 200, text::utf8ToCp932("工場長"));
        drawing.draw(surface);
        const auto runs = surface.textRuns();
        const bool kept = std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.x == 100; });
        EXPECT_EQ(kept, drawing.runKept) << drawing.name;
    }
}

}  // namespace
}  // namespace tsubahaki::draw
