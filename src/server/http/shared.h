#pragma once

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <iostream>
#include <mutex>
#include <type_traits>

#include "server/http/rate_limits.h"
#include "server/http/static_site.h"
#include "server/http/server.h"
#include "server/live/live_board.h"
#include "server/live/played_run.h"

namespace tsubahaki::server::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using WebSocket = beast::websocket::stream<beast::tcp_stream>;

struct Server::Shared {
    Shared(ServerOptions o, store::RunStore& s, live::Bus& b, ServerClock& c)
        : options(std::move(o)), store(s), bus(b), clock(c), board(b), starts(options.startsPerMinute, 60000),
          requests(options.requestsPerSecond, 1000) {}

    ServerOptions options;
    store::RunStore& store;
    live::Bus& bus;
    ServerClock& clock;
    live::LiveBoard board;
    live::PlayedRuns played;
    RateLimit starts;
    RateLimit requests;
    asio::io_context io;
    asio::thread_pool storeThread{1};
    std::mutex logMutex;

    // One line of the log: never a token nor a credential.
    void log(const std::string& line) {
        std::lock_guard lock(logMutex);
        std::clog << line << std::endl;
    }
};

// f called inside a coroutine of its own; f is a parameter, so it lives in the coroutine's frame.
template <class F>
asio::awaitable<std::invoke_result_t<F>> calling(F f) {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        f();
        co_return;
    } else {
        co_return f();
    }
}

// Runs f on the store's own thread and resumes on the caller's executor with its result.
template <class F>
asio::awaitable<std::invoke_result_t<F>> onStore(Server::Shared& shared, F f) {
    co_return co_await asio::co_spawn(shared.storeThread, calling(std::move(f)), asio::use_awaitable);
}

// The sessions, each a coroutine of its own.
asio::awaitable<void> httpSession(Server::Shared& shared, tcp::socket socket);
asio::awaitable<void> playSession(Server::Shared& shared, WebSocket socket, std::string address);
asio::awaitable<void> watchSession(Server::Shared& shared, WebSocket socket, std::string id);
asio::awaitable<Response> apiResponse(Server::Shared& shared, const Request& request);
// Ends a run of this instance as abandoned: in the store, to its watchers, and here.
asio::awaitable<void> abandonRun(Server::Shared& shared, std::shared_ptr<live::PlayedRun> run);
std::string todayUtc(std::int64_t unixMs);

}  // namespace tsubahaki::server::http
