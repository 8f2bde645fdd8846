#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/file_descriptor.h"
#include "replay/replay_format.h"

namespace tsubahaki::replay {

// What is told of a followed file whose bytes are no longer the ones read before.
inline constexpr const char* WRITTEN_OVER = "it was cut short or written over while it was followed";

// A replay file opened to be followed while its recorder writes it: the header read and checked
// once, the answers after it read again as they come. It keeps the file it opened, so a
// recording goes on being followed even when something else takes its path.
class FollowedFile {
public:
    // Opens the replay at path as readReplayFile does, refusing what it refuses but a file that
    // ends inside its answers. Nothing, with the reason in error, when it cannot be followed.
    static std::optional<FollowedFile> open(const std::string& path, std::string& error);

    const ReplayHeader& header() const { return header_; }
    const std::string& path() const { return path_; }
    std::size_t headerSize() const { return headerBytes_.size(); }

    // The answer bytes as the file holds them now, from `from` (counted after the header) to its
    // end. False, with the reason in error, when it cannot be read, has grown too large to be a
    // replay, or no longer starts with the header read first.
    bool readAnswers(std::size_t from, std::vector<std::uint8_t>& bytes, std::string& error) const;

    // Its recorder still holds the file's lock: it is there, maybe at a key wait or suspended
    // (Ctrl+Z), and may write more. False when nobody holds it, or the lock tells nothing.
    bool recorderHolds() const;

    // What the path names now: still this file, another one, or nothing.
    enum class Place { Same, Replaced, Removed };
    Place place() const;

private:
    FollowedFile(io::FileDescriptor fd, std::string path, std::vector<std::uint8_t> headerBytes, ReplayHeader header)
        : fd_(std::move(fd)),
          path_(std::move(path)),
          headerBytes_(std::move(headerBytes)),
          header_(std::move(header)) {}

    io::FileDescriptor fd_;
    std::string path_;
    std::vector<std::uint8_t> headerBytes_;
    ReplayHeader header_;
};

}  // namespace tsubahaki::replay
