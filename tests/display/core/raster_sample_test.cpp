#include "display/core/raster_sample.h"

#include <gtest/gtest.h>

namespace tsubahaki::display {
namespace {

constexpr draw::Colour INK = draw::rgb(10, 20, 30);

TEST(RasterSampleTest, OnTheBitmapThePixelOffItTheConsolesWhite) {
    draw::Bitmap bitmap(3, 2, INK);
    bitmap.pixel(2, 1) = draw::rgb(1, 2, 3);
    EXPECT_EQ(AROUND_RASTER, draw::rgb(255, 255, 255));
    struct Case {
        int x, y;
        draw::Colour want;
    };
    for (const Case& c : {Case{0, 0, INK}, Case{2, 1, draw::rgb(1, 2, 3)}, Case{-1, 0, AROUND_RASTER},
                          Case{3, 0, AROUND_RASTER}, Case{0, -1, AROUND_RASTER}, Case{0, 2, AROUND_RASTER},
                          Case{-5, 9, AROUND_RASTER}}) {
        EXPECT_EQ(sampleRaster(bitmap, c.x, c.y), c.want) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace tsubahaki::display
