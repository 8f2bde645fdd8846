#include <algorithm>

#include "ranking/ranking_record.h"
#include "server/proof/run_proof.h"

namespace tsubahaki::server::proof {

// The board's five best as the game's table would hold them (empty places pay 0), placed by the
// game's own rule, so a server run ranks exactly where the terminal would have put it.
std::optional<int> placeOnBoard(std::span<const std::int32_t> topPays, std::int32_t pay) {
    ranking::RankingTable table{};
    const std::size_t kept = std::min(topPays.size(), table.size());
    for (std::size_t place = 0; place < kept; ++place) table[place].pay = topPays[place];
    const std::optional<std::size_t> place = ranking::placeResult(table, pay);
    if (!place) return std::nullopt;
    return static_cast<int>(*place) + 1;
}

}  // namespace tsubahaki::server::proof
