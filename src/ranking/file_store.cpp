#include "ranking/file_store.h"

#include "ranking/ranking_file.h"

namespace tsubahaki::ranking {

void FileRankingStore::lock(std::chrono::milliseconds wait) {
    lock_.reset();
    lock_.emplace(file_.descriptor(), wait);
}

RankingTable FileRankingStore::load() { return loadRanking(file_); }

bool FileRankingStore::holds(const RankingTable& table) { return rankingHolds(file_, table); }

void FileRankingStore::save(const RankingTable& table) { saveRanking(file_, table); }

// The lock goes first: it must be let go on the descriptor it was taken on, before that closes.
void FileRankingStore::close() {
    lock_.reset();
    closeRankingFile(file_);
}

}  // namespace tsubahaki::ranking
