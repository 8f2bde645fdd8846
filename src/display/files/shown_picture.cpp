#include "display/files/shown_picture.h"

#include <algorithm>

namespace tsubahaki::display {

ShownPicture::ShownPicture(const draw::Box& region)
    : region_(draw::clipped({region.left, region.top, region.right, region.bottom},
                            {0, 0, draw::SURFACE_WIDTH, draw::SURFACE_HEIGHT})),
      copy_(draw::SURFACE_WIDTH, draw::SURFACE_HEIGHT, draw::rgb(255, 255, 255)) {}

void ShownPicture::update(const draw::RasterSurface& raster) {
    if (taken_ && !paintedSince(raster)) return;
    const std::uint64_t round = raster.closePaintRound();
    // The ledger notes nothing before its first round is closed: the first copy is whole.
    if (taken_) copyChangedTiles(raster);
    else copyBox(raster.bitmap(), region_);
    taken_ = true;
    paintCount_ = raster.paintCount();
    lookedRound_ = round;
}

// Band by band of tile rows, each run of neighbouring tile columns that may have changed is copied
// as one box.
void ShownPicture::copyChangedTiles(const draw::RasterSurface& raster) {
    constexpr int TILE = draw::PaintLedger::TILE_SIZE;
    const draw::PaintLedger& ledger = raster.paintLedger();
    for (int bandTop = region_.top / TILE * TILE; bandTop < region_.bottom; bandTop += TILE) {
        const int top = std::max(bandTop, region_.top), bottom = std::min(bandTop + TILE, region_.bottom);
        if (!ledger.changedColumns(top, bottom, lookedRound_, tileColumns_)) continue;
        for (int column = 0; column < ledger.tileColumns();) {
            if (tileColumns_[static_cast<std::size_t>(column)] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < ledger.tileColumns() && tileColumns_[static_cast<std::size_t>(column)] != 0) ++column;
            copyBox(raster.bitmap(), draw::clipped({first * TILE, top, column * TILE, bottom}, region_));
        }
    }
}

void ShownPicture::copyBox(const draw::Bitmap& from, const draw::Box& box) {
    if (box.isEmpty()) return;
    const auto width = static_cast<std::size_t>(box.width());
    for (int y = box.top; y < box.bottom; ++y) {
        std::copy_n(from.pixels().begin() + static_cast<std::ptrdiff_t>(from.index(box.left, y)), width,
                    &copy_.pixel(box.left, y));
    }
}

}  // namespace tsubahaki::display
