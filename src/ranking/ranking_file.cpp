#include "ranking/ranking_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tsubahaki::ranking {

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
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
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

void RankingFile::sync() {
    if (usable() && ::fdatasync(fd_) != 0) failed_ = true;
}

}  // namespace tsubahaki::ranking
