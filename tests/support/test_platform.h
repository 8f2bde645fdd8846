#pragma once

#include <sstream>

#include "game/platform.h"
#include "game/random.h"
#include "keys/keyboard.h"
#include "support/checking_surface.h"
#include "support/fake_console.h"
#include "support/fake_result_keeper.h"
#include "support/scratch_directory.h"
#include "timing/clock.h"

namespace tsubahaki::testing {

// A whole platform of fakes: scripted key events, a clock that moves only when the game
// sleeps, a checking recording surface, string streams and a keeper that only notes the result,
// all in a scratch directory.
struct TestPlatform {
    static constexpr std::uint32_t SEED_TIME = 1;

    ScratchDirectory directory;
    FakeConsoleInput input;
    keys::Keyboard keyboard{input};
    FakeClock fakeClock;
    timing::GameClock clock{fakeClock};
    game::Random random;
    CheckingSurface surface;
    std::ostringstream out;
    std::ostringstream err;
    FakeResultKeeper results;
    game::Platform platform{surface, keyboard, clock, random, out, err, results, [] { return SEED_TIME; }};
};

}  // namespace tsubahaki::testing
