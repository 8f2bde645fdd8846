#include "draw/internal/paint_ellipse.h"

#include "draw/internal/ellipse_outline.h"
#include "draw/internal/paint_rectangle.h"

namespace tsubahaki::draw {

Box paintEllipse(Bitmap& bitmap, const WideBox& box, Colour pen, Colour brush) {
    if (box.width() <= 2 || box.height() <= 2) return paintRectangle(bitmap, box, pen, brush);
    const Box visible = clipped(box, bitmap.bounds());
    if (visible.isEmpty()) return {};
    const EllipseOutline outline(box.width(), box.height());
    const std::int64_t mirror = box.left + box.width() - 1;  // x -> mirror - x reflects about the centre
    for (int y = visible.top; y < visible.bottom; ++y) {
        const OutlineRun run = outline.run(y - box.top);
        const std::int64_t rightInner = box.left + run.inner;
        const std::int64_t leftInner = mirror - run.inner;
        bitmap.fillRow(y, leftInner + 1, rightInner, brush);
        bitmap.fillRow(y, mirror - run.outer, leftInner + 1, pen);
        bitmap.fillRow(y, rightInner, box.left + run.outer + 1, pen);
    }
    return visible;
}

}  // namespace tsubahaki::draw
