#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/live/bus.h"
#include "server/live/redis/bus_url.h"
#include "server/live/redis/outbox.h"
#include "server/live/redis/remote_runs.h"

namespace tsubahaki::server::live::redis {

class RedisConnection;

// The bus between instances on Redis pub/sub. Events of this instance's runs reach its own
// watchers at once, as in one process, and Redis from a thread of their own; other instances'
// runs come from Redis on another thread. While Redis is away each instance's watchers see only
// its own runs, the log says so, and both threads connect again on their own; what was missed
// either way is then written again and read back, so no watcher's run keeps a hole.
class RedisBus final : public Bus {
public:
    using Log = std::function<void(const std::string&)>;

    // Never throws for Redis being away: it is tried again until it answers.
    RedisBus(BusUrl url, std::optional<std::string> password, Log log);
    ~RedisBus() override;
    RedisBus(const RedisBus&) = delete;
    RedisBus& operator=(const RedisBus&) = delete;

    void publish(const BusEvent& event) override;
    void subscribe(Handler handler) override;

private:
    void deliver(const BusEvent& event);
    void publishing();
    void writeOwed(RedisConnection& redis);
    void listening();
    void listenOn(RedisConnection& pushes, RedisConnection& reader);
    void readBack(RedisConnection& reader, const std::string& id);
    void catchUp(RedisConnection& reader);
    // A pause before connecting again; false when the bus stops meanwhile.
    bool pause();
    void lost(const char* role, const std::string& why, bool& up);

    const BusUrl url_;
    const std::optional<std::string> password_;
    const Log log_;
    const std::string self_;
    std::mutex handlersMutex_;
    std::vector<Handler> handlers_;

    std::mutex mutex_;  // the outbox and the stop
    // Runs this instance ended, its own or a dead instance's it took over at its start: the keys
    // read back may still show them being played, and must not bring them back.
    std::mutex endedMutex_;
    std::set<std::string> endedHere_;
    std::condition_variable wake_;
    Outbox outbox_;
    bool stopping_ = false;
    std::atomic<bool> stop_{false};
    RemoteRuns remote_;  // the listening thread's alone

    std::thread publisher_;
    std::thread listener_;
};

}  // namespace tsubahaki::server::live::redis
