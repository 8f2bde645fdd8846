/*
 * Accepts connections, ends overdue runs and controls the server's start and stop. start() closes
 * leftover runs, binds, and spawns two detached coroutines, one accepting and one reaping, which
 * make no progress until run() puts threads on the io_context. Both work on the one Shared, which
 * must outlive them. stop() halts the io_context, and the destructor then waits for the store
 * thread.
 */
#include "server/http/server.h"

#include <array>
#include <ctime>
#include <thread>

#include "server/http/shared.h"

namespace tsubahaki::server::http {
namespace {

asio::awaitable<void> listen(Server::Shared& shared, tcp::acceptor acceptor) {
    for (;;) {
        auto [failure, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
        if (failure == asio::error::operation_aborted) co_return;
        if (failure) {
            shared.log("accept failed: " + failure.message());
            continue;
        }
        // The strand keeps one connection's handlers from running on two threads at the same time.
        asio::co_spawn(asio::make_strand(shared.io), httpSession(shared, std::move(socket)), asio::detached);
    }
}

// Ends the runs whose players waited too long or left for good, once a second.
asio::awaitable<void> reap(Server::Shared& shared) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        timer.expires_after(std::chrono::seconds(1));
        auto [failure] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        if (failure) co_return;
        for (auto& run : shared.played.all()) {
            std::unique_lock lock(run->mutex);
            if (!run->expired(shared.clock.steadyMs())) continue;
            const bool playing = run->state == live::PlayedRun::State::Playing;
            // abandonRun takes this same mutex, and a coroutine may resume on another thread, so
            // the lock must not be held across the co_await.
            lock.unlock();
            if (playing) co_await abandonRun(shared, run);
            else shared.played.remove(run->info.id);  // ranked without a name, as the game keeps one
        }
    }
}

}  // namespace

std::string todayUtc(std::int64_t unixMs) {
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    // gmtime_r fills a local tm, so several threads can call this at once; 86400000 gives
    // "1970-01-02".
    gmtime_r(&seconds, &utc);
    std::array<char, 16> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d", &utc);
    return text.data();
}

asio::awaitable<void> abandonRun(Server::Shared& shared, std::shared_ptr<live::PlayedRun> run) {
    {
        std::lock_guard lock(run->mutex);
        if (run->state == live::PlayedRun::State::Over) co_return;
        // Set under the lock, so that of several callers only the first goes on to store and
        // announce the end.
        run->state = live::PlayedRun::State::Over;
    }
    shared.played.remove(run->info.id);
    const auto at = shared.clock.unixMs();
    try {
        // Named first: a lambda holding a string, made inside the co_await, is destroyed twice by GCC 12.
        const std::string id = run->info.id;
        auto abandon = [&shared, &id, at] { shared.store.abandonRun(id, at); };
        co_await onStore(shared, abandon);
    } catch (const std::exception& failure) {
        // A store failure is only logged; the watchers are still told that the run ended.
        shared.log(std::string("store failed: ") + failure.what());
    }
    live::BusEvent end{live::BusEvent::Kind::Ended, {}, {}, {live::Outcome::Abandoned, 0}};
    end.run.id = run->info.id;
    shared.bus.publish(end);
    shared.log("run " + run->info.id + " abandoned");
}

Server::Server(ServerOptions options, store::RunStore& store, live::Bus& bus, ServerClock& clock)
    : shared_(std::make_unique<Shared>(std::move(options), store, bus, clock)) {}

Server::~Server() {
    stop();
    // Store work already queued runs to its end before shared_ and its io_context are destroyed.
    shared_->storeThread.join();
}

std::uint16_t Server::start() {
    auto& shared = *shared_;
    const auto at = shared.clock.unixMs();
    for (const auto& id : shared.store.openRuns()) {
        shared.store.abandonRun(id, at);
        shared.log("run " + id + " abandoned: the server stopped while it was played");
    }
    tcp::endpoint endpoint(asio::ip::make_address(shared.options.listen), shared.options.port);
    tcp::acceptor acceptor(shared.io, endpoint);
    // Port 0 lets the system choose one, so the real port is read back, and before the acceptor is
    // moved away.
    const auto port = acceptor.local_endpoint().port();
    asio::co_spawn(shared.io, listen(shared, std::move(acceptor)), asio::detached);
    asio::co_spawn(shared.io, reap(shared), asio::detached);
    return port;
}

void Server::run() {
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread serves too: with 4 threads, 3 are started here.
    for (int i = 1; i < shared_->options.threads; ++i) threads.emplace_back([this] { shared_->io.run(); });
    shared_->io.run();
    for (auto& thread : threads) thread.join();
}

void Server::stop() { shared_->io.stop(); }

}  // namespace tsubahaki::server::http
