#pragma once

#include <string>
#include <string_view>

#include "terminal/control_sequences.h"

namespace tsubahaki::display {

// What a frame is written inside. The synchronized update holds a frame off the screen until it
// is whole, but only where the terminal said it has the mode: foot under cage froze at the first
// frames of a shift given the bracket, and animated the same bytes without it. Elsewhere frames go
// out bare, as every terminal draws them anyway.
enum class FrameBracket { Synchronized, None };

inline std::string_view bracketStart(FrameBracket bracket) {
    return bracket == FrameBracket::Synchronized ? terminal::BEGIN_SYNCHRONIZED_UPDATE : std::string_view{};
}

inline std::string_view bracketEnd(FrameBracket bracket) {
    return bracket == FrameBracket::Synchronized ? terminal::END_SYNCHRONIZED_UPDATE : std::string_view{};
}

// The frame's bytes inside the bracket.
inline std::string bracketed(FrameBracket bracket, std::string_view frame) {
    std::string out(bracketStart(bracket));
    out += frame;
    out += bracketEnd(bracket);
    return out;
}

}  // namespace tsubahaki::display
