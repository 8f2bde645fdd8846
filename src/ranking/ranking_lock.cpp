#include "ranking/ranking_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "io/interrupted.h"
#include "ranking/ranking_record.h"
#include "timing/monotonic_instant.h"

namespace tsubahaki::ranking {
namespace {

// Short enough that a run waits little behind another run's write, long enough not to spin.
constexpr std::int64_t RETRY_PAUSE_NS = 10'000'000;

enum class Attempt { Taken, Busy, Impossible };

// One non-blocking try at taking (F_WRLCK) or letting go (F_UNLCK). Polling rather than a blocking
// F_SETLKW keeps the wait bounded without an alarm signal that the rest of the game would have to
// live with.
Attempt setLock(int fd, short type) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = static_cast<off_t>(RANKING_FILE_SIZE);
    if (io::retryOnInterrupt([&] { return ::fcntl(fd, F_SETLK, &region); }) == 0) return Attempt::Taken;
    return errno == EACCES || errno == EAGAIN ? Attempt::Busy : Attempt::Impossible;
}

bool lockWithin(int fd, std::chrono::milliseconds wait) {
    const timing::MonotonicInstant deadline = timing::MonotonicInstant::in(static_cast<int>(wait.count()));
    for (;;) {
        const Attempt attempt = setLock(fd, F_WRLCK);
        if (attempt != Attempt::Busy) return attempt == Attempt::Taken;
        const timing::MonotonicInstant now = timing::MonotonicInstant::now();
        if (now.ns >= deadline.ns) return false;
        // A signal may end the pause early: the lock is then tried again a little sooner.
        timing::MonotonicInstant{std::min(now.ns + RETRY_PAUSE_NS, deadline.ns)}.sleepUntil();
    }
}

}  // namespace

RankingLock::RankingLock(int fd, std::chrono::milliseconds wait) : fd_(fd), held_(lockWithin(fd, wait)) {}

RankingLock::~RankingLock() {
    if (held_) setLock(fd_, F_UNLCK);
}

}  // namespace tsubahaki::ranking
