#include "io/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/blocked_signals.h"
#include "io/full_write.h"
#include "io/interrupted.h"
#include "io/partial_files.h"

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
    // A signal between the file's making and its noting would leave it where no handler knows of
    // it: the signals wait the few system calls until it is noted.
    const BlockedSignals untilNoted(everySignal());
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    partial.assign(name.data());
    const int made = fd.get();
    OutputFile file(target, std::move(partial), std::move(fd));
    if (::fchmod(made, modeFor(target)) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return file;
}

OutputFile::OutputFile(std::string target, std::string partial, FileDescriptor fd)
    : target_(std::move(target)),
      partial_(std::move(partial)),
      fd_(std::move(fd)),
      noted_(partial_files::note(partial_)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)),
      partial_(std::move(other.partial_)),
      fd_(std::move(other.fd_)),
      committed_(other.committed_),
      noted_(std::exchange(other.noted_, -1)),
      failure_(std::move(other.failure_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        abandon();
        target_ = std::move(other.target_);
        partial_ = std::move(other.partial_);
        fd_ = std::move(other.fd_);
        committed_ = other.committed_;
        noted_ = std::exchange(other.noted_, -1);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

OutputFile::~OutputFile() { abandon(); }

void OutputFile::abandon() noexcept {
    if (!fd_) return;
    fd_.reset();
    if (!committed_) ::unlink(partial_.c_str());
    partial_files::forget(std::exchange(noted_, -1));
}

void OutputFile::noteFailure() {
    // A write that took nothing sets no errno; the file is still short.
    failure_ = errno != 0 ? std::strerror(errno) : std::strerror(EIO);
}

bool OutputFile::holdWriterLock() {
    return fd_ && retryOnInterrupt([&] { return ::flock(fd_.get(), LOCK_EX | LOCK_NB); }) == 0;
}

bool OutputFile::writeAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (!fd_) return false;
    errno = 0;
    if (writeAllAt(fd_.get(), bytes, static_cast<off_t>(offset))) return true;
    noteFailure();
    return false;
}

bool OutputFile::commit() {
    if (!fd_) return false;
    if (committed_) return true;
    // On the disk before the rename, so a crash leaves the old file or the whole new one.
    committed_ = ::fdatasync(fd_.get()) == 0 && std::rename(partial_.c_str(), target_.c_str()) == 0;
    if (committed_) partial_files::forget(std::exchange(noted_, -1));
    if (!committed_) {
        noteFailure();
        abandon();
    }
    return committed_;
}

bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& error) {
    std::optional<OutputFile> file = OutputFile::create(target, error);
    if (!file) return false;
    if (file->writeAt(bytes, 0) && file->commit()) return true;
    error = file->failure();
    return false;
}

bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes) {
    std::string ignored;
    return replaceFile(target, bytes, ignored);
}

}  // namespace tsubahaki::io
