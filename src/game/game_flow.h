#pragma once

#include "game/platform.h"

namespace tsubahaki::game {

// One run of the game from the greeting to the last key; returns the exit status: 0, or 1 when
// the platform could not keep the result (the run ends right after its message). A run whose
// result is left alone, a replay, ends right after the ending, with status 0.
int runGame(Platform& platform);

}  // namespace tsubahaki::game
