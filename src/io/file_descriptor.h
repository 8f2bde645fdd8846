#pragma once

namespace tsubahaki::io {

// The one owner of an open file descriptor: it closes it exactly once, when it is reset or
// dies, and is moved, never copied, so no two owners ever close the same number (which might
// by then name a file opened by someone else). -1 is no descriptor.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { reset(); }

    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return isOpen(); }

    // Gives the descriptor up without closing it: the caller owns it now.
    int release() noexcept;
    // Closes the descriptor held, if any, and holds fd instead. A failed close is not reported:
    // the descriptor is gone either way (Linux frees it even on EINTR), and nothing is buffered
    // on our side that it could have lost.
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

}  // namespace tsubahaki::io
