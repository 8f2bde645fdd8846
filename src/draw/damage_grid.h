#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tsubahaki::draw {

// Which square blocks of a bitmap its painting has changed, and when. The bitmap's changes are
// numbered from 1 as they are made, and each block keeps the number of the last change to one
// of its pixels, so any number of onlookers can each ask what changed since their own last look
// (the number latest() gave them then), without a copy of the picture to compare against and
// without reading the pixels that stayed as they were.
class DamageGrid {
public:
    // Blocks start at the bitmap's origin and every multiple of BLOCK_SIZE from it.
    static constexpr int BLOCK_SIZE = 8;

    DamageGrid(int width, int height);

    // Notes that the pixels [left, right) of row y changed; callers keep them on the bitmap.
    void markRow(int y, int left, int right);

    // The number of the latest change; 0 before any.
    std::uint64_t latest() const { return latest_; }
    int blockColumns() const { return blockColumns_; }
    int blockRows() const { return blockRows_; }
    // Whether a pixel of block (column, row) changed after the change numbered `since`.
    bool changedSince(int column, int row, std::uint64_t since) const { return stamps_[index(column, row)] > since; }
    // Whether a pixel of any block in the row of blocks changed after `since`.
    bool rowChangedSince(int row, std::uint64_t since) const {
        return rowStamps_[static_cast<std::size_t>(row)] > since;
    }

private:
    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(blockColumns_) + static_cast<std::size_t>(column);
    }

    int blockColumns_;
    int blockRows_;
    std::uint64_t latest_ = 0;
    std::vector<std::uint64_t> stamps_;     // per block, row-major
    std::vector<std::uint64_t> rowStamps_;  // per row of blocks: the latest of its blocks' stamps
};

}  // namespace tsubahaki::draw
