#pragma once

#include <string>

namespace tsubahaki::display {

// Room for a picture of `rows` terminal rows inline below the text already printed: fresh lines
// below the cursor (scrolling as usual), cleared, the cursor parked at the first column of the
// line below them. `textEndsLine`: the cursor already stands at the start of a fresh line.
std::string reservePictureRows(int rows, bool textEndsLine);

// Erases a picture of `rows` rows above the parked cursor and leaves the cursor at its top line,
// so that a picture of another size can take its place.
std::string clearPictureRows(int rows);

}  // namespace tsubahaki::display
