#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsubahaki::timing {

// A replay's pace as the player writes it, in the terminal's --speed and the page's &speed= alike:
// 0 (as fast as possible) or from 0.01 up to 1000, in plain digits with at most one point. Every
// other way a number may be written is refused, even where it would mean a pace that is allowed,
// so a pace is read one way only wherever it is given.
std::optional<double> paceFromText(std::string_view text);

// What the player is told of a pace that is refused: the terminal's words, on the page too.
std::string paceRefusal(std::string_view text);

}  // namespace tsubahaki::timing
