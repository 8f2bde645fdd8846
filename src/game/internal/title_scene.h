#pragma once

#include "game/palette.h"
#include "game/platform.h"
#include "game/shift_state.h"

namespace tsubahaki::game {

// The worker thinks aloud in six lines beside the field; after a key the manager appears with
// his label and the spit takes its first random colour.
void showTitle(Platform& platform, game::Palette& palette, const ShiftState& state);

}  // namespace tsubahaki::game
