#pragma once

#include <optional>
#include <string>

namespace tsubahaki::io {

// Where a file the game writes really goes: the path with its links followed, so that a new
// file takes the place of the one a link points to and the link stays. Nothing, with a reason
// for one line, when the path names something other than a regular file (a directory, a
// device, a FIFO, a socket, a link to nothing): writing there would replace it or block.
std::optional<std::string> outputTarget(const std::string& path, std::string& error);

// Whether two paths name the same file: the same inode when both exist, else the same place
// once the links in them are followed.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace tsubahaki::io
