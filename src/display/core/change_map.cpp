#include "display/core/change_map.h"

#include <algorithm>
#include <cstring>

#include "display/core/raster_sample.h"

namespace tsubahaki::display {
namespace {

int blocksFor(int length, int blockSize) { return length <= 0 ? 0 : (length + blockSize - 1) / blockSize; }

// The grid line at or before x, the grid's lines at multiples of size.
int gridLineAtOrBefore(int x, int size) { return x >= 0 ? x - x % size : x - (size - 1 - (-x - 1) % size); }

// A block's stretch of a row is a few pixels: compared without a branch per pixel, it costs less
// than a call to memcmp.
bool sameStretch(const draw::Colour* a, const draw::Colour* b, std::size_t count) {
    std::uint32_t differences = 0;
    for (std::size_t i = 0; i < count; ++i) differences |= a[i].colorref() ^ b[i].colorref();
    return differences == 0;
}

}  // namespace

ChangeMap::ChangeMap(const draw::Box& region, int blockSize)
    : region_(region),
      blockSize_(std::max(blockSize, 1)),
      origin_{gridLineAtOrBefore(region.left, blockSize_), gridLineAtOrBefore(region.top, blockSize_)},
      blockColumns_(region.isEmpty() ? 0 : blocksFor(region.right - origin_.x, blockSize_)),
      blockRows_(region.isEmpty() ? 0 : blocksFor(region.bottom - origin_.y, blockSize_)),
      flags_(static_cast<std::size_t>(blockColumns_) * static_cast<std::size_t>(blockRows_), 0),
      rowFlags_(static_cast<std::size_t>(blockRows_), 0) {}

void ChangeMap::markAll() {
    std::fill(flags_.begin(), flags_.end(), 1);
    std::fill(rowFlags_.begin(), rowFlags_.end(), 1);
}

void ChangeMap::clear() {
    std::fill(flags_.begin(), flags_.end(), 0);
    std::fill(rowFlags_.begin(), rowFlags_.end(), 0);
}

bool ChangeMap::any() const {
    return std::any_of(rowFlags_.begin(), rowFlags_.end(), [](std::uint8_t f) { return f != 0; });
}

bool ChangeMap::all() const { return std::all_of(flags_.begin(), flags_.end(), [](std::uint8_t f) { return f != 0; }); }

draw::Box ChangeMap::blockBox(int blockColumn, int blockRow) const {
    const int left = origin_.x + blockColumn * blockSize_;
    const int top = origin_.y + blockRow * blockSize_;
    return {std::max(left, region_.left), std::max(top, region_.top), std::min(left + blockSize_, region_.right),
            std::min(top + blockSize_, region_.bottom)};
}

bool ChangeMap::changedWithin(const draw::Box& pixels) const {
    const int left = std::max(pixels.left, region_.left), right = std::min(pixels.right, region_.right);
    const int top = std::max(pixels.top, region_.top), bottom = std::min(pixels.bottom, region_.bottom);
    if (left >= right || top >= bottom) return false;
    const int firstColumn = blockColumnOf(left), lastColumn = blockColumnOf(right - 1);
    const int firstRow = blockRowOf(top), lastRow = blockRowOf(bottom - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (changed(column, row)) return true;
        }
    }
    return false;
}

draw::Box ChangeMap::bounds() const {
    draw::Box all;
    for (const draw::Box& box : rectangles()) all = draw::unite(all, box);
    return all;
}

std::vector<draw::Box> ChangeMap::rectangles() const {
    std::vector<draw::Box> boxes;
    std::vector<std::size_t> open;  // boxes that end at the row above and may grow downwards
    for (int row = 0; row < blockRows_; ++row) {
        std::vector<std::size_t> nowOpen;
        for (int column = 0; column < blockColumns_;) {
            if (!changed(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < blockColumns_ && changed(end, row)) ++end;
            const draw::Box first = blockBox(column, row), last = blockBox(end - 1, row);
            const draw::Box run{first.left, first.top, last.right, last.bottom};
            const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return boxes[i].left == run.left && boxes[i].right == run.right;
            });
            if (same != open.end()) {
                boxes[*same].bottom = run.bottom;
                nowOpen.push_back(*same);
            } else {
                boxes.push_back(run);
                nowOpen.push_back(boxes.size() - 1);
            }
            column = end;
        }
        open = std::move(nowOpen);
    }
    return boxes;
}

ChangeTracker::ChangeTracker(const draw::Box& region, int blockSize)
    : map_(region, blockSize),
      copy_(static_cast<std::size_t>(std::max(region.width(), 0)) * static_cast<std::size_t>(std::max(region.height(), 0)),
            AROUND_RASTER) {}

const ChangeMap& ChangeTracker::update(const draw::RasterSurface& raster) {
    const std::uint64_t round = raster.closePaintRound();
    // The ledger vouches for tiles since the round of the last look, when that look was its.
    compare(raster.bitmap(), known_ && lookedRound_ != 0 ? &raster.paintLedger() : nullptr);
    lookedRound_ = round;
    return map_;
}

