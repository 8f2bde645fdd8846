#include "display/cells/text_paper.h"

#include <cstddef>

#include "display/core/raster_sample.h"
#include "internal/box_colour.h"
#include "internal/pixel_grid.h"

namespace tsubahaki::display {

TextPaper::TextPaper(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs) : bitmap_(bitmap) {
    for (const draw::TextRun& run : runs) paper_.push_back(run.box);
}

// Few pixels lie under texts, so each is summed on its own, through the paper, rather than by the
// scaler's bands of rows.
draw::Colour TextPaper::pixelColour(const draw::Box& pixelBox) const {
    const int width = pixelBox.width();
    ColumnSums sums;
    sums.reset(static_cast<std::size_t>(width));
    for (int y = pixelBox.top; y < pixelBox.bottom; ++y) {
        for (int x = pixelBox.left; x < pixelBox.right; ++x) {
            sums.add(static_cast<std::size_t>(x - pixelBox.left), rasterAt(x, y));
        }
        ++sums.rows;
    }
    return boxColour(sums, 0, static_cast<std::size_t>(width));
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
