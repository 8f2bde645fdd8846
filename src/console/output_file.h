#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace tsubahaki::console {

// A file opened for writing from the start, owned and closed once. Opening it first tells at
// once whether the path can be written, before anything is spent on what goes into it.
class OutputFile {
public:
    // Creates the file or empties it; nothing, with the system's reason in error, when it cannot.
    static std::optional<OutputFile> create(const std::string& path, std::string& error);

    OutputFile(OutputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OutputFile& operator=(OutputFile&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Writes all of bytes at offset, past interruptions and short writes. False when that fails.
    bool writeAt(std::span<const std::uint8_t> bytes, std::size_t offset);

private:
    explicit OutputFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace tsubahaki::console
