#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "replay/replay_format.h"
namespace tsubahaki::server::proof {
inline constexpr std::int64_t PACE_TOLERANCE_MS = 1500;
inline constexpr std::int64_t KEY_WAIT_LIMIT_MS = 60000;
inline constexpr std::int32_t TICK_MS = 10;
struct PaceVerdict { bool live = true; std::string reason; std::int64_t leadMs = 0; std::int64_t lagMs = 0; };
class PaceJudge {
public:
    // One answer as it arrived (ms on the caller's clock). Nothing, or the reason the run is
    // refused at once (an answer for a tick that has not come yet).
    std::optional<std::string> feed(replay::Answer answer, std::int64_t arrivedMs);
    PaceVerdict verdict() const;
    std::int32_t tick() const;            // shift ticks answered so far
    bool inShift() const;
private:
    // The stand-in's own state (src/server/standin): the real judge keeps its own here.
    bool keyAnnounced_ = false;   // the last answer was keyPressed 1: a readKey of the same tick follows
    int waitsBeforeShift_ = 2;    // the greeting's and the title's key waits come before the shift
    bool shiftOver_ = false;
    std::int32_t ticks_ = 0;
    std::int64_t shiftStartMs_ = 0;
    std::int64_t minLag_ = 0;
    std::int64_t maxLag_ = 0;
    std::int64_t maxLead_ = 0;
};
}  // namespace tsubahaki::server::proof
