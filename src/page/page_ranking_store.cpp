#include "page/page_ranking_store.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ranking/ranking_file.h"

namespace tsubahaki::page {
namespace {

// The stored bytes as the table's 120: what the storage lacks counts as zero, anything past them
// is no part of the table.
ranking::TableBytes tableBytesOf(const std::vector<std::uint8_t>& stored) {
    ranking::TableBytes bytes{};
    std::copy_n(stored.begin(), std::min(stored.size(), bytes.size()), bytes.begin());
    return bytes;
}

}  // namespace

void PageRankingStore::lock(std::chrono::milliseconds wait) {
    unlock();
    if (failed_) return;
    locked_ = page_.lockRanking(static_cast<std::int32_t>(wait.count()));
}

void PageRankingStore::unlock() {
    if (locked_) page_.unlockRanking();
    locked_ = false;
}

ranking::RankingTable PageRankingStore::load() {
    if (failed_) return {};
    const std::optional<std::vector<std::uint8_t>> stored = page_.loadRanking();
    if (!stored) {
        failed_ = true;
        return {};
    }
    return ranking::decodeTable(tableBytesOf(*stored));
}

// Nothing stored holds the empty table: writing it would only make a ranking without a result.
// A short table does not: saving makes it whole.
bool PageRankingStore::holds(const ranking::RankingTable& table) {
    if (failed_) return false;
    const std::optional<std::vector<std::uint8_t>> stored = page_.loadRanking();
    if (!stored) {
        failed_ = true;
        return false;
    }
    if (stored->empty()) return table == ranking::RankingTable{};
    return stored->size() == ranking::RANKING_FILE_SIZE && tableBytesOf(*stored) == ranking::encodeTable(table);
}

void PageRankingStore::save(const ranking::RankingTable& table) {
    if (failed_) return;
    const ranking::TableBytes bytes = ranking::encodeTable(table);
    if (!page_.saveRanking(bytes)) failed_ = true;
}

}  // namespace tsubahaki::page
