/*
 * Records which grid blocks of a region changed, and finds them by comparing a bitmap with a kept
 * copy of the region's pixels. The map holds a flag per block and one per row of blocks, and
 * converts between block indexes and pixel boxes cut to the region. The tracker owns two maps of
 * the same geometry: one gathers candidate blocks from the bitmap's own notes, the other the
 * blocks whose pixels really differ. A look either checks the candidates or goes through every
 * pixel row, and both ways refresh the copy where it differed, so the next look compares with this
 * one.
 */
#include "display/cells/change_map.h"

#include <algorithm>
#include <cstring>

#include "display/core/raster_sample.h"


namespace tsubahaki::display {
namespace {

// The multiple of size at or below value, for negative values too.
int floorTo(int value, int size) { return (value >= 0 ? value / size : -((-value + size - 1) / size)) * size; }

// Rounds up, so a block the far edge cuts still counts: from 0 to 40 in blocks of 16 gives 55 / 16
// = 3.
int blocksFor(int from, int to, int size) { return to <= from ? 0 : (to - from + size - 1) / size; }

}  // namespace

// Each member is computed from those declared before it in the class, so the declaration order
// matters. A block size below 1 becomes 1, which keeps the divisions defined. With a region from
// -5 to 40 and blocks of 16, the grid starts at -16 and has 71 / 16 = 4 columns.
ChangeMap::ChangeMap(const draw::Box& region, int blockSize)
    : region_(region),
      blockSize_(std::max(blockSize, 1)),
      gridLeft_(floorTo(region.left, blockSize_)),
      gridTop_(floorTo(region.top, blockSize_)),
      blockColumns_(blocksFor(gridLeft_, region.right, blockSize_)),
      blockRows_(blocksFor(gridTop_, region.bottom, blockSize_)),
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

// The row flags are enough here because mark() sets both flags together; setting one without the
// other would break this.
bool ChangeMap::any() const {
    return std::any_of(rowFlags_.begin(), rowFlags_.end(), [](std::uint8_t f) { return f != 0; });
}

// A row flag only says that some block of the row changed, so this has to read the block flags. A
// map without blocks answers true.
bool ChangeMap::all() const { return std::all_of(flags_.begin(), flags_.end(), [](std::uint8_t f) { return f != 0; }); }

// Only blocks at the region's edge come out smaller: for a region from 5 to 40 in blocks of 16,
// the columns span 5 to 16, 16 to 32 and 32 to 40.
draw::Box ChangeMap::blockBox(int blockColumn, int blockRow) const {
    const int left = gridLeft_ + blockColumn * blockSize_;
    const int top = gridTop_ + blockRow * blockSize_;
    return {std::max(left, region_.left), std::max(top, region_.top), std::min(left + blockSize_, region_.right),
            std::min(top + blockSize_, region_.bottom)};
}

// The blocks a box of raster pixels meets, as first and last column and row; false when it
// misses the region.
bool ChangeMap::blocksMeeting(const draw::Box& pixels, BlockRange& range) const {
    // Cutting to the region first keeps the differences below from being negative, so plain
    // division rounds down correctly and the indexes stay inside the grid.
    const int left = std::max(pixels.left, region_.left), right = std::min(pixels.right, region_.right);
    const int top = std::max(pixels.top, region_.top), bottom = std::min(pixels.bottom, region_.bottom);
    if (left >= right || top >= bottom) return false;
    // Right and bottom are exclusive, hence the - 1: pixels 10 to 32 on a grid from 0 with blocks
    // of 16 meet columns 0 and 31 / 16 = 1, not column 2.
    range = {(left - gridLeft_) / blockSize_, (top - gridTop_) / blockSize_, (right - 1 - gridLeft_) / blockSize_,
             (bottom - 1 - gridTop_) / blockSize_};
    return true;
}

void ChangeMap::markWithin(const draw::Box& pixels) {
    BlockRange range;
    if (!blocksMeeting(pixels, range)) return;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) mark(column, row);
    }
}

