#pragma once

#include <optional>

#include "ranking/ranking_file.h"
#include "ranking/ranking_lock.h"
#include "ranking/ranking_store.h"

namespace tsubahaki::ranking {

// The table kept in a ranking file this process holds open: every operation on the one
// descriptor opened at the start (see RankingFile), the lock a record lock on it. The file must
// outlive the store.
class FileRankingStore final : public RankingStore {
public:
    explicit FileRankingStore(RankingFile& file) : file_(file) {}

    void lock(std::chrono::milliseconds wait) override;
    void unlock() override { lock_.reset(); }
    RankingTable load() override;
    bool holds(const RankingTable& table) override;
    void save(const RankingTable& table) override;
    bool failed() const override { return file_.failed(); }
    void close() override;

private:
    RankingFile& file_;
    std::optional<RankingLock> lock_;
};

}  // namespace tsubahaki::ranking
