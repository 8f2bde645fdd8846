#include <utility>

#include "io/file_descriptor.h"
#include "io/windows_path.h"

namespace tsubahaki::io {

int FileDescriptor::release() noexcept { return std::exchange(fd_, -1); }

// The number is a Win32 handle here (see descriptorOf).
void FileDescriptor::reset(int fd) noexcept {
    const int old = std::exchange(fd_, fd);
    if (old >= 0 && old != fd) CloseHandle(handleOf(old));
}

}  // namespace tsubahaki::io
