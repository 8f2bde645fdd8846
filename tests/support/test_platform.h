#pragma once

#include <sstream>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "game/platform.h"
#include "support/checking_surface.h"
#include "support/fake_console.h"
#include "support/scratch_directory.h"

namespace tsubahaki::testing {

// A whole platform of fakes: scripted key events, a clock that moves only when the game
// sleeps, a checking recording surface and string streams.
struct TestPlatform {
    static constexpr std::uint32_t SEED_TIME = 1;

    ScratchDirectory directory;
    FakeConsoleInput input;
    console::Keyboard keyboard{input};
    FakeClock fakeClock;
    console::GameClock clock{fakeClock};
    console::Random random;
    CheckingSurface surface;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    ranking::StreamNameInput names{in};
    game::Platform platform{surface, keyboard, clock, random, out, err, names, [] { return SEED_TIME; }};
};

}  // namespace tsubahaki::testing
