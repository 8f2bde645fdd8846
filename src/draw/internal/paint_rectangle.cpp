#include "draw/internal/paint_rectangle.h"

namespace tsubahaki::draw {

Box paintRectangle(Bitmap& bitmap, const WideBox& box, Colour pen, Colour brush) {
    const Box visible = clipped(box, bitmap.bounds());
    if (visible.isEmpty()) return {};
    const std::int64_t lastColumn = box.right - 1;
    const std::int64_t lastRow = box.bottom - 1;
    for (int y = visible.top; y < visible.bottom; ++y) {
        if (y == box.top || y == lastRow) {
            bitmap.fillRow(y, box.left, box.right, pen);
            continue;
        }
        // A box one or two pixels wide has no inside: both border columns cover it.
        bitmap.fillRow(y, box.left + 1, lastColumn, brush);
        bitmap.plot(box.left, y, pen);
        bitmap.plot(lastColumn, y, pen);
    }
    return visible;
}

}  // namespace tsubahaki::draw
