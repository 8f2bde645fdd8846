#include "ranking/placement.h"

#include <algorithm>

namespace tsubahaki::ranking {

std::optional<std::size_t> placeResult(RankingTable& table, std::int32_t rankValue) {
    if (table.back().pay > rankValue || rankValue < MIN_RANK_PAY) return std::nullopt;
    const auto placed = std::find_if(table.begin(), table.end(),
                                     [rankValue](const RankingRecord& record) { return record.pay <= rankValue; });
    std::move_backward(placed, table.end() - 1, table.end());
    return static_cast<std::size_t>(placed - table.begin());
}

}  // namespace tsubahaki::ranking
