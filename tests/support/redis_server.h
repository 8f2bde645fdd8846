#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tsubahaki::testing {

// A redis-server of a test's own, from Debian's package: on a free loopback port, its files in a
// scratch directory, keeping nothing on disk, with a password read from its configuration file
// (never its command line); stopped and removed when it dies. start() after stop() brings it
// back empty on the same port, as a Redis that restarted.
class RedisServer {
public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    static bool available();
    // Why it did not start, "" when it runs.
    const std::string& failure() const { return failure_; }

    bool start();
    bool stop();
    // The URL naming it (without the password).
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    const std::string& password() const { return password_; }

private:
    bool answers() const;

    std::filesystem::path directory_;
    std::string password_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string failure_;
};

}  // namespace tsubahaki::testing
