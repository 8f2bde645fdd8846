#include "ranking/ranking_look.h"

#include "ranking/file_store.h"

namespace tsubahaki::ranking {

std::optional<RankingTable> lookAtRanking(RankingStore& store, std::chrono::milliseconds lockWait) {
    const StoreLock lock(store, lockWait);
    const RankingTable table = store.load();
    if (store.failed()) return std::nullopt;
    return table;
}

std::optional<RankingTable> lookAtRanking(RankingFile& file, std::chrono::milliseconds lockWait) {
    FileRankingStore store(file);
    return lookAtRanking(store, lockWait);
}

}  // namespace tsubahaki::ranking