bool ChangeMap::changedWithin(const draw::Box& pixels) const {
    BlockRange range;
    if (!blocksMeeting(pixels, range)) return false;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            if (changed(column, row)) return true;
        }
    }
    return false;
}

// With nothing marked the loop does not run and the default box is returned.
draw::Box ChangeMap::bounds() const {
    draw::Box all;
    for (const draw::Box& box : rectangles()) all = draw::unite(all, box);
    return all;
}

std::vector<draw::Box> ChangeMap::rectangles() const {
    std::vector<draw::Box> boxes;
    // Holds indexes, not pointers, because boxes may reallocate as it grows.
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
            // Only a run with exactly the same left and right edges extends a box. If columns 1
            // and 2 changed in rows 0 and 1 but only column 1 in row 2, the result is one box two
            // rows high and a second one below it.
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
        // A box that no run of this row continued drops out here, so it cannot grow across a gap.
        open = std::move(nowOpen);
    }
    return boxes;
}

ChangeTracker::ChangeTracker(const draw::Box& region, int blockSize)
    : map_(region, blockSize),
      noted_(region, blockSize),
      copy_(static_cast<std::size_t>(std::max(region.width(), 0)) * static_cast<std::size_t>(std::max(region.height(), 0)),
            AROUND_RASTER) {}

// Only reads the copy; compareStretch() is the one that refreshes it.
bool ChangeTracker::stretchDiffers(const draw::Bitmap& bitmap, int y, int left, int right) const {
    const draw::Box& region = map_.region();
    const draw::Colour* kept = copy_.data() +
                               static_cast<std::size_t>(y - region.top) * static_cast<std::size_t>(region.width()) +
                               static_cast<std::size_t>(left - region.left);
    // With both ends on the raster the whole stretch is, and its pixels lie side by side in
    // memory. This needs left < right.
    if (bitmap.contains(left, y) && bitmap.contains(right - 1, y)) {
        const auto bytes = static_cast<std::size_t>(right - left) * sizeof(draw::Colour);
        return std::memcmp(kept, bitmap.pixels().data() + bitmap.index(left, y), bytes) != 0;
    }
    for (int x = left; x < right; ++x, ++kept) {
        if (*kept != sampleRaster(bitmap, x, y)) return true;
    }
    return false;
}

bool ChangeTracker::compareStretch(const draw::Bitmap& bitmap, int y, int left, int right) {
    const draw::Box& region = map_.region();
    draw::Colour* kept = copy_.data() + static_cast<std::size_t>(y - region.top) * static_cast<std::size_t>(region.width()) +
                         static_cast<std::size_t>(left - region.left);
    if (bitmap.contains(left, y) && bitmap.contains(right - 1, y)) {
        const draw::Colour* now = bitmap.pixels().data() + bitmap.index(left, y);
        const auto bytes = static_cast<std::size_t>(right - left) * sizeof(draw::Colour);
        if (std::memcmp(kept, now, bytes) == 0) return false;
        std::memcpy(kept, now, bytes);
        return true;
    }
    // Only a region larger than the raster reaches off it.
    bool differed = false;
    // Runs to the end even after a difference is found, since every pixel of the copy must be
    // refreshed.
    for (int x = left; x < right; ++x, ++kept) {
        const draw::Colour now = sampleRaster(bitmap, x, y);
        differed = differed || *kept != now;
        *kept = now;
    }
    return differed;
}

// One raster row against the copy: a row that did not change costs one memcmp; in a row that
// did, each block's stretch is compared and copied over when it differs.
void ChangeTracker::compareRow(const draw::Bitmap& bitmap, int y) {
    const draw::Box& region = map_.region();
    const int blockRow = (y - map_.gridTop()) / map_.blockSize();
    if (bitmap.contains(region.left, y) && bitmap.contains(region.right - 1, y)) {
        const draw::Colour* kept = copy_.data() + static_cast<std::size_t>(y - region.top) * static_cast<std::size_t>(region.width());
        const draw::Colour* now = bitmap.pixels().data() + bitmap.index(region.left, y);
        if (std::memcmp(kept, now, static_cast<std::size_t>(region.width()) * sizeof(draw::Colour)) == 0) return;
    }
    for (int column = 0; column < map_.blockColumns(); ++column) {
        const draw::Box box = map_.blockBox(column, blockRow);
        if (compareStretch(bitmap, y, box.left, box.right)) map_.mark(column, blockRow);
    }
}

