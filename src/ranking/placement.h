#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

inline constexpr std::int32_t MIN_RANK_PAY = 100;

// Finds the place of a result and moves the records below it down, dropping the last one.
// The record at the place keeps its old bytes until the caller names it. The table is never
// sorted: the result goes before the first record whose pay does not exceed it, so a tie goes
// above the older entries. Nothing ranks below MIN_RANK_PAY or below place 5's pay.
std::optional<std::size_t> placeResult(RankingTable& table, std::int32_t rankValue);

}  // namespace tsubahaki::ranking
