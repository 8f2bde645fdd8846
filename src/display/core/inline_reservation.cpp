#include "display/core/inline_reservation.h"

#include "terminal/control_sequences.h"

namespace tsubahaki::display {

std::string reservePictureRows(int rows, bool textEndsLine) {
    std::string out = textEndsLine ? "\r" : "\r\n";
    out.append(static_cast<std::size_t>(rows), '\n');
    // Up to the picture's top line to clear whatever stood there, then back down: the encoders
    // expect the cursor parked below the picture.
    out += terminal::cursorUp(rows) + std::string(terminal::ERASE_BELOW) + terminal::cursorDown(rows);
    return out;
}

std::string clearPictureRows(int rows) {
    if (rows == 0) return {};
    std::string out(1, '\r');  // appended to, not "\r" + ...: GCC 12 warns falsely of the latter
    out += terminal::cursorUp(rows);
    out += terminal::ERASE_BELOW;
    return out;
}

}  // namespace tsubahaki::display
