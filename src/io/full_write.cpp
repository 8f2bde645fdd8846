#include "io/full_write.h"

#include <unistd.h>

namespace tsubahaki::io {

bool writeAll(int fd, std::string_view bytes) noexcept {
    return writeFully(bytes.size(),
                      [&](std::size_t done) { return ::write(fd, bytes.data() + done, bytes.size() - done); });
}

bool writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) noexcept {
    return writeFully(bytes.size(), [&](std::size_t done) {
        return ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    });
}

}  // namespace tsubahaki::io
