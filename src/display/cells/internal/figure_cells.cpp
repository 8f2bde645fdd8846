#include "display/cells/internal/figure_cells.h"

#include <algorithm>

namespace tsubahaki::display {
namespace {

// Which pixels of a raster row lie under a text's box.
void markUnderBoxes(std::span<const draw::TextRun> runs, int y, int left, std::vector<std::uint8_t>& under) {
    std::fill(under.begin(), under.end(), 0);
    for (const draw::TextRun& run : runs) {
        if (y < run.box.top || y >= run.box.bottom) continue;
        const int from = std::clamp(run.box.left - left, 0, static_cast<int>(under.size()));
        const int to = std::clamp(run.box.right - left, from, static_cast<int>(under.size()));
        std::fill(under.begin() + from, under.begin() + to, 1);
    }
}

// Long level runs of one colour are scenery however they join a figure: the field's top and
// bottom, a beam reaching out from the manager. A quarter of the region's width is long, and a
// run goes on under a text's box that cuts it. (The road stays whole: its rows are short, but it
// spans the field from top to bottom.)
template <typename DrawnAt>
void forgetLongRuns(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& inside,
                    DrawnAt&& drawnAt) {
    const int longRow = inside.width() / 4;
    std::vector<std::uint8_t> under(static_cast<std::size_t>(inside.width()));
    const auto isUnder = [&](int x) { return under[static_cast<std::size_t>(x - inside.left)] != 0; };
    for (int y = inside.top; y < inside.bottom; ++y) {
        markUnderBoxes(runs, y, inside.left, under);
        for (int x = inside.left; x < inside.right;) {
            if (isUnder(x)) {
                ++x;
                continue;
            }
            const draw::Colour colour = bitmap.pixel(x, y);
            int start = x;
            while (start > inside.left && isUnder(start - 1)) --start;
            int end = x + 1;
            while (end < inside.right && (isUnder(end) || bitmap.pixel(end, y) == colour)) ++end;
            if (end - start >= longRow && colour != PAPER) {
                for (int i = x; i < end; ++i) drawnAt(i, y) = 0;
            }
            x = end;
        }
    }
}

// Pixels of the region that are drawn on: neither paper, nor scenery, nor under a text's box.
std::vector<std::uint8_t> drawnPixels(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs,
                                      const draw::Box& region) {
    const int width = region.width();
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(width) * static_cast<std::size_t>(region.height()), 0);
    const draw::Box inside{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, bitmap.width()),
                           std::min(region.bottom, bitmap.height())};
    for (int y = inside.top; y < inside.bottom; ++y) {
        const draw::Colour* row = bitmap.pixels().data() + bitmap.index(0, y);
        std::uint8_t* out = drawn.data() + static_cast<std::size_t>(y - region.top) * static_cast<std::size_t>(width);
        for (int x = inside.left; x < inside.right; ++x) out[x - region.left] = row[x] != PAPER ? 1 : 0;
    }
    const auto drawnAt = [&](int x, int y) -> std::uint8_t& {
        return drawn[static_cast<std::size_t>(y - region.top) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - region.left)];
    };
    forgetLongRuns(bitmap, runs, inside, drawnAt);
    for (const draw::TextRun& run : runs) {
        for (int y = std::max(run.box.top, region.top); y < std::min(run.box.bottom, region.bottom); ++y) {
            std::uint8_t* out = drawn.data() + static_cast<std::size_t>(y - region.top) * static_cast<std::size_t>(width);
            for (int x = std::max(run.box.left, region.left); x < std::min(run.box.right, region.right); ++x) {
                out[x - region.left] = 0;
            }
        }
    }
    return drawn;
}

// The box of the drawing that holds pixel `start`, 8-connected (outlines drawn as curves step
// diagonally), in region coordinates. Its pixels are cleared from `drawn` as they are visited.
draw::Box extentFrom(std::size_t start, int width, int height, std::vector<std::uint8_t>& drawn,
                     std::vector<std::size_t>& stack) {
    draw::Box extent{width, height, 0, 0};
    stack.assign(1, start);
    drawn[start] = 0;
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        const int x = static_cast<int>(at % static_cast<std::size_t>(width));
        const int y = static_cast<int>(at / static_cast<std::size_t>(width));
        extent = {std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + 1),
                  std::max(extent.bottom, y + 1)};
        for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                const std::size_t next = static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(nx);
                if (drawn[next] == 0) continue;
                drawn[next] = 0;
                stack.push_back(next);
            }
        }
    }
    return extent;
}

// The first cell of n whose share [length * i / n, length * (i + 1) / n) of a side holds offset.
int cellAt(int offset, int length, int n) {
    return static_cast<int>((static_cast<std::int64_t>(offset + 1) * n + length - 1) / length) - 1;
}

void claimCells(const draw::Box& extent, const draw::Box& region, const CellFrame& frame,
                std::vector<std::uint8_t>& cells) {
    const int pixelRows = frame.rows() * 2;
    const int firstColumn = cellAt(extent.left, region.width(), frame.pictureColumns());
    const int lastColumn = cellAt(extent.right - 1, region.width(), frame.pictureColumns());
    const int firstRow = cellAt(extent.top, region.height(), pixelRows) / 2;
    const int lastRow = cellAt(extent.bottom - 1, region.height(), pixelRows) / 2;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(frame.columns()) + static_cast<std::size_t>(c)] = 1;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> figureCells(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs,
                                      const draw::Box& region, const CellFrame& frame) {
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(frame.columns()) * static_cast<std::size_t>(frame.rows()), 0);
    if (frame.pictureColumns() == 0 || frame.rows() == 0) return cells;
    const int width = region.width();
    const int height = region.height();
    // A figure is at most a quarter of the region across and down; the scenery spans more.
    const int largestWidth = width / 4;
    const int largestHeight = height / 4;
    std::vector<std::uint8_t> drawn = drawnPixels(bitmap, runs, region);
    std::vector<std::size_t> stack;
    for (std::size_t at = 0; at < drawn.size(); ++at) {
        if (drawn[at] == 0) continue;
        const draw::Box extent = extentFrom(at, width, height, drawn, stack);
        if (extent.width() <= largestWidth && extent.height() <= largestHeight) claimCells(extent, region, frame, cells);
    }
    return cells;
}

}  // namespace tsubahaki::display
