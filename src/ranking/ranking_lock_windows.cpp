#include <algorithm>

#include "io/windows_path.h"
#include "ranking/ranking_lock.h"
#include "ranking/ranking_record.h"
#include "timing/monotonic_instant.h"

namespace tsubahaki::ranking {
namespace {

// Short enough that a run waits little behind another run's write, long enough not to spin.
constexpr std::int64_t RETRY_PAUSE_NS = 10'000'000;

enum class Attempt { Taken, Busy, Impossible };

// One try at the table's bytes, never waiting: the wait stays bounded by our own clock.
Attempt tryLock(int fd) {
    OVERLAPPED table{};
    if (LockFileEx(io::handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   static_cast<DWORD>(RANKING_FILE_SIZE), 0, &table)) {
        return Attempt::Taken;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::Busy : Attempt::Impossible;
}

bool lockWithin(int fd, std::chrono::milliseconds wait) {
    const timing::MonotonicInstant deadline = timing::MonotonicInstant::in(static_cast<int>(wait.count()));
    for (;;) {
        const Attempt attempt = tryLock(fd);
        if (attempt != Attempt::Busy) return attempt == Attempt::Taken;
        const timing::MonotonicInstant now = timing::MonotonicInstant::now();
        if (now.ns >= deadline.ns) return false;
        timing::MonotonicInstant{std::min(now.ns + RETRY_PAUSE_NS, deadline.ns)}.sleepUntil();
    }
}

}  // namespace

// LockFileEx locks are mandatory on Windows: another run's reads of the table wait for the lock
// as the rules' runs take turns anyway, and it ends with the handle however the run ends.
RankingLock::RankingLock(int fd, std::chrono::milliseconds wait) : fd_(fd), held_(lockWithin(fd, wait)) {}

RankingLock::~RankingLock() {
    OVERLAPPED table{};
    if (held_) UnlockFileEx(io::handleOf(fd_), 0, static_cast<DWORD>(RANKING_FILE_SIZE), 0, &table);
}

}  // namespace tsubahaki::ranking
