#pragma once

#include <chrono>

namespace tsubahaki::ranking {

// How long a run waits for another run to finish with the table before it goes on without the lock.
inline constexpr std::chrono::milliseconds LOCK_WAIT{5000};

// An advisory write lock on the table's bytes (the file's first 120) for as long as it lives, so
// that runs sharing one ranking file read, place and write the table one after another. It is a
// POSIX record lock (fcntl), so it holds between processes and on network file systems that
// support locking. A lock that cannot be had within the wait (a stuck holder, or no locking on
// the file system) is given up, and the run goes on unlocked as it always could.
//
// Record locks belong to the process and end when any descriptor of the file is closed, so the
// descriptor must stay open for the lock's whole life.
class RankingLock {
public:
    explicit RankingLock(int fd, std::chrono::milliseconds wait = LOCK_WAIT);
    ~RankingLock();

    RankingLock(const RankingLock&) = delete;
    RankingLock& operator=(const RankingLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

}  // namespace tsubahaki::ranking
