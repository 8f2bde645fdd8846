#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tsubahaki::testing {

// Reads arbitrary bytes as a replay. Returns what went wrong, or an empty string when the reader
// kept its promises: bytes it refuses come with a one-line reason and no replay; bytes it takes
// give answers the game can be handed (keyPressed 0 or 1, readKey codes -256..255), and writing
// the same header and answers again gives a file that reads back the same, no longer than
// the original.
std::string checkReplayReader(std::span<const std::uint8_t> bytes);

}  // namespace tsubahaki::testing
