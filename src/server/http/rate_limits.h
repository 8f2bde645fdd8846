#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tsubahaki::server::http {

// At most `limit` events per address in each window of `windowMs`; the table of addresses is
// bounded and forgets windows that have passed.
class RateLimit {
public:
    RateLimit(int limit, std::int64_t windowMs) : limit_(limit), windowMs_(windowMs) {}
    // Counts one event; false when the address is over its limit.
    bool allow(const std::string& address, std::int64_t nowMs);

private:
    struct Window {
        std::int64_t startMs = 0;
        int count = 0;
    };
    const int limit_;
    const std::int64_t windowMs_;
    std::mutex mutex_;
    std::map<std::string, Window> windows_;
};

}  // namespace tsubahaki::server::http
