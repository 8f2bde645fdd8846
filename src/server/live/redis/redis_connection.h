#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/live/redis/bus_url.h"

struct redisContext;
struct redisReply;

namespace tsubahaki::server::live::redis {

// A lost or refused connection to Redis, in one English line with no credential in it.
class BusError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one owner of a hiredis reply, freed exactly once.
class Reply {
public:
    explicit Reply(redisReply* reply) noexcept : reply_(reply) {}
    ~Reply();
    Reply(Reply&& other) noexcept : reply_(other.reply_) { other.reply_ = nullptr; }
    Reply& operator=(Reply&&) = delete;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    bool isNil() const;
    // A bulk or status string's bytes; "" for any other reply.
    std::string_view text() const;
    // An array's elements' texts; empty for any other reply.
    std::vector<std::string_view> texts() const;

private:
    redisReply* reply_;
};

// The one owner of a redisContext: connected, authenticated and on its database when made, used
// by one thread only. Every failure throws BusError; the connection is then spent.
class RedisConnection {
public:
    RedisConnection(const BusUrl& url, const std::optional<std::string>& password, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    Reply command(const std::vector<std::string_view>& words);
    // Pipelined: every command queued, then their replies in order, in one round trip.
    void queue(const std::vector<std::string_view>& words);
    Reply reply();
    // A message pushed to a subscribed connection, or nothing when none came within wait.
    std::optional<Reply> pushed(std::chrono::milliseconds wait);

private:
    void setUp(const BusUrl& url, const std::optional<std::string>& password, std::chrono::milliseconds timeout);
    [[noreturn]] void fail(const std::string& doing) const;

    redisContext* context_ = nullptr;
};

}  // namespace tsubahaki::server::live::redis
