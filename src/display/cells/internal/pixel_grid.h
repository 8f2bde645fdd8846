#pragma once

// Where the picture's pixels lie on the raster, and which of them a change map touches: shared by
// the scaler, the texts' paper and the renderer, private to the cell path.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/cells/cell_frame.h"
#include "display/cells/change_map.h"
#include "display/cells/pattern_shape.h"
#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::display {

// Where output column i of n starts on a raster stretch of the given origin and length, for i in
// [0, n]: every stretch rounds down alike, so neighbouring pixels never overlap nor leave a gap.
inline std::vector<int> spanStarts(int origin, int length, int n) {
    std::vector<int> starts(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        starts[static_cast<std::size_t>(i)] = origin + static_cast<int>(static_cast<std::int64_t>(length) * i / n);
    }
    return starts;
}

// Where each picture pixel's box lies on the raster. A box is one raster pixel wide and high at
// least, so that a picture finer than its region still shows something in every pixel.
struct PixelGrid {
    std::vector<int> xs;  // raster columns [xs[i], xs[i+1]) for output column i
    std::vector<int> ys;  // raster rows [ys[j], ys[j+1]) for output pixel row j

    // For a picture of the given pixels (a cell's sub-pixels each one pixel of it).
    PixelGrid(const draw::Box& region, const draw::Bitmap& pixels)
        : xs(spanStarts(region.left, region.width(), pixels.width())),
          ys(spanStarts(region.top, region.height(), pixels.height())) {}

    std::size_t columns() const { return xs.size() - 1; }
    std::size_t pixelRows() const { return ys.size() - 1; }
    int right(std::size_t i) const { return std::max(xs[i + 1], xs[i] + 1); }
    int bottom(std::size_t j) const { return std::max(ys[j + 1], ys[j] + 1); }
    draw::Box box(std::size_t i, std::size_t j) const { return {xs[i], ys[j], right(i), bottom(j)}; }
};

// The picture's pixels for a frame's picture cells, each cell shape.across pixels wide and
// shape.down high.
inline draw::Bitmap subPixelsFor(const CellFrame& frame, PatternShape shape) {
    return draw::Bitmap(frame.pictureColumns() * shape.across, frame.rows() * shape.down, draw::Colour());
}

// The first and the last block of a change map that a raster stretch [from, to) meets along one
// axis; stretches past the map's edges count as its edge blocks.
struct BlockSpan {
    int first;
    int last;
};

inline BlockSpan blocksMet(int from, int to, int origin, int blockSize, int blockCount) {
    const auto blockOf = [&](int offset) { return std::clamp(offset / blockSize, 0, blockCount - 1); };
    return {blockOf(from - origin), blockOf(to - 1 - origin)};
}

// Flags the columns of blocks that hold a changed block in the given rows of blocks; whether any
// does, so that an untouched row of pixels costs one pass over the block columns.
inline bool markChangedBlockColumns(const ChangeMap& changes, BlockSpan rows, std::vector<std::uint8_t>& changed) {
    bool rowsChanged = false;
    for (int r = rows.first; r <= rows.last; ++r) rowsChanged = rowsChanged || changes.rowChanged(r);
    if (!rowsChanged) return false;
    bool any = false;
    for (int b = 0; b < changes.blockColumns(); ++b) {
        std::uint8_t flag = 0;
        for (int r = rows.first; r <= rows.last; ++r) flag |= changes.changed(b, r) ? 1 : 0;
        changed[static_cast<std::size_t>(b)] = flag;
        any = any || flag != 0;
    }
    return any;
}

// Calls back with every run [first, last) of the columns [0, columns) for which holds(i) is true.
template <typename Predicate, typename RunVisitor>
void forEachRunWhere(std::size_t columns, Predicate&& holds, RunVisitor&& visit) {
    for (std::size_t i = 0; i < columns;) {
        if (!holds(i)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < columns && holds(end)) ++end;
        visit(i, end);
        i = end;
    }
}

