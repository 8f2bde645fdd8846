#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tsubahaki::io {
namespace {

// Beside the target, hidden, named after it: "dir/.name.XXXXXX".
std::string partialTemplate(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
}

// The mode the file would have been made with: the target's own when it exists, else the usual
// 0666 less the umask (mkostemp makes 0600).
mode_t modeFor(const std::string& target) {
    struct stat existing{};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::optional<OutputFile> OutputFile::create(const std::string& target, std::string& error) {
    std::string partial = partialTemplate(target);
    std::vector<char> name(partial.begin(), partial.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    partial.assign(name.data());
    OutputFile file(target, std::move(partial), fd);
    if (::fchmod(fd, modeFor(target)) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return file;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)),
      partial_(std::move(other.partial_)),
      fd_(std::exchange(other.fd_, -1)),
      committed_(other.committed_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        release();
        target_ = std::move(other.target_);
        partial_ = std::move(other.partial_);
        fd_ = std::exchange(other.fd_, -1);
        committed_ = other.committed_;
    }
    return *this;
}

OutputFile::~OutputFile() { release(); }

void OutputFile::release() noexcept {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    if (!committed_) ::unlink(partial_.c_str());
}

bool OutputFile::writeAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

bool OutputFile::commit() {
    if (fd_ < 0) return false;
    if (committed_) return true;
    // On the disk before the rename, so a crash leaves the old file or the whole new one.
    committed_ = ::fdatasync(fd_) == 0 && std::rename(partial_.c_str(), target_.c_str()) == 0;
    if (!committed_) release();
    return committed_;
}

bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes) {
    std::string ignored;
    std::optional<OutputFile> file = OutputFile::create(target, ignored);
    return file && file->writeAt(bytes, 0) && file->commit();
}

}  // namespace tsubahaki::io
