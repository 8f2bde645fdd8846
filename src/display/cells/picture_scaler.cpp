#include "display/cells/picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "display/cells/cell_fit.h"
#include "display/cells/ink.h"
#include "display/core/raster_sample.h"
#include "display/cells/internal/pixel_grid.h"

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

bool onRaster(const draw::Bitmap& bitmap, int left, int right, int top, int bottom) {
    return left >= 0 && top >= 0 && right <= bitmap.width() && bottom <= bitmap.height();
}

// Whether the box lies on the raster and holds one colour alone, as most boxes of a picture do
// (the field, the road, a car's body): then that colour is the box's by the ink rule, and is found
// with one comparison a pixel instead of a tally.
bool isFlat(const draw::Bitmap& bitmap, int left, int right, int top, int bottom) {
    if (!onRaster(bitmap, left, right, top, bottom)) return false;
    const std::uint32_t colour = bitmap.pixel(left, top).colorref();
    for (int y = top; y < bottom; ++y) {
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(left, y);
        std::uint32_t differences = 0;
        for (int i = 0; i < right - left; ++i) differences |= row[i].colorref() ^ colour;
        if (differences != 0) return false;
    }
    return true;
}

// The tally of a box that lies on the raster, summed a row at a time by a loop without a branch,
// which the compiler turns into vector code. The darkest pixel (the first of the darkest luma, as
// InkTally::add keeps it) is looked for only where the ink rule will ask for it.
InkTally tallyOnRaster(const draw::Bitmap& bitmap, int left, int right, int top, int bottom) {
    int r = 0, g = 0, b = 0, darkestLuma = lumaOf(draw::rgb(255, 255, 255)) + 1;
    for (int y = top; y < bottom; ++y) {
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(left, y);
        for (int i = 0; i < right - left; ++i) {
            const std::uint32_t c = row[i].colorref();
            const int red = static_cast<int>(c & 0xFF), green = static_cast<int>((c >> 8) & 0xFF);
            const int blue = static_cast<int>((c >> 16) & 0xFF);
            r += red, g += green, b += blue;
            darkestLuma = std::min(darkestLuma, 2 * red + 5 * green + blue);
        }
    }
    InkTally tally{r, g, b, (right - left) * (bottom - top), draw::Colour(), darkestLuma};
    if (!inkStandsOut(darkestLuma, lumaOf(tally.average()))) return tally;
    for (int y = top; y < bottom; ++y) {
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(left, y);
        const draw::Colour* end = row + (right - left);
        const draw::Colour* darkest = std::find_if(row, end, [&](draw::Colour c) { return lumaOf(c) == darkestLuma; });
        if (darkest != end) {
            tally.darkest = *darkest;
            break;
        }
    }
    return tally;
}

// The colour of the picture pixel over a raster box: its pixels by the ink rule.
draw::Colour boxColour(const draw::Bitmap& bitmap, int left, int right, int top, int bottom) {
    if (isFlat(bitmap, left, right, top, bottom)) return bitmap.pixel(left, top);
    InkTally tally;
    if (onRaster(bitmap, left, right, top, bottom)) {
        tally = tallyOnRaster(bitmap, left, right, top, bottom);
    } else {
        forEachBoxPixel(bitmap, left, right, top, bottom, [&](draw::Colour c) { tally.add(c); });
    }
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
