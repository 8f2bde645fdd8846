#include "ranking/ranking_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tsubahaki::ranking {
namespace {

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool clearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Only a regular file keeps a table: a FIFO would swallow it, a device such as /dev/full would
// lose it, and a terminal would show it. The open does not wait (a FIFO with no writer, a serial
// line waiting for its carrier) and never makes a terminal the game's own. What was opened is
// checked, not the name, so nothing put in the name's place meanwhile slips past. A symbolic link
// to a regular file is fine: players may share a table through links. -1 when refused.
int openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    if (isRegularFile(fd) && clearNonBlocking(fd)) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

RankingFile::RankingFile(std::string path) : path_(std::move(path)) {}

RankingFile::~RankingFile() { close(); }

RankingFile::RankingFile(RankingFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), failed_(other.failed_) {}

RankingFile& RankingFile::operator=(RankingFile&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        failed_ = other.failed_;
    }
    return *this;
}

bool RankingFile::open() {
    close();
    fd_ = openRegularFile(path_);
    failed_ = fd_ < 0;
    return !failed_;
}

void RankingFile::close() {
    if (!isOpen()) return;
    ::close(fd_);  // nothing is buffered on our side, and a failed close changes nothing for the game
    fd_ = -1;
}

std::size_t RankingFile::readAt(off_t offset, std::span<unsigned char> bytes) {
    if (!usable()) return 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_ = true;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void RankingFile::writeAt(off_t offset, std::span<const unsigned char> bytes) {
    if (!usable()) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failed_ = true;
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

void RankingFile::reserve(off_t length) {
    if (!usable()) return;
    int error = EINTR;
    while (error == EINTR) error = ::posix_fallocate(fd_, 0, length);
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) failed_ = true;
}

void RankingFile::sync() {
    if (usable() && ::fdatasync(fd_) != 0) failed_ = true;
}

}  // namespace tsubahaki::ranking
