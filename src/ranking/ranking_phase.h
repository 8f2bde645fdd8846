#pragma once

#include <cstdint>

#include "ranking/ranking_io.h"

namespace tsubahaki::ranking {

// The whole ranking phase: open, load, place the result, ask for a name when it ranks, save,
// print the table, close. Other runs may share the file: the table is read and placed under a
// lock, the lock is let go while the name is typed, and the result is placed again in the table
// as it stands then, under the lock, before it is written; the table printed is the one written.
// False only when the ranking file could not be opened; then the opening line and the message
// have been written and nothing else has happened.
bool updateRanking(std::int32_t rankValue, RankingIo& io);

}  // namespace tsubahaki::ranking
