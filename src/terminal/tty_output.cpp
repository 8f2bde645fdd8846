#include "terminal/tty_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/interrupted.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"

namespace tsubahaki::terminal {
namespace {

constexpr int OPEN_FLAGS = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool sameDevice(int a, int b) {
    struct stat first{};
    struct stat second{};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
           first.st_rdev == second.st_rdev;
}

// The device standard output is on: by its name, or /dev/tty when that is the same device.
io::FileDescriptor openStandardOutputDevice() {
    if (!isatty(STDOUT_FILENO)) return {};
    if (const char* name = ttyname(STDOUT_FILENO)) {
        io::FileDescriptor fd(::open(name, OPEN_FLAGS));
        if (fd) return fd;
    }
    io::FileDescriptor fd(::open("/dev/tty", OPEN_FLAGS));
    if (fd && !sameDevice(fd.get(), STDOUT_FILENO)) return {};
    return fd;
}

}  // namespace

std::unique_ptr<TtyOutput> TtyOutput::openForStandardOutput() {
    io::FileDescriptor fd = openStandardOutputDevice();
    if (!fd) return nullptr;
    return std::unique_ptr<TtyOutput>(new TtyOutput(std::move(fd)));
}

Taken TtyOutput::writeSome(std::string_view bytes) {
    Taken taken;
    while (taken.bytes < bytes.size()) {
        const ssize_t n = io::retryOnInterrupt([&] {
            // A handler that writes the restore must never run inside a write of a frame.
            const emergency::HeldSignals held;
            return ::write(fd_.get(), bytes.data() + taken.bytes, bytes.size() - taken.bytes);
        });
        if (n > 0) {
            taken.bytes += static_cast<std::size_t>(n);
            continue;
        }
        taken.failed = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }
    return taken;
}

bool TtyOutput::waitForRoom(std::optional<timing::MonotonicInstant> end) {
    pollfd ready{fd_.get(), POLLOUT, 0};
    const timespec left = end ? end->left() : timespec{};
    const int polled = ::ppoll(&ready, 1, end ? &left : nullptr, nullptr);
    // A terminal that takes nothing must not keep a stop from keeping the run's files.
    stop::throwIfRequested();
    // Interrupted by a signal: the caller looks again, and at the clock.
    return polled != 0;
}

unsigned TtyOutput::resumeCount() const { return emergency::resumeCount(); }

}  // namespace tsubahaki::terminal
