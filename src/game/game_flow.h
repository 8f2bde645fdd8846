#pragma once

#include <optional>
#include <string>

#include "game/platform.h"
#include "ranking/ranking_store.h"

namespace tsubahaki::game {

// Where a run keeps its result: the ranking table's store, opened before the run so that a file
// that cannot be opened is said at once, not after a shift, and the file's name as the opening
// line shows it (code page 932).
struct RankingTarget {
    ranking::RankingStore& store;
    std::string fileName;
};

// One run of the game from the greeting to the last key; returns the exit status: 0, or 1 when
// the ranking file cannot keep the table (the run ends right after the message). A run without
// a ranking, a replay, shows a shift again and leaves the ranking alone: it ends right after the
// ending, with status 0.
int runGame(Platform& platform, std::optional<RankingTarget> ranking);

}  // namespace tsubahaki::game
