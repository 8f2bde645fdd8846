#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/live/bus.h"

namespace tsubahaki::server::live::redis {

// One event as it travels between instances: who played the run, and for answers where in the
// run they stand, so a receiver sees a gap or a repeat and mends it from the run's keys.
struct WireEvent {
    std::string origin;  // the instance that plays the run
    BusEvent event;
    // Answers: how many of the run's answers come before these; Ended: how many the run holds.
    std::uint32_t offset = 0;
};

// A run's answers kept in Redis take this many bytes each, so the answers from the Nth on are
// a byte range of the run's key, and writing them again at their place changes nothing.
inline constexpr std::size_t ANSWER_WIDTH = 2;

std::string encodeAnswers(std::span<const replay::Answer> answers);
// Nothing for bytes no encoder wrote (a broken width, a value no answer has).
std::optional<std::vector<replay::Answer>> decodeAnswers(std::string_view bytes);

std::string encodeEvent(const WireEvent& event);
// Nothing for a message this program did not write.
std::optional<WireEvent> decodeEvent(std::string_view bytes);

// A run id as the server makes them: a channel's or a key's name may hold it as it is.
bool plausibleRunId(std::string_view id);

}  // namespace tsubahaki::server::live::redis