// Calls back with every run [first, last) of picture pixels in a row whose raster boxes meet a
// changed block, row by row: a frame that moved a few figures redoes a few runs of pixels. The
// grid must span the change map's region.
template <typename RunVisitor>
void forEachChangedRun(const PixelGrid& grid, const ChangeMap& changes, RunVisitor&& visit) {
    const int size = changes.blockSize();
    std::vector<BlockSpan> columnBlocks(grid.columns());
    for (std::size_t i = 0; i < grid.columns(); ++i) {
        columnBlocks[i] = blocksMet(grid.xs[i], grid.right(i), changes.blockOrigin().x, size, changes.blockColumns());
    }
    std::vector<std::uint8_t> changedColumns(static_cast<std::size_t>(changes.blockColumns()));
    const auto meetsChange = [&](std::size_t i) {
        for (int b = columnBlocks[i].first; b <= columnBlocks[i].last; ++b) {
            if (changedColumns[static_cast<std::size_t>(b)] != 0) return true;
        }
        return false;
    };
    for (std::size_t j = 0; j < grid.pixelRows(); ++j) {
        const BlockSpan rows = blocksMet(grid.ys[j], grid.bottom(j), changes.blockOrigin().y, size, changes.blockRows());
        if (!markChangedBlockColumns(changes, rows, changedColumns)) continue;
        forEachRunWhere(grid.columns(), meetsChange,
                        [&](std::size_t first, std::size_t last) { visit(static_cast<int>(j), first, last); });
    }
}

// The raster stretch that the pixels [first, first + count) of one axis cover together: their
// boxes follow each other without a gap, so together they are one stretch.
inline BlockSpan blocksOfPixels(const std::vector<int>& starts, int first, int count, int origin, int blockSize,
                                int blockCount) {
    int end = starts[static_cast<std::size_t>(first)] + 1;
    for (int i = first; i < first + count; ++i) {
        end = std::max({end, starts[static_cast<std::size_t>(i) + 1], starts[static_cast<std::size_t>(i)] + 1});
    }
    return blocksMet(starts[static_cast<std::size_t>(first)], end, origin, blockSize, blockCount);
}

// Flags, one per cell of the frame row by row, the picture cells holding a pixel whose raster box
// meets a changed block; the grid is of the frame's pixels in the shape. Worked out a row of cells
// at a time, each cell's pixels taken together.
inline void markChangedCells(const PixelGrid& grid, const ChangeMap& changes, PatternShape shape,
                             const CellFrame& frame, std::vector<std::uint8_t>& cells) {
    cells.assign(static_cast<std::size_t>(frame.columns()) * static_cast<std::size_t>(frame.rows()), 0);
    if (!changes.any()) return;
    const int size = changes.blockSize();
    std::vector<BlockSpan> columnBlocks;
    for (int c = 0; c < frame.pictureColumns(); ++c) {
        const int first = c * shape.across;
        columnBlocks.push_back(
            blocksOfPixels(grid.xs, first, shape.across, changes.blockOrigin().x, size, changes.blockColumns()));
    }
    std::vector<std::uint8_t> changed(static_cast<std::size_t>(changes.blockColumns()));
    for (int r = 0; r < frame.rows(); ++r) {
        const int first = r * shape.down;
        const BlockSpan rows = blocksOfPixels(grid.ys, first, shape.down, changes.blockOrigin().y, size, changes.blockRows());
        if (!markChangedBlockColumns(changes, rows, changed)) continue;
        std::uint8_t* row = cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(frame.columns());
        for (int c = 0; c < frame.pictureColumns(); ++c) {
            const BlockSpan span = columnBlocks[static_cast<std::size_t>(c)];
            for (int b = span.first; b <= span.last && row[c] == 0; ++b) row[c] = changed[static_cast<std::size_t>(b)];
        }
    }
}

}  // namespace tsubahaki::display
