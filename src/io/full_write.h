#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "io/interrupted.h"

namespace tsubahaki::io {

// The one full write: size bytes go out through writeSome(done), which writes from byte done on
// and gives what it took (a count, or -1 with errno), as write(2) does. A short write goes on
// from where it stopped, an interrupted one is made again; true once all of it went out, false
// when a call failed or took nothing (errno then says why, when it was set). Async-signal-safe
// when writeSome is.
template <typename WriteSome>
bool writeFully(std::size_t size, WriteSome&& writeSome) noexcept(noexcept(writeSome(std::size_t{}))) {
    std::size_t done = 0;
    while (done < size) {
        const auto written = retryOnInterrupt([&] { return writeSome(done); });
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// All of bytes to fd at its current position (write(2)), or false.
bool writeAll(int fd, std::string_view bytes) noexcept;
// All of bytes to fd at offset (pwrite(2)), the file position left alone, or false.
bool writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) noexcept;

}  // namespace tsubahaki::io
