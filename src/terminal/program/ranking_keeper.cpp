/*
 * Runs the ranking phase on a shift's pay and reduces its outcome to kept or not.
 */
#include "terminal/program/ranking_keeper.h"

#include <utility>

#include "ranking/ranking_phase.h"

namespace tsubahaki::terminal::program {

// store is held by reference, so it must outlive this keeper.
RankingKeeper::RankingKeeper(ranking::RankingStore& store, std::string fileName, std::ostream& out,
                             std::ostream& err, ranking::NameInput& names)
    : store_(store), io_{out, err, names, std::move(fileName)} {}

game::ResultFate RankingKeeper::keepResult(std::int32_t pay) {
    if (ranking::updateRanking(pay, store_, io_) != ranking::RankingOutcome::Kept) return game::ResultFate::CannotKeep;
    return game::ResultFate::Kept;
}

}  // namespace tsubahaki::terminal::program
