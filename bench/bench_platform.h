#pragma once

#include <time.h>

#include <sstream>
#include <string_view>
#include <vector>

#include "draw/raster_surface.h"
#include "game/palette.h"
#include "game/platform.h"
#include "game/random.h"
#include "game/shift_loop.h"
#include "game/shift_state.h"
#include "keys/console_input.h"
#include "keys/keyboard.h"
#include "timing/clock.h"
#include "timing/paced_clock.h"

namespace tsubahaki::bench {

// The CPU time this thread has used, in microseconds: what a frame costs, whatever else the
// machine is doing.
inline double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A console with no keys: every key test says no, every read fails at once.
class SilentConsole final : public keys::ConsoleInput {
public:
    bool peekEvents(const EventVisitor&) override { return true; }
    bool readEvent(keys::KeyEvent&) override { return false; }
    bool enterKeyReadMode() override { return true; }
    bool restoreSavedMode() override { return true; }
};

// A console whose player presses the keys a script gives, one at a time as the game reads them;
// with no script it is silent.
class ScriptedConsole final : public keys::ConsoleInput {
public:
    void press(char key) {
        queued_.push_back({keys::vk::letter(static_cast<char>(key - 'a' + 'A')), static_cast<std::uint8_t>(key), 0, true});
    }
    bool peekEvents(const EventVisitor& visit) override {
        for (const keys::KeyEvent& event : queued_) {
            if (visit(event)) break;
        }
        return true;
    }
    bool readEvent(keys::KeyEvent& event) override {
        if (queued_.empty()) return false;
        event = queued_.front();
        queued_.erase(queued_.begin());
        return true;
    }
    bool enterKeyReadMode() override { return true; }
    bool restoreSavedMode() override { return true; }

private:
    std::vector<keys::KeyEvent> queued_;
};

// The game on the raster, with no keys and no real time: the title drawn, the shift ready.
struct BenchGame {
    explicit BenchGame(std::uint32_t seed = 1) {
        random.seedRandom(seed);
        palette.createPalette();
        palette.newSpitBrush(random);
    }
    ~BenchGame() { palette.releasePalette(); }

    // One tick of the shift, the worker walking up and down the field and spitting as a player
    // would: a key every other tick. A finished shift starts again.
    void playWithKeys() {
        static constexpr std::string_view KEYS = "ddtwwdtssatddwtaasstwwtddst";
        if (state.tick >= game::SHIFT_TICKS) state = game::ShiftState{};
        if (state.tick % 2 == 0) input.press(KEYS[static_cast<std::size_t>(state.tick / 2) % KEYS.size()]);
        game::playTick(platform, palette, state);
    }

    ScriptedConsole input;
    keys::Keyboard keyboard{input};
    timing::InstantClock instant;  // moves only when the game sleeps: a shift takes no real time
    timing::GameClock clock{instant};
    game::Random random;
    draw::RasterSurface raster;
    std::ostringstream out;
    std::ostringstream err;
    game::NoResultKeeper results;  // the benches play ticks only, never a shift's end
    game::Platform platform{raster, keyboard, clock, random, out, err, results, [] { return 1u; }};
    game::Palette palette{raster};
    game::ShiftState state;
};

}  // namespace tsubahaki::bench
