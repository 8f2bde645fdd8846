#pragma once

#include <chrono>

#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

// Where the ranking phase keeps its table: the file itself, in this process, or a process of
// its own that holds the file for a setgid install. The phase reads, locks and writes only
// through this, so both ways share every rule of the phase. Once an operation has failed, the
// rest do nothing and the store stays failed.
class RankingStore {
public:
    virtual ~RankingStore() = default;

    // Takes the lock runs share the table under, waiting at most wait for another run to let it
    // go; one that cannot be had is given up and the work goes on unlocked, as it always could.
    virtual void lock(std::chrono::milliseconds wait) = 0;
    virtual void unlock() = 0;
    // The table as stored (see loadRanking); five empty places when nothing can be read.
    virtual RankingTable load() = 0;
    // Whether the stored 120 bytes are the table's already, byte for byte.
    virtual bool holds(const RankingTable& table) = 0;
    // The whole table written in one piece at the start and put on the disk (see saveRanking).
    virtual void save(const RankingTable& table) = 0;
    virtual bool failed() const = 0;
    // Done with the table: the file is closed or let go.
    virtual void close() = 0;
};

// The store's lock for as long as it lives.
class StoreLock {
public:
    StoreLock(RankingStore& store, std::chrono::milliseconds wait) : store_(store) { store_.lock(wait); }
    ~StoreLock() { store_.unlock(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    RankingStore& store_;
};

}  // namespace tsubahaki::ranking
