#include "replay/followed_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/interrupted.h"

namespace tsubahaki::replay {
namespace {

// Appends what the file holds from offset on, at most `most` bytes. False on a read error.
bool readFrom(int fd, off_t offset, std::size_t most, std::vector<std::uint8_t>& bytes) {
    std::uint8_t buffer[4096];
    while (bytes.size() < most) {
        const std::size_t wanted = std::min(sizeof buffer, most - bytes.size());
        const ssize_t got = io::retryOnInterrupt([&] { return ::pread(fd, buffer, wanted, offset); });
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + got);
        offset += got;
    }
    return true;
}

bool isRegularFile(int fd) {
    struct stat found{};
    return ::fstat(fd, &found) == 0 && S_ISREG(found.st_mode);
}

}  // namespace

// Opened without waiting and refused unless a regular file, as a replay read whole is: a
// recorder writes a regular file, its header first and whole, and nothing else grows that way.
std::optional<FollowedFile> FollowedFile::open(const std::string& path, std::string& error) {
    io::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!isRegularFile(fd.get())) {
        error = "it is not a regular file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    // One byte past the largest replay tells a file that is too large.
    if (!readFrom(fd.get(), 0, MAX_REPLAY_BYTES + 1, bytes)) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::size_t headerSize = 0;
    std::optional<ReplayHeader> header = parseReplayHeader(bytes, headerSize, error);
    if (!header) return std::nullopt;
    bytes.resize(headerSize);
    return FollowedFile(std::move(fd), path, std::move(bytes), std::move(*header));
}

bool FollowedFile::readAnswers(std::size_t from, std::vector<std::uint8_t>& bytes, std::string& error) const {
    std::vector<std::uint8_t> header;
    bytes.clear();
    const std::size_t start = headerSize() + from;
    if (!readFrom(fd_.get(), 0, headerSize(), header) ||
        !readFrom(fd_.get(), static_cast<off_t>(start), MAX_REPLAY_BYTES + 1 - start, bytes)) {
        error = std::strerror(errno);
        return false;
    }
    // A file truncated and written again in place (a copy over it) shows another header, or none.
    if (header != headerBytes_) {
        error = WRITTEN_OVER;
        return false;
    }
    if (start + bytes.size() > MAX_REPLAY_BYTES) {
        error = REPLAY_TOO_LARGE;
        return false;
    }
    return true;
}

// A shared lock is granted at once unless a recorder holds the exclusive one; one granted is given
// back at once, so a recorder that starts over never meets it. A file system without locks
// (ENOLCK) tells nothing, and the follower's stall limit decides.
bool FollowedFile::recorderHolds() const {
    if (io::retryOnInterrupt([&] { return ::flock(fd_.get(), LOCK_SH | LOCK_NB); }) == 0) {
        static_cast<void>(::flock(fd_.get(), LOCK_UN));
        return false;
    }
    return errno == EWOULDBLOCK;
}

FollowedFile::Place FollowedFile::place() const {
    struct stat named{};
    struct stat opened{};
    // A path that cannot be looked at for another reason (a directory closed to us) tells nothing.
    if (::stat(path_.c_str(), &named) != 0) return errno == ENOENT ? Place::Removed : Place::Same;
    if (::fstat(fd_.get(), &opened) != 0) return Place::Same;
    return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino ? Place::Same : Place::Replaced;
}

}  // namespace tsubahaki::replay
