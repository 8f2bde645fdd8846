#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

#include "io/file_descriptor.h"

namespace tsubahaki::ranking {

// The ranking file while it is open: one descriptor, read and written by byte offset, and one
// failure flag. Once an open, a read or a write has failed, reads and writes do nothing until
// the file is opened again. Reaching the end of the file is not a failure: a short file is read
// and then written whole under one lock.
class RankingFile {
public:
    explicit RankingFile(std::string path);

    // Opens for reading and writing; a missing file is created empty (0666 less the umask), an
    // existing one is never truncated, and opening locks nothing. Anything but a regular file (a
    // directory, a FIFO, a device), also through a symbolic link, is refused. Sets or clears the
    // failure flag.
    bool open();
    void close();

    bool isOpen() const { return fd_.isOpen(); }
    bool failed() const { return failed_; }
    // For locking; -1 while closed.
    int descriptor() const { return fd_.get(); }

    // Reads as many of bytes.size() bytes at offset as the file has, leaving the rest of bytes
    // as it was; an error (not the end of the file) fails the file.
    std::size_t readAt(off_t offset, std::span<unsigned char> bytes);
    // Writes all the bytes at offset, or fails the file.
    void writeAt(off_t offset, std::span<const unsigned char> bytes);
    // Puts what was written on the disk; failing here fails the file.
    void sync();
    // Takes room on the disk for the file's first length bytes (those it has keep their
    // contents), so that writing them later cannot run out of space halfway; failing here
    // fails the file. A file system that cannot tell in advance is written as before.
    void reserve(off_t length);

private:
    bool usable() const { return isOpen() && !failed_; }

    std::string path_;
    io::FileDescriptor fd_;
    bool failed_ = false;
};

}  // namespace tsubahaki::ranking
