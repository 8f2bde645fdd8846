#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "replay/replay_file.h"
#include "replay/replay_format.h"

namespace tsubahaki::testing {

// A replay parsed or read together with the reason it was refused, one value for table checks.
struct ParsedReplay {
    std::optional<replay::Replay> replay;
    std::string error;
};

inline ParsedReplay parsedReplay(std::span<const std::uint8_t> bytes) {
    ParsedReplay parsed;
    parsed.replay = replay::parseReplay(bytes, parsed.error);
    return parsed;
}

inline ParsedReplay readReplay(const std::string& path) {
    ParsedReplay parsed;
    parsed.replay = replay::readReplayFile(path, parsed.error);
    return parsed;
}

}  // namespace tsubahaki::testing
