#include "display/files/snapshot_display.h"

#include "display/core/picture_size.h"
#include "display/files/internal/png_writer.h"

namespace tsubahaki::display {

SnapshotDisplay::SnapshotDisplay(const draw::RasterSurface& raster, std::string path, Display& shown)
    : ForwardingDisplay(shown), raster_(raster), path_(std::move(path)), shown_(PICTURE_REGION) {}

void SnapshotDisplay::present(timing::Wait wait, TerminalEvents events) {
    ForwardingDisplay::present(wait, events);
    // Before the first drawing there is no picture yet; pauses come a hundred times a second.
    if (raster_.paintCount() == 0) return;
    shown_.update(raster_);
    if (wait == timing::Wait::Key) write(shown_.bitmap(), shown_.paintCount());
}

// The game has ended where its last picture is whole: a replay that ran out finished its tick.
bool SnapshotDisplay::finish(TerminalEvents events) {
    const bool shown = ForwardingDisplay::finish(events);
    return write(raster_.bitmap(), raster_.paintCount()) && shown;
}

// A stop may come in the middle of a tick, with the raster half drawn: the file gets the picture
// last shown instead.
bool SnapshotDisplay::save() {
    if (shown_.taken() && shown_.paintedSince(raster_)) return write(shown_.bitmap(), shown_.paintCount());
    return write(raster_.bitmap(), raster_.paintCount());
}

bool SnapshotDisplay::write(const draw::Bitmap& picture, std::uint64_t paintCount) {
    if (written_ && paintCount == writtenPaintCount_) return true;
    if (!writePng(path_, picture, PICTURE_REGION, failure_)) return false;
    written_ = true;
    writtenPaintCount_ = paintCount;
    failure_.clear();
    return true;
}

}  // namespace tsubahaki::display
