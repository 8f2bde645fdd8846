#include "display/cells/picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "display/cells/cell_fit.h"
#include "display/core/raster_sample.h"
#include "internal/box_colour.h"
#include "internal/pixel_grid.h"

namespace tsubahaki::display {
namespace {

// Sums the raster columns [left, right) over the rows [top, bottom) into sums, reading each
// raster row straight from the bitmap. Pixels off the raster are what sampleRaster gives, added a
// stretch at a time rather than asked for one by one.
void sumColumns(const draw::Bitmap& bitmap, int left, int right, int top, int bottom, ColumnSums& sums) {
    const auto width = static_cast<std::size_t>(std::max(right - left, 0));
    sums.reset(width);
    const int clipLeft = std::clamp(left, 0, bitmap.width());
    const int clipRight = std::clamp(right, clipLeft, bitmap.width());
    for (int y = top; y < bottom; ++y) {
        if (y < 0 || y >= bitmap.height() || clipLeft >= clipRight) {
            for (std::size_t x = 0; x < width; ++x) sums.add(x, AROUND_RASTER);
            ++sums.rows;
            continue;
        }
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(clipLeft, y);
        const std::size_t offset = static_cast<std::size_t>(clipLeft - left);
        for (std::size_t x = 0; x < offset; ++x) sums.add(x, AROUND_RASTER);
        const std::size_t inside = static_cast<std::size_t>(clipRight - clipLeft);
        for (std::size_t x = 0; x < inside; ++x) sums.add(offset + x, row[x]);
        for (std::size_t x = offset + inside; x < width; ++x) sums.add(x, AROUND_RASTER);
        ++sums.rows;
    }
}

// Output columns [first, last) of the pixel row j: column sums over the raster rows it covers,
// then a box per pixel. A box reaches one raster column past its start at least, never past the
// region's right edge.
void averageRow(const draw::Bitmap& bitmap, const PixelGrid& grid, std::size_t j, std::size_t first,
                std::size_t last, ColumnSums& sums, std::vector<draw::Colour>& out) {
    const std::vector<int>& xs = grid.xs;
    const int left = xs[first];
    const int right = std::min(std::max(xs[last], xs[last - 1] + 1), xs.back());
    sumColumns(bitmap, left, right, grid.ys[j], grid.bottom(j), sums);
    const std::size_t width = sums.columns();
    for (std::size_t i = first; i < last; ++i) {
        const auto from = static_cast<std::size_t>(xs[i] - left);
        const auto to = std::min(std::max(static_cast<std::size_t>(xs[i + 1] - left), from + 1), width);
        out[i] = boxColour(sums, from, to);
    }
}

}  // namespace

void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, draw::Bitmap& pixels) {
    const PixelGrid grid(region, pixels);
    ColumnSums columnSums;
    std::vector<draw::Colour> row(static_cast<std::size_t>(pixels.width()));
    for (int py = 0; py < pixels.height(); ++py) {
        averageRow(bitmap, grid, static_cast<std::size_t>(py), 0, row.size(), columnSums, row);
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
    ColumnSums columnSums;
    std::vector<draw::Colour> row(static_cast<std::size_t>(pixels.width()));
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        averageRow(bitmap, grid, static_cast<std::size_t>(py), first, last, columnSums, row);
        for (std::size_t i = first; i < last; ++i) pixels.pixel(static_cast<int>(i), py) = row[i];
    });
}

}  // namespace tsubahaki::display
