// The cell picture and the pixel picture sample the raster alike, each on the core's own sampling.

#include <gtest/gtest.h>

#include "display/cells/picture_scaler.h"
#include "display/core/raster_sample.h"
#include "display/pixels/pixel_picture.h"

namespace tsubahaki::display {
namespace {

constexpr draw::Colour INK = draw::rgb(10, 20, 30);

// A region reaching past the raster's top-left: the cell picture and the pixel picture both show
// the raster where it is and the console's white around it.
TEST(RasterSampleTest, TheCellAndThePixelPicturesShowTheSameWhiteAroundTheRaster) {
    const draw::Bitmap bitmap(2, 2, INK);
    const draw::Box region{-2, -2, 2, 2};
    ScaledPicture pixels(region, 4, 4);
    pixels.update(bitmap, region);
    CellFrame cells(4, 2);
    scalePicture(bitmap, region, cells);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const draw::Colour want = sampleRaster(bitmap, region.left + x, region.top + y);
            EXPECT_EQ(want, x >= 2 && y >= 2 ? INK : AROUND_RASTER);
            EXPECT_EQ(pixels.image().pixel(x, y), want) << x << "," << y;
            const Cell& cell = cells.at(x, y / 2);
            EXPECT_EQ(y % 2 == 0 ? cell.top : cell.bottom, want) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
