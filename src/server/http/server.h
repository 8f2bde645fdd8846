#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/http/server_clock.h"
#include "server/live/bus.h"
#include "server/store/run_store.h"

namespace tsubahaki::server::http {

struct ServerOptions {
    std::string listen = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string site;                         // the page's folder; "" serves none
    std::optional<std::string> trustedProxy;  // whose X-Forwarded-For names the client
    std::string operatorToken;                // "" refuses every operator request
    int threads = 4;
    int startsPerMinute = 10;    // runs started per address
    int requestsPerSecond = 50;  // HTTP requests and WebSocket openings per address
    std::size_t mostLiveRuns = 2000;
    std::string gameVersion;
};

// The HTTP and WebSocket server: one io_context on a few threads, a coroutine per connection,
// the store called on a thread of its own.
class Server {
public:
    Server(ServerOptions options, store::RunStore& store, live::Bus& bus, ServerClock& clock);
    ~Server();
    // Ends every run the store still holds open (a run cut off by a stop or a crash is never
    // ranked from a guess), binds and listens; returns the port it got.
    std::uint16_t start();
    // Serves until stop() (or SIGTERM/SIGINT).
    void run();
    void stop();

    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
};

}  // namespace tsubahaki::server::http
