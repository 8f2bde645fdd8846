#pragma once

#include <cstdint>
#include <string>

namespace tsubahaki::server::live {

// What a watcher is told of a run before its answers.
struct RunInfo {
    std::string id;
    std::uint32_t seed = 0;
    bool daily = false;
    bool listed = true;
    std::int64_t startedAtMs = 0;  // Unix ms
};

enum class Outcome { Finished, Abandoned };

struct RunEnd {
    Outcome outcome = Outcome::Abandoned;
    std::int32_t pay = 0;
};

}  // namespace tsubahaki::server::live
