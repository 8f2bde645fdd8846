#include "draw/paint_text.h"

#include "draw/internal/font.h"
#include "text/cp932.h"

namespace tsubahaki::draw {
namespace {

void drawGlyph(Bitmap& bitmap, const Glyph& glyph, std::int64_t left, std::int64_t top) {
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            if (glyph.isLit(column, row)) bitmap.plot(left + column, top + row, TEXT_INK);
        }
    }
}

}  // namespace

WideBox textBox(Point at, std::size_t bytes) {
    const auto width = static_cast<std::int64_t>(bytes) * TEXT_BYTE_WIDTH;
    return {at.x, at.y, std::int64_t{at.x} + width, std::int64_t{at.y} + TEXT_CELL_HEIGHT};
}

Box paintText(Bitmap& bitmap, Point at, std::string_view cp932) {
    const WideBox box = textBox(at, cp932.size());
    const Box visible = clipped(box, bitmap.bounds());
    if (visible.isEmpty()) return {};
    for (int y = visible.top; y < visible.bottom; ++y) bitmap.fillRow(y, box.left, box.right, TEXT_PAPER);
    std::int64_t cellLeft = box.left;
    for (std::size_t offset = 0; offset < cp932.size() && cellLeft < visible.right;) {
        const text::Cp932Character character = text::cp932CharacterAt(cp932, offset);
        const int width = static_cast<int>(character.length) * TEXT_BYTE_WIDTH;
        if (cellLeft + width > visible.left) {
            const std::optional<Glyph> glyph = findGlyph(character.code);
            drawGlyph(bitmap, glyph ? *glyph : substituteGlyph(width), cellLeft, box.top + GLYPH_TOP);
        }
        offset += character.length;
        cellLeft += width;
    }
    return visible;
}

}  // namespace tsubahaki::draw
