#include "io/file_descriptor.h"

#include <unistd.h>

#include <utility>

namespace tsubahaki::io {

int FileDescriptor::release() noexcept { return std::exchange(fd_, -1); }

void FileDescriptor::reset(int fd) noexcept {
    const int old = std::exchange(fd_, fd);
    // Never retried on EINTR: the number may already belong to another open.
    if (old >= 0 && old != fd) ::close(old);
}

}  // namespace tsubahaki::io
