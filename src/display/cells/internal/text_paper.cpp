#include "display/cells/internal/text_paper.h"

#include <cstddef>

#include "display/core/raster_sample.h"
#include "display/cells/ink.h"
#include "display/cells/internal/pixel_grid.h"

namespace tsubahaki::display {

TextPaper::TextPaper(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs) : bitmap_(bitmap) {
    for (const draw::TextRun& run : runs) paper_.push_back(run.box);
}

// The picture pixel's colour by the ink rule, as the scaler gives it, from the raster as it lies
// around the paper.
draw::Colour TextPaper::pixelColour(const draw::Box& pixelBox) const {
    const auto forEachPixel = [&](auto&& visit) {
        for (int y = pixelBox.top; y < pixelBox.bottom; ++y) {
            for (int x = pixelBox.left; x < pixelBox.right; ++x) visit(rasterAt(x, y));
        }
    };
    InkTally tally;
    forEachPixel([&](draw::Colour c) { tally.add(c); });
    return tally.count == 0 ? AROUND_RASTER : inkRuleColour(tally, forEachPixel);
}

// The raster pixel at (x, y) as sampleRaster gives it, or under the paper the nearest one above
// or below it that no paper covers, looking above first.
draw::Colour TextPaper::rasterAt(int x, int y) const {
    if (!underPaper(x, y)) return sampleRaster(bitmap_, x, y);
    for (int distance = 1;; ++distance) {
        if (!underPaper(x, y - distance)) return sampleRaster(bitmap_, x, y - distance);
        if (!underPaper(x, y + distance)) return sampleRaster(bitmap_, x, y + distance);
    }
}

bool TextPaper::underPaper(int x, int y) const {
    return std::any_of(paper_.begin(), paper_.end(), [&](const draw::Box& box) { return box.contains(x, y); });
}

void clearTextBoxes(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                    draw::Bitmap& pixels) {
    if (runs.empty()) return;
    const TextPaper paper(bitmap, runs);
    const PixelGrid grid(region, pixels);
    for (int py = 0; py < pixels.height(); ++py) {
        for (int px = 0; px < pixels.width(); ++px) {
            const draw::Box box = grid.box(static_cast<std::size_t>(px), static_cast<std::size_t>(py));
            if (paper.covers(box)) pixels.pixel(px, py) = paper.pixelColour(box);
        }
    }
}

}  // namespace tsubahaki::display
