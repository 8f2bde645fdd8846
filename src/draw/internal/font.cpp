#include "draw/internal/font.h"

#include <algorithm>

#include "draw/internal/font_table.h"

namespace tsubahaki::draw {

std::optional<Glyph> findGlyph(std::uint16_t cp932Code) {
    const std::span<const std::uint16_t> codes = font_table::codes();
    const auto found = std::lower_bound(codes.begin(), codes.end(), cp932Code);
    if (found == codes.end() || *found != cp932Code) return std::nullopt;
    const auto first = static_cast<std::size_t>(found - codes.begin()) * font_table::GLYPH_ROWS;
    Glyph glyph{cellWidth(cp932Code), {}};
    const std::span<const std::uint16_t> rows = font_table::rows().subspan(first, font_table::GLYPH_ROWS);
    std::copy(rows.begin(), rows.end(), glyph.rows.begin());
    return glyph;
}

Glyph substituteGlyph(int width) {
    // A box outline over columns 1 .. width - 2 and rows 3 .. 14.
    Glyph glyph{width, {}};
    const int lastColumn = std::min(width, 16) - 2;
    for (int row = 3; row <= 14; ++row) {
        for (int column = 1; column <= lastColumn; ++column) {
            const bool edge = row == 3 || row == 14 || column == 1 || column == lastColumn;
            if (edge) glyph.rows[static_cast<std::size_t>(row)] |= static_cast<std::uint16_t>(0x8000 >> column);
        }
    }
    return glyph;
}

}  // namespace tsubahaki::draw
