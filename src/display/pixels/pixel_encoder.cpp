#include "display/pixels/pixel_encoder.h"

#include "terminal/control_sequences.h"

namespace tsubahaki::display {

std::string moveToPictureCell(const PixelLayout& layout, int x, int y) {
    const int column = x / layout.cellWidth;
    const int row = y / layout.cellHeight;
    // Saved and restored rather than moved back: an image protocol may leave the cursor
    // anywhere after the image.
    std::string out = std::string(terminal::SAVE_CURSOR) + "\r" + terminal::cursorUp(layout.rows - row);
    if (column > 0) out += terminal::cursorForward(column);
    return out;
}

std::string backToParkedCursor() { return std::string(terminal::RESTORE_CURSOR); }

}  // namespace tsubahaki::display
