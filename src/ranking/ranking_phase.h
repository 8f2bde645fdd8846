#pragma once

#include <cstdint>

#include "ranking/ranking_io.h"

namespace tsubahaki::ranking {

// The whole ranking phase: open, load, place the result, ask for a name when it ranks, save,
// print the table, close. False only when the ranking file could not be opened; then the
// opening line and the message have been written and nothing else has happened.
bool updateRanking(std::int32_t rankValue, RankingIo& io);

}  // namespace tsubahaki::ranking
