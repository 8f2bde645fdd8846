#pragma once

#include <optional>
#include <string>

#include "replay/replay_format.h"

namespace tsubahaki::replay {

// Reads and checks the replay at path; nothing, with what is wrong in one line in error, when it
// cannot be played.
std::optional<Replay> readReplayFile(const std::string& path, std::string& error);

}  // namespace tsubahaki::replay
