#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "draw/surface.h"

namespace tsubahaki::game {

// Everything the game reaches the world through. The program builds the real one; tests build
// one from fakes (scripted keys, a fake clock, a recording surface, string streams).
struct Platform {
    draw::Surface& surface;
    console::Keyboard& keyboard;
    console::GameClock& clock;
    console::Random& random;
    std::ostream& out;  // code-page-932 text
    std::ostream& err;
    std::istream& in;
    std::function<std::uint32_t()> calendarSeconds;  // seconds since 1970-01-01 00:00:00 UTC

    // The name typed for the ranking, from the terminal's encoding into code page 932.
    std::function<std::string(std::string_view)> typedToCp932 = [](std::string_view typed) { return std::string(typed); };
    // Around the name entry: the terminal in its own line mode with echo, keys still queued from
    // the shift dropped, and back to the game's mode afterwards.
    std::function<void()> beforeNameEntry = [] {};
    std::function<void()> afterNameEntry = [] {};
};

}  // namespace tsubahaki::game
