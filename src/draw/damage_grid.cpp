#include "draw/damage_grid.h"

#include <algorithm>

namespace tsubahaki::draw {
namespace {

int blocksFor(int length) { return length <= 0 ? 0 : (length + DamageGrid::BLOCK_SIZE - 1) / DamageGrid::BLOCK_SIZE; }

}  // namespace

DamageGrid::DamageGrid(int width, int height)
    : blockColumns_(blocksFor(width)),
      blockRows_(blocksFor(height)),
      stamps_(static_cast<std::size_t>(blockColumns_) * static_cast<std::size_t>(blockRows_), 0),
      rowStamps_(static_cast<std::size_t>(blockRows_), 0) {}

void DamageGrid::markRow(int y, int left, int right) {
    if (left >= right) return;
    ++latest_;
    const int row = y / BLOCK_SIZE;
    std::uint64_t* first = stamps_.data() + index(left / BLOCK_SIZE, row);
    std::fill(first, first + ((right - 1) / BLOCK_SIZE - left / BLOCK_SIZE + 1), latest_);
    rowStamps_[static_cast<std::size_t>(row)] = latest_;
}

}  // namespace tsubahaki::draw
