#pragma once

#include <chrono>
#include <cstdint>

namespace tsubahaki::server::http {

// Where the server reads the time: the pace of a run is judged on steadyMs, dates on unixMs.
class ServerClock {
public:
    virtual ~ServerClock() = default;
    virtual std::int64_t steadyMs() = 0;
    virtual std::int64_t unixMs() = 0;
};

class SystemServerClock final : public ServerClock {
public:
    std::int64_t steadyMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t unixMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

}  // namespace tsubahaki::server::http
