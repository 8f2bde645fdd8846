#include "io/full_write.h"
#include "io/windows_path.h"

namespace tsubahaki::io {
namespace {

// One WriteFile of what is left, at the handle's position or at an offset (an OVERLAPPED's
// offset on a synchronous handle writes there and waits); -1 when it fails.
long writeSome(int fd, const void* bytes, std::size_t size, const OVERLAPPED* at) noexcept {
    DWORD written = 0;
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    OVERLAPPED place = at ? *at : OVERLAPPED{};
    if (!WriteFile(handleOf(fd), bytes, chunk, &written, at ? &place : nullptr)) return -1;
    return static_cast<long>(written);
}

OVERLAPPED offsetOf(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) noexcept {
    return writeFully(bytes.size(),
                      [&](std::size_t done) { return writeSome(fd, bytes.data() + done, bytes.size() - done, nullptr); });
}

bool writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) noexcept {
    return writeFully(bytes.size(), [&](std::size_t done) {
        const OVERLAPPED at = offsetOf(static_cast<std::uint64_t>(offset) + done);
        return writeSome(fd, bytes.data() + done, bytes.size() - done, &at);
    });
}

}  // namespace tsubahaki::io
