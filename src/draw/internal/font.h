#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tsubahaki::draw {

inline constexpr int GLYPH_HEIGHT = 16;

// A 16-pixel-high bitmap glyph, 8 pixels wide for single-byte codes and 16 for double-byte ones.
struct Glyph {
    int width = 8;
    std::array<std::uint16_t, GLYPH_HEIGHT> rows{};  // the leftmost pixel is bit 15

    bool isLit(int column, int row) const {
        return (rows[static_cast<std::size_t>(row)] >> (15 - column) & 1) != 0;
    }
};

// Single-byte codes (below 0x100) are half width, double-byte codes full width.
constexpr int cellWidth(std::uint16_t cp932Code) { return cp932Code < 0x100 ? 8 : 16; }

// The glyph of a code-page-932 code (a byte, or lead << 8 | trail); none when the code is not
// assigned or the font has no picture for it.
std::optional<Glyph> findGlyph(std::uint16_t cp932Code);

// The hollow box drawn in place of a character that has no glyph.
Glyph substituteGlyph(int width);

}  // namespace tsubahaki::draw
