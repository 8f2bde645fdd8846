#include "page/page_ranking_keeper.h"

#include "ranking/ranking_phase.h"

namespace tsubahaki::page {

// The browser's table has no file name of its own: the opening line names the rules' quelp.dat.
PageRankingKeeper::PageRankingKeeper(Page& page, std::ostream& out, std::ostream& err, ranking::NameInput& names)
    : store_(page), io_{out, err, names} {}

game::ResultFate PageRankingKeeper::keepResult(std::int32_t pay) {
    if (ranking::updateRanking(pay, store_, io_) != ranking::RankingOutcome::Kept) return game::ResultFate::CannotKeep;
    return game::ResultFate::Kept;
}

}  // namespace tsubahaki::page
