#include "replay/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "io/file_descriptor.h"
#include "io/interrupted.h"

namespace tsubahaki::replay {
namespace {

// Reads at most limit + 1 bytes, enough to tell a file that is too large. False on a read error.
bool readUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    std::uint8_t buffer[4096];
    while (bytes.size() <= limit) {
        const ssize_t got = io::retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return true;
}

std::nullopt_t unreadable(std::string& error) {
    error = std::strerror(errno);
    return std::nullopt;
}

bool isRegularFile(int fd) {
    struct stat found{};
    return ::fstat(fd, &found) == 0 && S_ISREG(found.st_mode);
}

}  // namespace

// Opened without waiting, so a FIFO with no writer cannot hold the game before it starts; a
// FIFO, a device or a directory is then refused, since a replay is a file read whole.
std::optional<Replay> readReplayFile(const std::string& path, std::string& error) {
    const io::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return unreadable(error);
    if (!isRegularFile(fd.get())) {
        error = "it is not a regular file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!readUpTo(fd.get(), MAX_REPLAY_BYTES, bytes)) return unreadable(error);
    return parseReplay(bytes, error);
}

}  // namespace tsubahaki::replay
