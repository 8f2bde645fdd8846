#pragma once

#include <string_view>

namespace tsubahaki::display {

// How finely a picture cell is cut, and so which characters draw it: two stacked pixels with the
// half blocks (U+2580, U+2584), two by two with the quadrants (U+2596..U+259F), two by three with
// the sextants (U+1FB00..U+1FB3B). The half blocks are East Asian ambiguous characters; the
// quadrants and sextants are narrow everywhere.
enum class CellPattern { Half, Quadrant, Sextant };

// The pattern's name as the player writes it (--cells=NAME) and as messages show it.
constexpr std::string_view cellPatternName(CellPattern pattern) {
    switch (pattern) {
        case CellPattern::Half: return "half";
        case CellPattern::Quadrant: return "quadrant";
        case CellPattern::Sextant: return "sextant";
    }
    return "half";
}

}  // namespace tsubahaki::display
