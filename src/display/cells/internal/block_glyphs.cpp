#include "display/cells/internal/block_glyphs.h"

#include <array>

namespace tsubahaki::display {
namespace {

constexpr char32_t SPACE = U' ';
constexpr char32_t UPPER_HALF = 0x2580, LOWER_HALF = 0x2584, FULL = 0x2588, LEFT_HALF = 0x258C, RIGHT_HALF = 0x2590;

// By mask: bit 0 upper-left, bit 1 upper-right, bit 2 lower-left, bit 3 lower-right.
constexpr std::array<char32_t, 16> QUADRANTS = {
    SPACE,  0x2598, 0x259D, UPPER_HALF, 0x2596, LEFT_HALF, 0x259E, 0x259B,
    0x2597, 0x259A, RIGHT_HALF, 0x259C, LOWER_HALF, 0x2599, 0x259F, FULL,
};

// The sextants' masks with a character of their own in the Block Elements: both columns, one
// column, none.
constexpr SubPixelMask SEXTANT_LEFT = 0b010101, SEXTANT_RIGHT = 0b101010, SEXTANT_ALL = 0b111111;

// Unicode lists the sextants in the order of their masks read as numbers (sextant 1 the lowest
// bit), leaving out the four masks the Block Elements already draw.
char32_t sextant(SubPixelMask mask) {
    if (mask == 0) return SPACE;
    if (mask == SEXTANT_LEFT) return LEFT_HALF;
    if (mask == SEXTANT_RIGHT) return RIGHT_HALF;
    if (mask == SEXTANT_ALL) return FULL;
    const SubPixelMask skipped = (mask > SEXTANT_LEFT ? 1 : 0) + (mask > SEXTANT_RIGHT ? 1 : 0);
    return 0x1FB00 + (mask - 1 - skipped);
}

}  // namespace

char32_t blockCharacter(CellPattern pattern, SubPixelMask mask) {
    switch (pattern) {
        case CellPattern::Half: return mask == 0b01 ? UPPER_HALF : mask == 0b10 ? LOWER_HALF : mask == 0 ? SPACE : FULL;
        case CellPattern::Quadrant: return QUADRANTS[mask & 0b1111];
        case CellPattern::Sextant: return sextant(mask & SEXTANT_ALL);
    }
    return SPACE;
}

}  // namespace tsubahaki::display
