/*
 * Runs the ranking update for one shift's pay and reports any outcome but Kept as CannotKeep.
 */
#include "windows/ranking_keeper.h"

namespace tsubahaki::windows {

game::ResultFate FileRankingKeeper::keepResult(std::int32_t pay) {
    if (ranking::updateRanking(pay, file_, io_) != ranking::RankingOutcome::Kept) return game::ResultFate::CannotKeep;
    return game::ResultFate::Kept;
}

}  // namespace tsubahaki::windows
