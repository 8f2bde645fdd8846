#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tsubahaki::bench::load {

// The server under load: a tsubahaki-server the benchmark starts in a scratch directory (and
// stops), or one already running that it is pointed at by port and process id.
class ServerUnderTest {
public:
    // Starts program on port 0 with its data in directory; pinned to cpu when given.
    static ServerUnderTest start(const std::string& program, const std::string& directory, std::optional<int> cpu);
    static ServerUnderTest attach(std::uint16_t port, pid_t pid) { return ServerUnderTest(port, pid, false); }
    ServerUnderTest(ServerUnderTest&& other) noexcept;
    ServerUnderTest& operator=(ServerUnderTest&&) = delete;
    ~ServerUnderTest();

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }

private:
    ServerUnderTest(std::uint16_t port, pid_t pid, bool owned) : port_(port), pid_(pid), owned_(owned) {}
    std::uint16_t port_;
    pid_t pid_;
    bool owned_;
};

// What /proc says of a process: its resident memory in KB and its CPU time in seconds.
std::int64_t residentKb(pid_t pid);
double cpuSeconds(pid_t pid);
// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string loadAverage();

}  // namespace tsubahaki::bench::load
