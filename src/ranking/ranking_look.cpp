#include "ranking/ranking_look.h"

#include "ranking/ranking_storage.h"

namespace tsubahaki::ranking {

std::optional<RankingTable> lookAtRanking(RankingFile& file, std::chrono::milliseconds lockWait) {
    const RankingLock lock(file.descriptor(), lockWait);
    const RankingTable table = loadRanking(file);
    if (file.failed()) return std::nullopt;
    return table;
}

}  // namespace tsubahaki::ranking
