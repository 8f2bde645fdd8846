#pragma once

#include <cstdint>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// A copy of a region of the raster as it stood when it was last shown. The game draws a tick
// straight into the raster, so a run stopped while it waits inside a tick (a followed replay
// waiting for keys still to come) finds half a picture there; the copy is the last whole one.
// After the first copy only the tiles the raster's ledger cannot vouch for are copied again, so
// a tick costs the boxes that changed (a car, the spit, the manager), not the whole region.
class ShownPicture {
public:
    explicit ShownPicture(const draw::Box& region);

    // The raster is shown as it stands: the copy becomes that picture.
    void update(const draw::RasterSurface& raster);
    // Whether a picture was taken at all.
    bool taken() const { return taken_; }
    // Whether the raster was painted after the picture was taken.
    bool paintedSince(const draw::RasterSurface& raster) const { return raster.paintCount() != paintCount_; }
    // The raster's paint count when the picture was taken.
    std::uint64_t paintCount() const { return paintCount_; }
    // The picture, as large as the raster: only the region holds it, the rest stays white.
    const draw::Bitmap& bitmap() const { return copy_; }

private:
    void copyChangedTiles(const draw::RasterSurface& raster);
    void copyBox(const draw::Bitmap& from, const draw::Box& box);

    draw::Box region_;
    draw::Bitmap copy_;
    bool taken_ = false;
    std::uint64_t paintCount_ = 0;
    std::uint64_t lookedRound_ = 0;          // the ledger's round closed when the picture was taken
    std::vector<std::uint8_t> tileColumns_;  // the ledger's answer for a band of rows
};

}  // namespace tsubahaki::display
