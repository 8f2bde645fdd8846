#pragma once

#include <string>

#include "replay/replay_format.h"

namespace tsubahaki::replay {

// Reads and checks the replay at path; the error names what is wrong in one line.
ParsedReplay readReplayFile(const std::string& path);

}  // namespace tsubahaki::replay
