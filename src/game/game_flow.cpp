#include "game/game_flow.h"

#include "game/internal/endings.h"
#include "game/palette.h"
#include "game/shift_loop.h"
#include "game/shift_state.h"
#include "game/texts.h"
#include "game/internal/title_scene.h"

namespace tsubahaki::game {
namespace {

// Only the hit count decides: a third hit in the very last tick still ends in the collapse.
std::int32_t playEnding(Platform& platform, game::Palette& palette, const ShiftState& state) {
    if (state.hitCount == HIT_LIMIT) return playCollapseEnding(platform, palette, state);
    return playNormalEnding(platform, state);
}

}  // namespace

int runGame(Platform& platform) {
    platform.random.seedRandom(platform.seed());
    platform.surface.acquire();
    ShiftState state;
    game::Palette palette(platform.surface);
    palette.createPalette();

    platform.out << game::text(game::TextId::Greeting);
    platform.keyboard.readKey();

    showTitle(platform, palette, state);
    runShift(platform, palette, state);
    const std::int32_t rankValue = playEnding(platform, palette, state);
    const ResultFate fate = platform.results.keepResult(rankValue);
    // A result that could not be kept ends the run at once: the message is the last word,
    // nothing is released and no key is awaited, the process hands everything back.
    if (fate == ResultFate::CannotKeep) return 1;

    palette.releasePalette();
    if (fate == ResultFate::Kept) platform.keyboard.readKey();
    platform.surface.release();
    return 0;
}

}  // namespace tsubahaki::game
