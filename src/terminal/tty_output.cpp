#include "terminal/tty_output.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/interrupted.h"
#include "terminal/emergency_restore.h"
#include "terminal/stop_request.h"

namespace tsubahaki::terminal {
namespace {

constexpr int OPEN_FLAGS = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string cannotOpenForWriting(const std::string& device, int error) {
    return "cannot open the terminal " + device + " for writing (" + std::strerror(error) + ")";
}

// fstat cannot tell which terminal a /dev/tty descriptor is: it reports /dev/tty's own device
// numbers, never the terminal's. tcgetsid answers on a descriptor only when its terminal is this
// process's controlling one, so standard output is on /dev/tty's terminal exactly when both answer
// with the same session.
bool sameControllingTerminal(int tty, int out) {
    const pid_t session = tcgetsid(tty);
    return session >= 0 && tcgetsid(out) == session;
}

// /dev/tty, when it is the terminal standard output is on.
io::FileDescriptor openControllingTerminal(std::string& error) {
    io::FileDescriptor fd(::open("/dev/tty", OPEN_FLAGS));
    if (!fd) {
        const int failure = errno;
        error = cannotOpenForWriting("/dev/tty", failure);
        return {};
    }
    if (sameControllingTerminal(fd.get(), STDOUT_FILENO)) return fd;
    error = "standard output is on another terminal than /dev/tty";
    return {};
}

// The device standard output is on: by its name, or through /dev/tty, which a player who became
// themselves with su can open though the name still belongs to whoever logged in.
io::FileDescriptor openStandardOutputDevice(std::string& error) {
    if (!isatty(STDOUT_FILENO)) {
        error = "standard output is not a terminal";
        return {};
    }
    std::string byName;
    if (const char* name = ttyname(STDOUT_FILENO)) {
        io::FileDescriptor fd(::open(name, OPEN_FLAGS));
        if (fd) return fd;
        const int failure = errno;
        byName = cannotOpenForWriting(name, failure);
    }
    io::FileDescriptor fd = openControllingTerminal(error);
    // /dev/tty only stands in for the name: when both fail, the name's failure is the one to tell.
    if (!fd && !byName.empty()) error = byName;
    return fd;
}

}  // namespace

std::unique_ptr<TtyOutput> TtyOutput::openForStandardOutput(std::string& error) {
    io::FileDescriptor fd = openStandardOutputDevice(error);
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
