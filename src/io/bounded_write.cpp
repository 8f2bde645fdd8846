#include "io/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "io/full_write.h"

namespace tsubahaki::io {
namespace {

// The longest single wait for room: the deadline is looked at again after it.
constexpr int ROOM_WAIT_MS = 10;
constexpr std::int64_t NS_PER_MS = 1'000'000;

// The descriptor made non-blocking while it lives, and put back as it was: the file description
// may be shared with a reader that expects it to block.
class NonBlocking {
public:
    explicit NonBlocking(int fd) noexcept : fd_(fd), flags_(fcntl(fd, F_GETFL)) {
        if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
    }
    ~NonBlocking() {
        if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) fcntl(fd_, F_SETFL, flags_);
    }
    NonBlocking(const NonBlocking&) = delete;
    NonBlocking& operator=(const NonBlocking&) = delete;

private:
    int fd_;
    int flags_;
};

// Waits for room until the deadline, a little at a time; false once it has passed.
bool waitForRoom(int fd, timing::MonotonicInstant deadline) noexcept {
    const std::int64_t left = deadline.ns - timing::MonotonicInstant::now().ns;
    if (left <= 0) return false;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left / NS_PER_MS + 1, ROOM_WAIT_MS)));
    return true;
}

}  // namespace

bool writeBefore(int fd, std::string_view bytes, timing::MonotonicInstant deadline) noexcept {
    const NonBlocking nonBlocking(fd);
    return writeFully(bytes.size(), [&](std::size_t done) noexcept {
        for (;;) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            const bool full = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            if (!full || !waitForRoom(fd, deadline)) return n;
        }
    });
}

}  // namespace tsubahaki::io
