#include "display/pixels/pixel_encoder.h"

namespace tsubahaki::display {

std::string moveToPictureCell(const PixelLayout& layout, int x, int y) {
    const int column = x / layout.cellWidth;
    const int row = y / layout.cellHeight;
    // Saved and restored rather than moved back: an image protocol may leave the cursor
    // anywhere after the image.
    std::string out = "\x1b" "7\r\x1b[" + std::to_string(layout.rows - row) + "A";
    if (column > 0) out += "\x1b[" + std::to_string(column) + "C";
    return out;
}

std::string backToParkedCursor() { return "\x1b" "8"; }

}  // namespace tsubahaki::display
