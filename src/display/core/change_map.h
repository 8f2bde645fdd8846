#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// Which square blocks of a picture region differ between two pictures. Every display keeps the
// picture it last rendered and asks only about the blocks that changed since, so a tick that
// moves a car and a spit costs a few blocks, not the whole region. The blocks lie on the raster's
// grid of blockSize pixels from (0, 0), as the raster's ledger tiles do, so that a block never
// straddles two tiles; the blocks at the region's edges are cut to it.
class ChangeMap {
public:
    ChangeMap() = default;
    ChangeMap(const draw::Box& region, int blockSize);

    const draw::Box& region() const { return region_; }
    int blockSize() const { return blockSize_; }
    int blockColumns() const { return blockColumns_; }
    int blockRows() const { return blockRows_; }
    // Where block (0, 0) would start were it not cut to the region: the grid's corner.
    draw::Point blockOrigin() const { return origin_; }
    // The block column or row holding raster column x or row y of the region.
    int blockColumnOf(int x) const { return (x - origin_.x) / blockSize_; }
    int blockRowOf(int y) const { return (y - origin_.y) / blockSize_; }

    bool changed(int blockColumn, int blockRow) const { return flags_[index(blockColumn, blockRow)] != 0; }
    // Whether any block of the row of blocks changed: the rows without change are passed over.
    bool rowChanged(int blockRow) const { return rowFlags_[static_cast<std::size_t>(blockRow)] != 0; }
    void mark(int blockColumn, int blockRow) {
        flags_[index(blockColumn, blockRow)] = 1;
        rowFlags_[static_cast<std::size_t>(blockRow)] = 1;
    }
    void markAll();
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
    std::size_t index(int blockColumn, int blockRow) const {
        return static_cast<std::size_t>(blockRow) * static_cast<std::size_t>(blockColumns_) +
               static_cast<std::size_t>(blockColumn);
    }

    draw::Box region_;
    int blockSize_ = 1;
    draw::Point origin_;
    int blockColumns_ = 0;
    int blockRows_ = 0;
    std::vector<std::uint8_t> flags_;
    std::vector<std::uint8_t> rowFlags_;  // per row of blocks: any of them changed
};

// Keeps a copy of the region of the picture last looked at and tells which blocks of it changed
// since. A raster's ledger says which tiles cannot have changed; only the blocks of the others are
// compared with the copy, stretch by stretch, and copied where they differ. A bare bitmap is
// compared whole, a raster row that did not change costing one memcmp.
class ChangeTracker {
public:
    static constexpr int DEFAULT_BLOCK_SIZE = 8;

    explicit ChangeTracker(const draw::Box& region, int blockSize = DEFAULT_BLOCK_SIZE);

    // The blocks in which the raster differs from the picture last looked at; the copy is brought
    // up to date. The first look, and the first after forget(), reports every block changed.
    const ChangeMap& update(const draw::RasterSurface& raster);
    // The same for a picture that keeps no ledger: every block is compared.
    const ChangeMap& update(const draw::Bitmap& bitmap);
    // The next update reports everything changed (the picture on the screen was lost).
    void forget() { known_ = false; }

private:
    const ChangeMap& compare(const draw::Bitmap& bitmap, const draw::PaintLedger* ledger);
    // The block columns of a row of blocks whose tiles the ledger cannot vouch for.
    void findCandidates(const draw::PaintLedger& ledger, int blockRow);
    void compareRow(const draw::Bitmap& bitmap, int y);
    // Compares one block, row by row, where the bitmap holds all of it; copies it when it differs.
    void compareBlock(const draw::Bitmap& bitmap, int blockColumn, int blockRow);
    bool compareStretch(const draw::Colour* now, draw::Colour* kept, const draw::Box& box);

    ChangeMap map_;
    std::vector<draw::Colour> copy_;  // the region, row-major, as sampleRaster sees it
    bool known_ = false;
    std::uint64_t lookedRound_ = 0;  // the ledger's round closed at the last look
    std::vector<int> candidates_;            // block columns, in order
    std::vector<std::uint8_t> tileColumns_;  // the ledger's answer for the row of blocks, a flag per column of tiles
};

}  // namespace tsubahaki::display
