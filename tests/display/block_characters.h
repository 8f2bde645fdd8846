#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tsubahaki::display::testing {

// What the block characters cover of their cell, read off their Unicode names, so that a test
// screen draws them as a terminal does without asking the game's own table. A cell is taken as
// 2 columns by 6 rows of twelfths, fine enough for halves, quadrants and sextants: bit
// (row * 2 + column) is the twelfth at that row and column.
using Coverage = std::uint16_t;

// BLOCK SEXTANT-n..., U+1FB00 to U+1FB3B, by their names' lists of lit sextants (UnicodeData.txt).
inline constexpr std::array<std::string_view, 60> SEXTANT_NAMES = {
    "1",    "2",    "12",   "3",    "13",    "23",    "123",   "4",    "14",   "24",   "124",   "34",
    "134",  "234",  "1234", "5",    "15",    "25",    "125",   "35",   "235",  "1235", "45",    "145",
    "245",  "1245", "345",  "1345", "2345",  "12345", "6",     "16",   "26",   "126",  "36",    "136",
    "236",  "1236", "46",   "146",  "1246",  "346",   "1346",  "2346", "12346", "56",  "156",   "256",
    "1256", "356",  "1356", "2356", "12356", "456",   "1456",  "2456", "12456", "3456", "13456", "23456",
};

// A box of twelfths: columns [left, right), rows [top, bottom).
constexpr Coverage twelfths(int left, int right, int top, int bottom) {
    Coverage covered = 0;
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) covered |= static_cast<Coverage>(1u << (row * 2 + column));
    }
    return covered;
}

// Sextant n (1 to 6): column (n - 1) % 2, rows of two twelfths each.
constexpr Coverage sextant(int n) {
    const int column = (n - 1) % 2, row = (n - 1) / 2;
    return twelfths(column, column + 1, 2 * row, 2 * row + 2);
}

constexpr Coverage UPPER_LEFT = twelfths(0, 1, 0, 3), UPPER_RIGHT = twelfths(1, 2, 0, 3);
constexpr Coverage LOWER_LEFT = twelfths(0, 1, 3, 6), LOWER_RIGHT = twelfths(1, 2, 3, 6);

// The QUADRANT characters U+2596 to U+259F, by their names.
inline constexpr std::array<Coverage, 10> QUADRANTS = {
    LOWER_LEFT,                                 // QUADRANT LOWER LEFT
    LOWER_RIGHT,                                // QUADRANT LOWER RIGHT
    UPPER_LEFT,                                 // QUADRANT UPPER LEFT
    UPPER_LEFT | LOWER_LEFT | LOWER_RIGHT,      // ... AND LOWER LEFT AND LOWER RIGHT
    UPPER_LEFT | LOWER_RIGHT,                   // ... UPPER LEFT AND LOWER RIGHT
    UPPER_LEFT | UPPER_RIGHT | LOWER_LEFT,      // ... UPPER LEFT AND UPPER RIGHT AND LOWER LEFT
    UPPER_LEFT | UPPER_RIGHT | LOWER_RIGHT,     // ... UPPER LEFT AND UPPER RIGHT AND LOWER RIGHT
    UPPER_RIGHT,                                // QUADRANT UPPER RIGHT
    UPPER_RIGHT | LOWER_LEFT,                   // ... UPPER RIGHT AND LOWER LEFT
    UPPER_RIGHT | LOWER_LEFT | LOWER_RIGHT,     // ... UPPER RIGHT AND LOWER LEFT AND LOWER RIGHT
};

// The twelfths a character covers in its foreground; empty for characters that are no block.
inline std::optional<Coverage> coverageOf(char32_t c) {
    switch (c) {
        case U' ': return 0;
        case 0x2580: return twelfths(0, 2, 0, 3);  // UPPER HALF BLOCK
        case 0x2584: return twelfths(0, 2, 3, 6);  // LOWER HALF BLOCK
        case 0x2588: return twelfths(0, 2, 0, 6);  // FULL BLOCK
        case 0x258C: return twelfths(0, 1, 0, 6);  // LEFT HALF BLOCK
        case 0x2590: return twelfths(1, 2, 0, 6);  // RIGHT HALF BLOCK
        default: break;
    }
    if (c >= 0x2596 && c <= 0x259F) return QUADRANTS[c - 0x2596];
    if (c >= 0x1FB00 && c <= 0x1FB3B) {
        Coverage covered = 0;
        for (const char digit : SEXTANT_NAMES[c - 0x1FB00]) covered |= sextant(digit - '0');
        return covered;
    }
    return std::nullopt;
}

}  // namespace tsubahaki::display::testing
