#pragma once

#include "game/platform.h"

namespace tsubahaki::game {

// Whether the run ends with the ranking: a replay shows a shift again and leaves the ranking
// file alone.
enum class RankingPhase { Played, Skipped };

// One run of the game from the greeting to the last key; returns the exit status: 0, or 1 when
// the ranking file cannot be opened or cannot keep the table (the run ends right after the
// message). Without the ranking phase the run ends right after the ending, with status 0.
int runGame(Platform& platform, RankingPhase ranking = RankingPhase::Played);

}  // namespace tsubahaki::game
