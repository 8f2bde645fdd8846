#pragma once

// Where the picture's pixels lie on the raster, and which of them a change map touches: shared by
// the scaler, the texts' paper and the renderer, private to the cell path.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "display/cells/cell_frame.h"
#include "display/cells/pattern_shape.h"
#include "display/core/change_map.h"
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

// A run [first, last) of units along one axis: picture pixels or cells.
struct UnitRun {
    std::size_t first;
    std::size_t last;
};

// The units of one axis (picture pixels or cells, in order) and the blocks of the change map each
// meets, and back: the units that meet each block. Both go forwards along the axis.
class UnitBlocks {
public:
    UnitBlocks(std::vector<BlockSpan> blocksOfUnit, int blockCount)
        : blocksOfUnit_(std::move(blocksOfUnit)), unitsOfBlock_(static_cast<std::size_t>(blockCount), UnitRun{0, 0}) {
        for (std::size_t unit = 0; unit < blocksOfUnit_.size(); ++unit) {
            for (int b = blocksOfUnit_[unit].first; b <= blocksOfUnit_[unit].last; ++b) {
                UnitRun& units = unitsOfBlock_[static_cast<std::size_t>(b)];
                if (units.first == units.last) units.first = unit;
                units.last = unit + 1;
            }
        }
    }
    std::size_t units() const { return blocksOfUnit_.size(); }
    BlockSpan blocksOf(std::size_t unit) const { return blocksOfUnit_[unit]; }
    UnitRun unitsOf(int block) const { return unitsOfBlock_[static_cast<std::size_t>(block)]; }

private:
    std::vector<BlockSpan> blocksOfUnit_;
    std::vector<UnitRun> unitsOfBlock_;
};

// Adds run to the runs in order, joining it to the last where they meet or overlap; the runs come
// in order of their first unit.
inline void joinRun(std::vector<UnitRun>& runs, UnitRun run) {
    if (run.first >= run.last) return;
    if (!runs.empty() && run.first <= runs.back().last) {
        runs.back().last = std::max(runs.back().last, run.last);
        return;
    }
    runs.push_back(run);
}

// The runs of changed blocks in each row of blocks of a change map, found once per map: each row
// that changed is scanned once, however many rows of pixels or cells meet it.
inline std::vector<std::vector<UnitRun>> changedBlockRuns(const ChangeMap& changes) {
    std::vector<std::vector<UnitRun>> runs(static_cast<std::size_t>(changes.blockRows()));
    for (int r = 0; r < changes.blockRows(); ++r) {
        if (!changes.rowChanged(r)) continue;
        for (int b = 0; b < changes.blockColumns(); ++b) {
            if (changes.changed(b, r)) joinRun(runs[static_cast<std::size_t>(r)], {static_cast<std::size_t>(b), static_cast<std::size_t>(b) + 1});
        }
    }
    return runs;
}

// Calls back with (group, first, last) for every run of units [first, last) meeting a changed block,
// group by group: the rows of picture pixels with the pixels along them, or the rows of cells with
// their cells. The work follows the changed blocks: a group meeting only rows of blocks without
// change is passed over, and in the others each run of changed blocks gives its run of units.
template <typename RunVisitor>
void forEachChangedUnitRun(const ChangeMap& changes, const UnitBlocks& columns, const UnitBlocks& groups,
                           RunVisitor&& visit) {
    const std::vector<std::vector<UnitRun>> rowRuns = changedBlockRuns(changes);
    std::vector<UnitRun> blockRuns, unitRuns;
    for (std::size_t group = 0; group < groups.units(); ++group) {
        const BlockSpan rows = groups.blocksOf(group);
        blockRuns.clear();
        for (int r = rows.first; r <= rows.last; ++r) {
            const std::vector<UnitRun>& runs = rowRuns[static_cast<std::size_t>(r)];
            blockRuns.insert(blockRuns.end(), runs.begin(), runs.end());
        }
        if (blockRuns.empty()) continue;
        if (rows.first != rows.last) {
            std::sort(blockRuns.begin(), blockRuns.end(), [](UnitRun a, UnitRun b) { return a.first < b.first; });
        }
        unitRuns.clear();
        for (const UnitRun& blocks : blockRuns) {
            const UnitRun first = columns.unitsOf(static_cast<int>(blocks.first));
            const UnitRun last = columns.unitsOf(static_cast<int>(blocks.last) - 1);
            joinRun(unitRuns, {first.first, last.last});
        }
        for (const UnitRun& run : unitRuns) visit(group, run.first, run.last);
    }
}

// The picture pixels of a grid along x and along y, with the blocks each meets.
inline UnitBlocks pixelColumnBlocks(const PixelGrid& grid, const ChangeMap& changes) {
    std::vector<BlockSpan> blocks(grid.columns());
    for (std::size_t i = 0; i < grid.columns(); ++i) {
        blocks[i] = blocksMet(grid.xs[i], grid.right(i), changes.blockOrigin().x, changes.blockSize(), changes.blockColumns());
    }
    return {std::move(blocks), changes.blockColumns()};
}

inline UnitBlocks pixelRowBlocks(const PixelGrid& grid, const ChangeMap& changes) {
    std::vector<BlockSpan> blocks(grid.pixelRows());
    for (std::size_t j = 0; j < grid.pixelRows(); ++j) {
        blocks[j] = blocksMet(grid.ys[j], grid.bottom(j), changes.blockOrigin().y, changes.blockSize(), changes.blockRows());
    }
    return {std::move(blocks), changes.blockRows()};
}

// Calls back with every run [first, last) of picture pixels in a row whose raster boxes meet a
// changed block, row by row: a frame that moved a few figures redoes a few runs of pixels. The
// grid must span the change map's region.
template <typename RunVisitor>
void forEachChangedRun(const PixelGrid& grid, const ChangeMap& changes, RunVisitor&& visit) {
    forEachChangedUnitRun(changes, pixelColumnBlocks(grid, changes), pixelRowBlocks(grid, changes),
                          [&](std::size_t j, std::size_t first, std::size_t last) { visit(static_cast<int>(j), first, last); });
}

// The runs of picture cells holding a pixel whose raster box meets a changed block, row by row;
// the grid is of the frame's pixels in the shape. Each cell's pixels are taken together.
inline void findChangedCells(const PixelGrid& grid, const ChangeMap& changes, PatternShape shape, const CellFrame& frame,
                             std::vector<CellRun>& cells) {
    cells.clear();
    if (!changes.any()) return;
    const int size = changes.blockSize();
    std::vector<BlockSpan> columnBlocks, rowBlocks;
    for (int c = 0; c < frame.pictureColumns(); ++c) {
        columnBlocks.push_back(blocksOfPixels(grid.xs, c * shape.across, shape.across, changes.blockOrigin().x, size,
                                              changes.blockColumns()));
    }
    for (int r = 0; r < frame.rows(); ++r) {
        rowBlocks.push_back(
            blocksOfPixels(grid.ys, r * shape.down, shape.down, changes.blockOrigin().y, size, changes.blockRows()));
    }
    forEachChangedUnitRun(changes, UnitBlocks(std::move(columnBlocks), changes.blockColumns()),
                          UnitBlocks(std::move(rowBlocks), changes.blockRows()),
                          [&](std::size_t row, std::size_t first, std::size_t last) {
                              cells.push_back({static_cast<int>(row), static_cast<int>(first), static_cast<int>(last)});
                          });
}

}  // namespace tsubahaki::display
