#pragma once

#include "game/platform.h"

namespace tsubahaki::game {

// One run of the game from the greeting to the last key; returns the exit status.
int runGame(Platform& platform);

}  // namespace tsubahaki::game