const ChangeMap& ChangeTracker::update(const draw::Bitmap& bitmap) {
    lookedRound_ = 0;
    return compare(bitmap, nullptr);
}

const ChangeMap& ChangeTracker::compare(const draw::Bitmap& bitmap, const draw::PaintLedger* ledger) {
    map_.clear();
    const draw::Box& region = map_.region();
    // The ledger covers the raster only: a region reaching past it is compared whole.
    if (ledger == nullptr || !draw::holds(bitmap.bounds(), region)) {
        for (int y = region.top; y < region.bottom; ++y) compareRow(bitmap, y);
    } else {
        for (int blockRow = 0; blockRow < map_.blockRows(); ++blockRow) {
            findCandidates(*ledger, blockRow);
            for (const int column : candidates_) compareBlock(bitmap, column, blockRow);
        }
    }
    if (!known_) map_.markAll();
    known_ = true;
    return map_;
}

// Each column of tiles the ledger cannot vouch for makes the blocks that meet it candidates.
void ChangeTracker::findCandidates(const draw::PaintLedger& ledger, int blockRow) {
    candidates_.clear();
    const draw::Box band = map_.blockBox(0, blockRow);
    if (!ledger.changedColumns(band.top, band.bottom, lookedRound_, tileColumns_)) return;
    constexpr int TILE = draw::PaintLedger::TILE_SIZE;
    const draw::Box& region = map_.region();
    for (int tile = 0; tile < ledger.tileColumns(); ++tile) {
        if (tileColumns_[static_cast<std::size_t>(tile)] == 0) continue;
        const int left = std::max(tile * TILE, region.left), right = std::min((tile + 1) * TILE, region.right);
        if (left >= right) continue;
        const int first = map_.blockColumnOf(left), last = map_.blockColumnOf(right - 1);
        // A block across two tiles is met by both: take it once.
        for (int column = candidates_.empty() ? first : std::max(first, candidates_.back() + 1); column <= last; ++column) {
            candidates_.push_back(column);
        }
    }
}

// One raster row against the copy: a row that did not change costs one memcmp; in a row that did,
// each block's stretch is compared and copied over when it differs. Rows that run off the bitmap
// (only with a region larger than the raster) go pixel by pixel.
void ChangeTracker::compareRow(const draw::Bitmap& bitmap, int y) {
    const draw::Box& region = map_.region();
    const auto width = static_cast<std::size_t>(region.width());
    draw::Colour* kept = copy_.data() + static_cast<std::size_t>(y - region.top) * width;
    const int blockRow = map_.blockRowOf(y);
    if (bitmap.contains(region.left, y) && bitmap.contains(region.right - 1, y)) {
        const draw::Colour* now = bitmap.pixels().data() + bitmap.index(region.left, y);
        if (std::memcmp(kept, now, width * sizeof(draw::Colour)) == 0) return;
        for (int column = 0; column < map_.blockColumns(); ++column) {
            if (compareStretch(now, kept, map_.blockBox(column, blockRow))) map_.mark(column, blockRow);
        }
        return;
    }
    for (int x = region.left; x < region.right; ++x) {
        const draw::Colour now = sampleRaster(bitmap, x, y);
        draw::Colour& was = kept[x - region.left];
        if (was == now) continue;
        was = now;
        map_.mark(map_.blockColumnOf(x), blockRow);
    }
}

void ChangeTracker::compareBlock(const draw::Bitmap& bitmap, int blockColumn, int blockRow) {
    const draw::Box box = map_.blockBox(blockColumn, blockRow);
    const draw::Box& region = map_.region();
    const auto width = static_cast<std::size_t>(region.width());
    const auto count = static_cast<std::size_t>(box.width());
    const draw::Colour* now = bitmap.pixels().data() + bitmap.index(box.left, box.top);
    draw::Colour* kept = copy_.data() + static_cast<std::size_t>(box.top - region.top) * width +
                         static_cast<std::size_t>(box.left - region.left);
    bool changed = false;
    for (int y = box.top; y < box.bottom; ++y, now += bitmap.width(), kept += width) {
        if (sameStretch(kept, now, count)) continue;
        std::copy_n(now, count, kept);
        changed = true;
    }
    if (changed) map_.mark(blockColumn, blockRow);
}

// now and kept start at the region's left edge of one row; the stretch is the box's. Gives whether
// it differed, and then copies it over.
bool ChangeTracker::compareStretch(const draw::Colour* now, draw::Colour* kept, const draw::Box& box) {
    const auto from = static_cast<std::size_t>(box.left - map_.region().left);
    const auto count = static_cast<std::size_t>(box.width());
    if (sameStretch(kept + from, now + from, count)) return false;
    std::copy_n(now + from, count, kept + from);
    return true;
}

}  // namespace tsubahaki::display
