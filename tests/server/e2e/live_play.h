/*
 * Lets a test act as player or watcher over real sockets: it opens a run, sends a recorded run's
 * answers at a chosen pace, asks for the result and collects what a watcher is sent. JSON travels
 * as text messages and encoded answers as binary ones. Replies are read in the order they come, so
 * start has to read its own before answers are sent, and finish follows the last batch.
 */
#pragma once

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "replay/answer_source.h"
#include "replay/replay_format.h"
#include "server/client/server_client.h"
#include "server/e2e/recorded_run.h"

namespace tsubahaki::testing {

// A player's and a watcher's side of the server's sockets, as the end-to-end tests drive them.
namespace live_play {

namespace json = boost::json;
using server::client::Socket;

inline constexpr const char* HOST = "127.0.0.1";

// Text that is not a JSON object throws, which fails the running test.
inline json::object parsed(const std::string& text) { return json::parse(text).as_object(); }

inline std::vector<std::uint8_t> records(std::span<const replay::Answer> answers) {
    replay::AnswerEncoder encoder;
    for (const auto& a : answers) encoder.add(a);
    return encoder.bytes();
}

inline std::vector<replay::Answer> decoded(std::span<const std::uint8_t> bytes) {
    std::vector<replay::Answer> answers;
    replay::AnswerReader reader(bytes);
    while (auto a = reader.next()) answers.push_back(*a);
    return answers;
}

struct Started {
    std::string id;
    std::string token;
    std::uint32_t seed = 0;
    json::object message;
};

inline Started start(Socket& socket, bool daily = false, bool listed = true) {
    socket.sendText(
        json::serialize(json::object{{"type", "start"}, {"daily", daily}, {"listed", listed}, {"version", "test"}}));
    const auto message = parsed(socket.read().data);
    // An EXPECT, because an ASSERT cannot stand in a function that returns a value. A refused
    // start gives back an empty id and keeps the server's message for the caller.
    EXPECT_EQ(message.at("type"), "started") << json::serialize(message);
    if (message.at("type") != "started") return {"", "", 0, message};
    return {std::string(message.at("id").as_string()), std::string(message.at("token").as_string()),
            static_cast<std::uint32_t>(message.at("seed").to_number<std::int64_t>()), message};
}

// Sends the answers as a player would: those before the shift at once, each shift tick's at
// its real instant (tickMs apart), batched every 50 ms; onTick hears each tick reached.
using Send = std::function<void(const std::vector<std::uint8_t>&)>;

inline void playAtPace(const Send& send, const RecordedRun& run, int tickMs, const std::function<void(int)>& onTick) {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    std::vector<replay::Answer> batch;
    auto due = begin;
    int lastTick = -1;
    for (std::size_t i = 0; i < run.answers.size(); ++i) {
        const int tick = run.ticks[i];
        if (tick >= 0 && tick != lastTick) {
            lastTick = tick;
            if (onTick) onTick(tick);
            // Instants are counted from begin, not from the last sleep, so a late tick does not
            // push the later ones back. At 10 ms a tick, tick 0 sends what came before the shift
            // and sets due to 50 ms; ticks 1 to 4 only gather, and tick 5 sends the answers of
            // ticks 0 to 4 before it sleeps.
            const auto at = begin + std::chrono::milliseconds(tick * tickMs);
            if (at >= due) {
                if (!batch.empty()) send(records(batch));
                batch.clear();
                std::this_thread::sleep_until(at);
                due = at + std::chrono::milliseconds(50);
            }
        }
        batch.push_back(run.answers[i]);
    }
    if (!batch.empty()) send(records(batch));
}

inline void playAtPace(Socket& socket, const RecordedRun& run, int tickMs,
                       const std::function<void(int)>& onTick = {}) {
    playAtPace([&](const std::vector<std::uint8_t>& bytes) { socket.sendBinary(bytes); }, run, tickMs, onTick);
}

inline json::object finish(Socket& socket) {
    socket.sendText(R"({"type":"finish"})");
    return parsed(socket.read().data);
}

// What a watcher got after the run's message: every answer, and the end message.
struct Watched {
    std::vector<replay::Answer> answers;
    json::object end;
};

inline Watched watchToTheEnd(Socket& watcher) {
    Watched watched;
    for (;;) {
        const auto message = watcher.read();
        // A close without an end message gives back the answers that came so far, with end left
        // empty.
        if (message.closed) {
            ADD_FAILURE() << "the watcher's socket closed before the end";
            return watched;
        }
        if (message.text) {
            watched.end = parsed(message.data);
            return watched;
        }
        const auto part = decoded({reinterpret_cast<const std::uint8_t*>(message.data.data()), message.data.size()});
        watched.answers.insert(watched.answers.end(), part.begin(), part.end());
    }
}

inline int spitEvery17(int tick) { return spitter(tick, 17); }

}  // namespace live_play
}  // namespace tsubahaki::testing
