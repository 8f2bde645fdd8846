#pragma once

#include <cstddef>
#include <string_view>

#include "draw/bitmap.h"
#include "draw/box.h"

namespace tsubahaki::draw {

// The default font's metrics: 18-pixel cells (ascent 16, descent 2), 8 pixels per byte; glyphs sit
// in the cell's bottom 16 rows so that the baseline falls on row 16.
inline constexpr int TEXT_CELL_HEIGHT = 18;
inline constexpr int TEXT_BYTE_WIDTH = 8;
inline constexpr int GLYPH_TOP = 2;

// Text is black on an opaque white box, as the default device context draws it.
inline constexpr Colour TEXT_INK = rgb(0, 0, 0);
inline constexpr Colour TEXT_PAPER = rgb(255, 255, 255);

// The cell box of text of that many bytes with its top-left corner at (x, y).
WideBox textBox(Point at, std::size_t bytes);

// TextOutA: fills the text's cell box white, then draws its glyphs black. A character the font
// lacks (or a lead byte with no trail) shows as a hollow box of its width. Returns the area of
// the bitmap it covers.
Box paintText(Bitmap& bitmap, Point at, std::string_view cp932);

}  // namespace tsubahaki::draw
