#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/damage_grid.h"

namespace tsubahaki::display {

// Which square blocks of a picture region differ between two pictures. Every display keeps the
// picture it last rendered and asks only about the blocks that changed since, so a tick that
// moves a car and a spit costs a few blocks, not the whole region. The blocks lie on the
// raster's own grid of blockSize (their corners at multiples of it), cut to the region at its
// edges, so that they are the very blocks in which the raster notes its changes.
class ChangeMap {
public:
    ChangeMap() = default;
    ChangeMap(const draw::Box& region, int blockSize);

    const draw::Box& region() const { return region_; }
    int blockSize() const { return blockSize_; }
    // The raster column and row where block (0, 0) would start were it not cut to the region.
    int gridLeft() const { return gridLeft_; }
    int gridTop() const { return gridTop_; }
    int blockColumns() const { return blockColumns_; }
    int blockRows() const { return blockRows_; }

    bool changed(int blockColumn, int blockRow) const { return flags_[index(blockColumn, blockRow)] != 0; }
    // Whether any block of the row of blocks changed: the rows without change are passed over.
    bool rowChanged(int blockRow) const { return rowFlags_[static_cast<std::size_t>(blockRow)] != 0; }
    void mark(int blockColumn, int blockRow) {
        flags_[index(blockColumn, blockRow)] = 1;
        rowFlags_[static_cast<std::size_t>(blockRow)] = 1;
    }
    void markAll();
    // Marks every block that a box of raster pixels meets.
    void markWithin(const draw::Box& pixels);
    void clear();
    bool any() const;
    bool all() const;

    // The raster pixels of a block, cut to the region.
    draw::Box blockBox(int blockColumn, int blockRow) const;
    // Whether any changed block meets a box of raster pixels.
    bool changedWithin(const draw::Box& pixels) const;
    // The smallest box of raster pixels that holds every changed block (empty when none).
    draw::Box bounds() const;
    // The changed blocks as boxes of raster pixels: each row of blocks split into runs of
    // changed blocks, runs of equal extent in neighbouring rows joined. Together they cover
    // exactly the changed blocks.
    std::vector<draw::Box> rectangles() const;

private:
    struct BlockRange {
        int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
    };
    bool blocksMeeting(const draw::Box& pixels, BlockRange& range) const;

    std::size_t index(int blockColumn, int blockRow) const {
        return static_cast<std::size_t>(blockRow) * static_cast<std::size_t>(blockColumns_) +
               static_cast<std::size_t>(blockColumn);
    }

    draw::Box region_;
    int blockSize_ = 1;
    int gridLeft_ = 0;
    int gridTop_ = 0;
    int blockColumns_ = 0;
    int blockRows_ = 0;
    std::vector<std::uint8_t> flags_;
    std::vector<std::uint8_t> rowFlags_;  // per row of blocks: any of them changed
};

// Tells which blocks of the region changed since the last look, keeping a copy of the region as
// it was then. Where the bitmap notes the blocks its painting changed (draw::DamageGrid), only
// those are compared with the copy: a tick's painting touches a few hundred blocks, and a figure
// painted over and back, as the game paints its figures every tick, is found unchanged there.
// A bitmap that notes nothing is compared whole, a row with one memcmp.
class ChangeTracker {
public:
    static constexpr int DEFAULT_BLOCK_SIZE = draw::DamageGrid::BLOCK_SIZE;

    explicit ChangeTracker(const draw::Box& region, int blockSize = DEFAULT_BLOCK_SIZE);

    // The blocks in which bitmap differs from the picture last looked at; the copy is brought up
    // to date. The first look, and the first after forget(), reports every block changed.
    const ChangeMap& update(const draw::Bitmap& bitmap);
    // The next update reports everything changed (the picture on the screen was lost).
    void forget() { known_ = false; }

private:
    void compareNoted(const draw::Bitmap& bitmap, const draw::DamageGrid& damage);
    void compareRun(const draw::Bitmap& bitmap, int blockRow, int first, int last);
    bool stretchDiffers(const draw::Bitmap& bitmap, int y, int left, int right) const;
    void compareRow(const draw::Bitmap& bitmap, int y);
    // Compares pixels [left, right) of row y with the copy and brings it up to date; whether
    // they differed.
    bool compareStretch(const draw::Bitmap& bitmap, int y, int left, int right);

    ChangeMap map_;
    ChangeMap noted_;                 // the blocks the bitmap noted as painted, to compare
    std::vector<draw::Colour> copy_;  // the region, row-major, as sampleRaster sees it
    const draw::Bitmap* looked_ = nullptr;  // the bitmap of the last look
    std::uint64_t seen_ = 0;                // its latest noted change then
    bool known_ = false;
};

}  // namespace tsubahaki::display
