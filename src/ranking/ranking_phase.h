#pragma once

#include <cstdint>

#include "ranking/ranking_io.h"

namespace tsubahaki::ranking {

// How the ranking phase ended.
enum class RankingOutcome {
    Kept,        // the file holds the table printed
    CannotOpen,  // the opening line and the message, and nothing else happened
    CannotKeep,  // the table was printed, then the message that the file could not keep it
};

// The whole ranking phase: open, load, place the result, ask for a name when it ranks, save,
// print the table, close. Other runs may share the file: the table is read and placed under a
// lock, the lock is let go while the name is typed, and the result is placed again in the table
// as it stands then, under the lock, before it is written; the table printed is the one written.
// The file is written only when that changes its table: a result that does not rank leaves it
// as it was, to the last byte and its time stamps.
RankingOutcome updateRanking(std::int32_t rankValue, RankingIo& io);

}  // namespace tsubahaki::ranking
