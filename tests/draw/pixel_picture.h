#pragma once

#include <string>
#include <vector>

#include "draw/bitmap.h"

namespace tsubahaki::testing {

// The colours the painter tests draw with.
inline constexpr draw::Colour PEN = draw::rgb(0, 0, 0);
inline constexpr draw::Colour BRUSH = draw::rgb(255, 0, 0);
inline constexpr draw::Colour PAPER = draw::rgb(255, 255, 255);

inline char pixelSymbol(draw::Colour colour) {
    if (colour == PEN) return '#';
    if (colour == BRUSH) return '+';
    if (colour == PAPER) return '.';
    return '?';
}

// A box of the bitmap as text, one character per pixel: '#' pen, '+' brush, '.' paper, '?' other.
inline std::vector<std::string> picture(const draw::Bitmap& bitmap, draw::Box box) {
    std::vector<std::string> rows;
    for (int y = box.top; y < box.bottom; ++y) {
        std::string row;
        for (int x = box.left; x < box.right; ++x) row += pixelSymbol(bitmap.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> picture(const draw::Bitmap& bitmap) { return picture(bitmap, bitmap.bounds()); }

}  // namespace tsubahaki::testing