// The noted blocks [first, last) of a row of blocks, side by side: each pixel row across all of
// them at once, one memcmp when it stayed as it was (as most do: the game paints its figures
// over and back), block by block when it did not.
void ChangeTracker::compareRun(const draw::Bitmap& bitmap, int blockRow, int first, int last) {
    const draw::Box left = map_.blockBox(first, blockRow), right = map_.blockBox(last - 1, blockRow);
    for (int y = left.top; y < left.bottom; ++y) {
        // This test must leave the copy alone: were it refreshed here, the block comparisons below
        // would find no difference and mark nothing.
        if (!stretchDiffers(bitmap, y, left.left, right.right)) continue;
        for (int column = first; column < last; ++column) {
            const draw::Box box = map_.blockBox(column, blockRow);
            if (compareStretch(bitmap, y, box.left, box.right)) map_.mark(column, blockRow);
        }
    }
}

// The blocks the bitmap noted as painted since the last look, each compared with the copy; the
// region's blocks lie on the same grid when they are the same size, else every region block a
// noted block meets is compared.
void ChangeTracker::compareNoted(const draw::Bitmap& bitmap, const draw::DamageGrid& damage) {
    constexpr int SIZE = draw::DamageGrid::BLOCK_SIZE;
    const draw::Box& region = map_.region();
    const int firstRow = std::max(region.top, 0) / SIZE, lastRow = std::min((region.bottom - 1) / SIZE, damage.blockRows() - 1);
    const int firstColumn = std::max(region.left, 0) / SIZE;
    const int lastColumn = std::min((region.right - 1) / SIZE, damage.blockColumns() - 1);
    ChangeMap& noted = noted_;
    noted.clear();
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!damage.rowChangedSince(row, seen_)) continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Goes by pixels because the two grids may differ in block size: a noted block over
            // pixels 16 to 32 marks columns 2 and 3 of a grid from 0 with blocks of 8.
            if (damage.changedSince(column, row, seen_)) noted.markWithin({column * SIZE, row * SIZE, (column + 1) * SIZE, (row + 1) * SIZE});
        }
    }
    for (int row = 0; row < noted.blockRows(); ++row) {
        if (!noted.rowChanged(row)) continue;
        for (int column = 0; column < noted.blockColumns();) {
            if (!noted.changed(column, row)) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < noted.blockColumns() && noted.changed(end, row)) ++end;
            // Indexes from noted_ are used on map_ here, which works because both were built from
            // the same region and block size.
            compareRun(bitmap, row, column, end);
            column = end;
        }
    }
}

// The returned map is the tracker's own and is cleared by the next call, so read it before looking
// again.
const ChangeMap& ChangeTracker::update(const draw::Bitmap& bitmap) {
    map_.clear();
    const draw::DamageGrid* damage = bitmap.damage();
    // The notes only help if they belong to the bitmap the copy was taken from and their counter
    // has not gone back; otherwise every row is compared.
    const bool notesSinceLook = damage && looked_ == &bitmap && damage->latest() >= seen_;
    if (notesSinceLook && known_) {
        // An equal counter means nothing was noted since the last look, so the map stays empty
        // without touching a pixel.
        if (damage->latest() > seen_) compareNoted(bitmap, *damage);
    } else {
        for (int y = map_.region().top; y < map_.region().bottom; ++y) compareRow(bitmap, y);
        // Marking comes after the comparison, which has already brought the copy up to date. It is
        // needed even so, because blocks that happen to equal the copy would otherwise go
        // unreported after forget().
        if (!known_) map_.markAll();
    }
    known_ = true;
    looked_ = &bitmap;
    seen_ = damage ? damage->latest() : 0;
    return map_;
}

}  // namespace tsubahaki::display
