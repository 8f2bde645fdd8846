#include "ranking/ranking_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {
namespace {

using Clock = std::chrono::steady_clock;

// Short enough that a run waits little behind another run's write, long enough not to spin.
constexpr std::chrono::milliseconds RETRY_PAUSE{10};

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
    for (;;) {
        if (::fcntl(fd, F_SETLK, &region) == 0) return Attempt::Taken;
        if (errno == EINTR) continue;
        return errno == EACCES || errno == EAGAIN ? Attempt::Busy : Attempt::Impossible;
    }
}

bool lockWithin(int fd, std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        const Attempt attempt = setLock(fd, F_WRLCK);
        if (attempt != Attempt::Busy) return attempt == Attempt::Taken;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(RETRY_PAUSE, deadline - now));
    }
}

}  // namespace

RankingLock::RankingLock(int fd, std::chrono::milliseconds wait) : fd_(fd), held_(lockWithin(fd, wait)) {}

RankingLock::~RankingLock() {
    if (held_) setLock(fd_, F_UNLCK);
}

}  // namespace tsubahaki::ranking
