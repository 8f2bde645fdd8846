#include "io/full_write.h"
#include "io/output_file.h"
#include "io/partial_files.h"
#include "io/windows_path.h"

namespace tsubahaki::io {
namespace {

// Beside the target, named after it and after a number nobody can guess ahead: the file is made
// with CREATE_NEW, so a file planted under that name is never opened.
std::string partialName(const std::string& target) {
    const std::size_t slash = target.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const unsigned long long tag = (static_cast<unsigned long long>(GetCurrentProcessId()) << 40) ^
                                   static_cast<unsigned long long>(counter.QuadPart);
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + "." + std::to_string(tag);
}

// Shared for reading and deleting, so a player may look at a replay while it is written, and the
// rename may move it while it is open.
HANDLE createNew(const std::string& partial) {
    return CreateFileW(widePath(partial).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<OutputFile> OutputFile::create(const std::string& target, std::string& error) {
    std::string partial = partialName(target);
    FileDescriptor fd(descriptorOf(createNew(partial)));
    if (!fd) {
        error = systemMessage(GetLastError());
        return std::nullopt;
    }
    return OutputFile(target, std::move(partial), std::move(fd));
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
    if (!committed_) DeleteFileW(widePath(partial_).c_str());
    partial_files::forget(std::exchange(noted_, -1));
}

void OutputFile::noteFailure() { failure_ = systemMessage(GetLastError()); }

// The whole file locked for writing; a follower's shared lock attempt then fails while the
// recorder is there, and Windows lets the lock go with the handle however the program ends.
bool OutputFile::holdWriterLock() {
    OVERLAPPED whole{};
    return fd_ && LockFileEx(handleOf(fd_.get()), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                             MAXDWORD, &whole);
}

bool OutputFile::writeAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (!fd_) return false;
    if (writeAllAt(fd_.get(), bytes, static_cast<off_t>(offset))) return true;
    noteFailure();
    return false;
}

// On the disk before the move, so a crash leaves the old file or the whole new one; the move
// replaces the target in one step.
bool OutputFile::commit() {
    if (!fd_) return false;
    if (committed_) return true;
    committed_ = FlushFileBuffers(handleOf(fd_.get())) &&
                 MoveFileExW(widePath(partial_).c_str(), widePath(target_).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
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
