#pragma once

#include <functional>

namespace tsubahaki::terminal {

// The terminal window as an inline display sees it: its cells and the pixels of one cell.
struct CellGeometry {
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;   // pixels; 0 when unknown
    int cellHeight = 0;
    friend bool operator==(CellGeometry, CellGeometry) = default;
};

// Asked again before every picture, so a resize is seen at the next one.
using GeometrySource = std::function<CellGeometry()>;

// The geometry of the terminal on a descriptor: 80 x 24 when it cannot be asked; the cell size
// from the terminal's own pixel count where it gives a believable one, else `knownCell`'s (as the
// terminal answered when asked, or 0 when it did not).
GeometrySource terminalGeometryOf(int fd, CellGeometry knownCell = {});

}  // namespace tsubahaki::terminal
