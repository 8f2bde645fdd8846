#include "terminal/tty_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "io/interrupted.h"

namespace tsubahaki::terminal {

std::optional<std::size_t> TtyReader::readArrived(std::span<char> buffer) const {
    pollfd ready{fd_, POLLIN, 0};
    const int polled = io::retryOnInterrupt([&] { return ::poll(&ready, 1, 0); });
    if (polled < 0) return std::nullopt;
    if (polled == 0) return 0;
    if (ready.revents & (POLLERR | POLLNVAL)) return std::nullopt;
    const ssize_t n = io::retryOnInterrupt([&] { return ::read(fd_, buffer.data(), buffer.size()); });
    // Nothing there after all (another reader was first): looked at again at the next read.
    if (n < 0 && errno == EAGAIN) return 0;
    if (n <= 0) return std::nullopt;  // hung up
    return static_cast<std::size_t>(n);
}

TtyReader::Waited TtyReader::waitForBytes(const timespec* limit, const sigset_t* letIn) const {
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::ppoll(&ready, 1, limit, letIn);
    if (polled > 0) return Waited::Ready;
    if (polled == 0) return Waited::TimedOut;
    return io::interrupted(polled) ? Waited::Interrupted : Waited::Failed;
}

}  // namespace tsubahaki::terminal
