#include "terminal/terminal_geometry.h"

#include <sys/ioctl.h>

#include "terminal/pixel_limits.h"

namespace tsubahaki::terminal {

GeometrySource terminalGeometryOf(int fd, CellGeometry knownCell) {
    return [fd, knownCell] {
        winsize size{};
        if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
            return CellGeometry{80, 24, knownCell.cellWidth, knownCell.cellHeight};
        }
        CellGeometry geometry{size.ws_col, size.ws_row, knownCell.cellWidth, knownCell.cellHeight};
        const CellGeometry counted{0, 0, size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
        // A pixel count that makes a cell of no terminal's size is not believed.
        if (believableCellSide(counted.cellWidth) && terminal::believableCellSide(counted.cellHeight)) {
            geometry.cellWidth = counted.cellWidth;
            geometry.cellHeight = counted.cellHeight;
        }
        return geometry;
    };
}

}  // namespace tsubahaki::terminal
