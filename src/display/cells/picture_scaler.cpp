#include "display/cells/picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "display/cells/cell_fit.h"
#include "display/core/raster_sample.h"
#include "display/cells/ink.h"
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

// Output columns [first, last) of the pixel row j. A box reaches one raster column past its
// start at least.
void averageRow(const draw::Bitmap& bitmap, const PixelGrid& grid, std::size_t j, std::size_t first,
                std::size_t last, std::vector<draw::Colour>& out) {
    for (std::size_t i = first; i < last; ++i) out[i] = boxColour(bitmap, grid.xs[i], grid.right(i), grid.ys[j], grid.bottom(j));
}

}  // namespace

void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, draw::Bitmap& pixels) {
    const PixelGrid grid(region, pixels);
    std::vector<draw::Colour> row(static_cast<std::size_t>(pixels.width()));
    for (int py = 0; py < pixels.height(); ++py) {
        averageRow(bitmap, grid, static_cast<std::size_t>(py), 0, row.size(), row);
        for (int x = 0; x < pixels.width(); ++x) pixels.pixel(x, py) = row[static_cast<std::size_t>(x)];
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
    std::vector<draw::Colour> row(static_cast<std::size_t>(pixels.width()));
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        averageRow(bitmap, grid, static_cast<std::size_t>(py), first, last, row);
        for (std::size_t i = first; i < last; ++i) pixels.pixel(static_cast<int>(i), py) = row[i];
    });
}

}  // namespace tsubahaki::display
