#include "display/cells/picture_scaler.h"

#include <algorithm>
#include <cstddef>

#include "display/cells/cell_fit.h"
#include "display/cells/ink.h"
#include "display/core/raster_sample.h"
#include "internal/pixel_grid.h"

namespace tsubahaki::display {
namespace {

// Visits the raster pixels of the box [left, right) x [top, bottom), each raster row read
// straight from the bitmap; the pixels off the raster are what sampleRaster gives.
template <typename Visit>
void forEachBoxPixel(const draw::Bitmap& bitmap, int left, int right, int top, int bottom, Visit&& visit) {
    const int clipLeft = std::clamp(left, 0, bitmap.width());
    const int clipRight = std::clamp(right, clipLeft, bitmap.width());
    const int offRaster = (right - left) - (clipRight - clipLeft);
    for (int y = top; y < bottom; ++y) {
        const bool onRaster = y >= 0 && y < bitmap.height();
        for (int k = 0; k < (onRaster ? offRaster : right - left); ++k) visit(AROUND_RASTER);
        if (!onRaster) continue;
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(0, y);
        for (int x = clipLeft; x < clipRight; ++x) visit(row[x]);
    }
}

// The colour of the picture pixel over a raster box: its pixels by the ink rule.
draw::Colour boxColour(const draw::Bitmap& bitmap, int left, int right, int top, int bottom) {
    InkTally tally;
    forEachBoxPixel(bitmap, left, right, top, bottom, [&](draw::Colour c) { tally.add(c); });
    if (tally.count == 0) return AROUND_RASTER;
    return inkRuleColour(tally, [&](auto&& visit) { forEachBoxPixel(bitmap, left, right, top, bottom, visit); });
}

// The colour of picture pixel (i, j). A box reaches one raster column and row past its start at
// least.
draw::Colour pixelColour(const draw::Bitmap& bitmap, const PixelGrid& grid, std::size_t i, std::size_t j) {
    return boxColour(bitmap, grid.xs[i], grid.right(i), grid.ys[j], grid.bottom(j));
}

}  // namespace

void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, draw::Bitmap& pixels) {
    const PixelGrid grid(region, pixels);
    for (int py = 0; py < pixels.height(); ++py) {
        for (int px = 0; px < pixels.width(); ++px) {
            pixels.pixel(px, py) = pixelColour(bitmap, grid, static_cast<std::size_t>(px), static_cast<std::size_t>(py));
        }
    }
}

void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, CellFrame& frame) {
    const CellFitter halves;
    draw::Bitmap pixels = subPixelsFor(frame, halves.shape());
    scalePicture(bitmap, region, pixels);
    fitCells(pixels, halves, frame);
}

void rescaleChanged(const draw::Bitmap& bitmap, const ChangeMap& changes, draw::Bitmap& pixels) {
    const PixelGrid grid(changes.region(), pixels);
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            pixels.pixel(static_cast<int>(i), py) = pixelColour(bitmap, grid, i, static_cast<std::size_t>(py));
        }
    });
}

}  // namespace tsubahaki::display
