#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "draw/surface.h"
#include "game/random.h"
#include "keys/key_source.h"
#include "ranking/name_input.h"
#include "timing/clock.h"

namespace tsubahaki::game {

// Everything the game reaches the world through. The program builds the real one; tests build
// one from fakes (scripted keys, a fake clock, a recording surface, string streams).
struct Platform {
    draw::Surface& surface;
    keys::KeySource& keyboard;
    timing::GameClock& clock;
    game::Random& random;
    std::ostream& out;  // code-page-932 text
    std::ostream& err;
    ranking::NameInput& names;  // the name typed for the ranking
    std::function<std::uint32_t()> seed;  // the run's seed: a replay's, or one nobody can guess ahead
};

}  // namespace tsubahaki::game
