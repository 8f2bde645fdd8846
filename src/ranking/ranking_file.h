#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

namespace tsubahaki::ranking {

// The ranking file while it is open: one descriptor, read and written by byte offset, and one
// failure flag. Once an open, a read or a write has failed, reads and writes do nothing until
// the file is opened again.
class RankingFile {
public:
    explicit RankingFile(std::string path);
    ~RankingFile();

    RankingFile(RankingFile&& other) noexcept;
    RankingFile& operator=(RankingFile&& other) noexcept;
    RankingFile(const RankingFile&) = delete;
    RankingFile& operator=(const RankingFile&) = delete;

    // Opens for reading and writing; a missing file is created empty (0666 less the umask), an
    // existing one is never truncated, and nothing is locked. Sets or clears the failure flag.
    bool open();
    void close();

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }

    // Reads as many of bytes.size() bytes at offset as the file has; fewer fails the file.
    std::size_t readAt(off_t offset, std::span<unsigned char> bytes);
    // Writes all the bytes at offset, or fails the file.
    void writeAt(off_t offset, std::span<const unsigned char> bytes);

private:
    bool usable() const { return isOpen() && !failed_; }

    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace tsubahaki::ranking
