#include "game/game_flow.h"

#include "console/texts.h"
#include "draw/palette.h"
#include "game/shift_state.h"

namespace tsubahaki::game {

using console::TextId;

int runGame(Platform& platform) {
    platform.random.seedRandom(platform.calendarSeconds());
    platform.surface.acquire();
    ShiftState state;
    draw::Palette palette(platform.surface);
    palette.createPalette();

    platform.out << console::text(TextId::Greeting);
    platform.keyboard.readKey();

    // The title, the shift, its ending and the ranking come here.
    static_cast<void>(state);

    palette.releasePalette();
    platform.keyboard.readKey();
    platform.surface.release();
    return 0;
}

}  // namespace tsubahaki::game
