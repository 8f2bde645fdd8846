#pragma once

#include <sstream>

#include "console/clock.h"
#include "console/console_input.h"
#include "console/keyboard.h"
#include "console/paced_clock.h"
#include "console/random.h"
#include "draw/palette.h"
#include "draw/raster_surface.h"
#include "game/platform.h"
#include "game/shift_state.h"

namespace tsubahaki::bench {

// A console with no keys: every key test says no, every read fails at once.
class SilentConsole final : public console::ConsoleInput {
public:
    bool peekEvents(std::vector<console::KeyEvent>& events) override {
        events.clear();
        return true;
    }
    bool readEvent(console::KeyEvent&) override { return false; }
    bool enterKeyReadMode() override { return true; }
    bool restoreSavedMode() override { return true; }
};

// The game on the raster, with no keys and no real time: the title drawn, the shift ready.
struct BenchGame {
    explicit BenchGame(std::uint32_t seed = 1) {
        random.seedRandom(seed);
        palette.createPalette();
        palette.newSpitBrush(random);
    }
    ~BenchGame() { palette.releasePalette(); }

    SilentConsole input;
    console::Keyboard keyboard{input};
    console::InstantClock instant;  // moves only when the game sleeps: a shift takes no real time
    console::GameClock clock{instant};
    console::Random random;
    draw::RasterSurface raster;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    ranking::StreamNameInput names{in};
    game::Platform platform{raster, keyboard, clock, random, out, err, names, [] { return 1u; }};
    draw::Palette palette{raster};
    game::ShiftState state;
};

}  // namespace tsubahaki::bench
