#pragma once

#include <string>

#include "console/replay_format.h"

namespace tsubahaki::console {

// Reads and checks the replay at path; the error names what is wrong in one line.
ParsedReplay readReplayFile(const std::string& path);

}  // namespace tsubahaki::console
