#pragma once

#include <string>

namespace tsubahaki::server::live::redis {

// Where a live run lives in Redis: its start, its answers (ANSWER_WIDTH bytes each, in order) and
// its end under keys that expire, a sorted set of the live runs scored by their last write, and
// a channel per run whose messages wake the instances that watch it.
inline const std::string LIVE_RUNS = "tsubahaki:live";
inline const std::string RUN_CHANNELS = "tsubahaki:run:*";

inline std::string runChannel(const std::string& id) { return "tsubahaki:run:" + id; }
inline std::string startKey(const std::string& id) { return "tsubahaki:run:" + id + ":start"; }
inline std::string answersKey(const std::string& id) { return "tsubahaki:run:" + id + ":answers"; }
inline std::string endKey(const std::string& id) { return "tsubahaki:run:" + id + ":end"; }

// A run's keys outlive its last write by this much: longer than a run may wait for a key, so a
// live run's keys never expire under it, and short enough that a crashed instance's go away.
inline constexpr int RUN_KEYS_SECONDS = 600;

}  // namespace tsubahaki::server::live::redis
