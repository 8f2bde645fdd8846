#pragma once

#include <chrono>
#include <optional>

#include "ranking/ranking_file.h"
#include "ranking/ranking_lock.h"
#include "ranking/ranking_record.h"
#include "ranking/ranking_store.h"

namespace tsubahaki::ranking {

// The table the file holds now, for showing it outside a run: read as a run loads it, under the
// lock runs take to read, place and write it, so a table that another run is writing is never
// shown half old and half new. The store is neither written nor closed. Nothing when the file
// cannot be read.
std::optional<RankingTable> lookAtRanking(RankingStore& store, std::chrono::milliseconds lockWait = LOCK_WAIT);
std::optional<RankingTable> lookAtRanking(RankingFile& file, std::chrono::milliseconds lockWait = LOCK_WAIT);

}  // namespace tsubahaki::ranking
