#include "draw/paint_ledger.h"

#include <algorithm>

namespace tsubahaki::draw {
namespace {

int tilesFor(int length) { return length <= 0 ? 0 : (length + PaintLedger::TILE_SIZE - 1) / PaintLedger::TILE_SIZE; }

// The seed of a round's signature on a tile, before its first write.
constexpr std::uint64_t ROUND_SEED = 0x6a09e667f3bcc908;

}  // namespace

// SplitMix64's finaliser over the seed with the value folded in: a bijection of the seed for each
// value, and for each seed a bijection of the value.
std::uint64_t mixSignature(std::uint64_t seed, std::uint64_t value) {
    std::uint64_t z = seed ^ (value + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

PaintLedger::PaintLedger(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_(tilesFor(width_)),
      rows_(tilesFor(height_)),
      writing_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), ROUND_SEED),
      writtenIn_(writing_.size(), 0),
      lastWrites_(writing_.size(), 0),
      differedIn_(writing_.size(), 0),
      rowDifferedIn_(static_cast<std::size_t>(rows_), 0) {}

Box PaintLedger::tilesMeeting(const Box& box) const {
    const Box visible{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width_), std::min(box.bottom, height_)};
    if (visible.isEmpty()) return {};
    return {visible.left / TILE_SIZE, visible.top / TILE_SIZE, (visible.right - 1) / TILE_SIZE + 1,
            (visible.bottom - 1) / TILE_SIZE + 1};
}

void PaintLedger::noteWatched(const Box& box, std::uint64_t what) {
    const Box tiles = tilesMeeting(box);
    for (int row = tiles.top; row < tiles.bottom; ++row) {
        for (int column = tiles.left; column < tiles.right; ++column) {
            const std::size_t tile = tileAt(column, row);
            if (writtenIn_[tile] != round_) {
                writtenIn_[tile] = round_;
                writing_[tile] = ROUND_SEED;
                openTiles_.push_back(tile);
            }
            writing_[tile] = mixSignature(writing_[tile], what);
        }
    }
}

// A round that did not write a tile left it as it was; one that wrote it the same as the round
// that wrote it last left it as that round did.
std::uint64_t PaintLedger::closeRound() {
    watched_ = true;
    for (const std::size_t tile : openTiles_) {
        if (writing_[tile] == lastWrites_[tile] && differedIn_[tile] != 0) continue;
        lastWrites_[tile] = writing_[tile];
        differedIn_[tile] = round_;
        rowDifferedIn_[tile / static_cast<std::size_t>(columns_)] = round_;
    }
    openTiles_.clear();
    return round_++;
}

bool PaintLedger::mayHaveChanged(const Box& box, std::uint64_t round) const {
    const Box tiles = tilesMeeting(box);
    for (int row = tiles.top; row < tiles.bottom; ++row) {
        for (int column = tiles.left; column < tiles.right; ++column) {
            if (differedIn_[tileAt(column, row)] > round) return true;
        }
    }
    return false;
}

bool PaintLedger::changedColumns(int top, int bottom, std::uint64_t round, std::vector<std::uint8_t>& columns) const {
    const Box tiles = tilesMeeting(Box{0, top, width_, bottom});
    bool any = false;
    for (int row = tiles.top; row < tiles.bottom; ++row) any = any || rowDifferedIn_[static_cast<std::size_t>(row)] > round;
    if (!any) return false;  // a band of rows where nothing changed costs a look per row of tiles
    columns.assign(static_cast<std::size_t>(columns_), 0);
    any = false;
    for (int row = tiles.top; row < tiles.bottom; ++row) {
        const std::uint64_t* differed = differedIn_.data() + tileAt(0, row);
        for (int column = 0; column < columns_; ++column) {
            const bool changed = differed[column] > round;
            columns[static_cast<std::size_t>(column)] |= changed ? 1 : 0;
            any = any || changed;
        }
    }
    return any;
}

}  // namespace tsubahaki::draw
