#pragma once

namespace tsubahaki::display {

// How finely a picture cell is cut: half blocks (1 x 2 pixels a cell), quadrants (2 x 2) or
// sextants (2 x 3).
enum class CellPattern { Half, Quadrant, Sextant };

}  // namespace tsubahaki::display
