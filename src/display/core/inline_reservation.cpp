#include "display/core/inline_reservation.h"

namespace tsubahaki::display {

std::string reservePictureRows(int rows, bool textEndsLine) {
    std::string out = textEndsLine ? "\r" : "\r\n";
    out.append(static_cast<std::size_t>(rows), '\n');
    // Up to the picture's top line to clear whatever stood there, then back down: the encoders
    // expect the cursor parked below the picture.
    out += "\x1b[" + std::to_string(rows) + "A\x1b[J\x1b[" + std::to_string(rows) + "B";
    return out;
}

std::string clearPictureRows(int rows) {
    if (rows == 0) return {};
    return "\r\x1b[" + std::to_string(rows) + "A\x1b[J";
}

}  // namespace tsubahaki::display
