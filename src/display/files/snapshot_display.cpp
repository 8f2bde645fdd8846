#include "display/files/snapshot_display.h"

#include "display/cells/picture_size.h"
#include "display/files/png_writer.h"

namespace tsubahaki::display {

void SnapshotDisplay::present(timing::Wait wait, TerminalEvents events) {
    ForwardingDisplay::present(wait, events);
    // Before the first drawing there is no picture yet; pauses come a hundred times a second.
    if (wait == timing::Wait::Key && raster_.paintCount() > 0) save();
}

bool SnapshotDisplay::finish(TerminalEvents events) {
    const bool shown = ForwardingDisplay::finish(events);
    return save() && shown;
}

bool SnapshotDisplay::save() {
    if (written_ && raster_.paintCount() == writtenPaintCount_) return true;
    if (!writePng(path_, raster_.bitmap(), PICTURE_REGION)) return false;
    written_ = true;
    writtenPaintCount_ = raster_.paintCount();
    return true;
}

}  // namespace tsubahaki::display
