#include "draw/snapshot_keeper.h"

#include "draw/picture_frame.h"
#include "draw/png_writer.h"

namespace tsubahaki::draw {

void SnapshotKeeper::aboutToWait() {
    if (next_) next_->aboutToWait();
    if (raster_.paintCount() > 0) write();  // before the first drawing there is no picture yet
}

bool SnapshotKeeper::write() {
    if (written_ && raster_.paintCount() == writtenPaintCount_) return true;
    if (!writePng(path_, raster_.bitmap(), PICTURE_REGION)) return false;
    written_ = true;
    writtenPaintCount_ = raster_.paintCount();
    return true;
}

}  // namespace tsubahaki::draw
