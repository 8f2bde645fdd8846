#include "memory_load.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "connections.h"

namespace tsubahaki::bench::load {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Answers due in the first second: a backlog each watcher is sent when it comes, as a late
// joiner is.
constexpr std::int64_t HELD_AFTER_MS = 1000;
// A run held longer than a key wait's limit (a minute) would end as abandoned.
constexpr auto MOST_WAIT = std::chrono::seconds(30);

struct Held {
    const ShiftKeys& keys;
    std::uint16_t port;
    std::mutex idsMutex;
    std::vector<std::string> ids;
    std::atomic<int> runsHeld{0}, watching{0};
};

// Waits without end: the socket is held until the benchmark stops its io_context.
asio::awaitable<void> readUntilClosed(WebSocket& socket) {
    beast::flat_buffer buffer;
    for (;;) {
        buffer.clear();
        co_await socket.async_read(buffer, asio::use_awaitable);
    }
}

asio::awaitable<void> holdRun(Held& held, int index) {
    auto socket = co_await openWebSocket(sourceAddress(4, index), held.port, "/api/play");
    co_await sendText(socket, R"({"type":"start","daily":false,"listed":true,"version":"load"})");
    const auto started = co_await readJson(socket);
    if (started.at("type") != "started") co_return;
    const auto shift = pacedShift(held.keys, static_cast<std::uint32_t>(started.at("seed").to_number<std::int64_t>()));
    const auto frame = answerFrame(shift.answers.data(), shift.dueBy(HELD_AFTER_MS));
    socket.binary(true);
    co_await socket.async_write(asio::buffer(frame), asio::use_awaitable);
    {
        std::lock_guard lock(held.idsMutex);
        held.ids.emplace_back(started.at("id").as_string());
    }
    ++held.runsHeld;
    co_await readUntilClosed(socket);
}

asio::awaitable<void> watchHeld(Held& held, int index, std::string id) {
    auto socket = co_await openWebSocket(sourceAddress(5, index), held.port, "/api/watch/" + id);
    const auto hello = co_await readJson(socket);
    if (hello.at("type") != "run") co_return;
    beast::flat_buffer backlog;
    co_await socket.async_read(backlog, asio::use_awaitable);
    ++held.watching;
    co_await readUntilClosed(socket);
}

void spawnSpread(asio::io_context& io, int count, milliseconds over, auto spawnOne) {
    for (int i = 0; i < count; ++i)
        asio::co_spawn(asio::make_strand(io), spawnOne(i, over * i / count), asio::detached);
}

asio::awaitable<void> after(milliseconds wait, asio::awaitable<void> then) {
    asio::steady_timer timer(co_await asio::this_coro::executor, wait);
    co_await timer.async_wait(asio::use_awaitable);
    co_await std::move(then);
}

// Polls until count reaches target or the time is up, then lets the server settle a second.
void awaitCount(const std::atomic<int>& count, int target) {
    const auto until = Clock::now() + MOST_WAIT;
    while (count.load() < target && Clock::now() < until) std::this_thread::sleep_for(milliseconds(100));
    std::this_thread::sleep_for(milliseconds(1000));
}

}  // namespace

MemoryFigures measureWatcherMemory(const MemoryLoad& load, const ShiftKeys& keys, const ServerUnderTest& server) {
    MemoryFigures f;
    f.loadBefore = loadAverage();
    Held held{keys, server.port(), {}, {}, {0}, {0}};
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < load.threads; ++i) threads.emplace_back([&io] { io.run(); });
    spawnSpread(io, load.runs, milliseconds(1000), [&](int i, milliseconds in) { return after(in, holdRun(held, i)); });
    awaitCount(held.runsHeld, load.runs);
    f.runsHeld = held.runsHeld.load();
    f.residentWithoutKb = residentKb(server.pid());
    const std::vector<std::string> ids = held.ids;  // every run is held by now; none is added later
    if (!ids.empty()) {
        const milliseconds over(load.watchers / 2);  // 2,000 a second, as the live load's watchers come
        spawnSpread(io, load.watchers, over, [&](int i, milliseconds in) {
            return after(in, watchHeld(held, i, ids[static_cast<std::size_t>(i) % ids.size()]));
        });
        awaitCount(held.watching, load.watchers);
    }
    f.watching = held.watching.load();
    f.residentWithKb = residentKb(server.pid());
    f.loadAfter = loadAverage();
    io.stop();
    for (auto& thread : threads) thread.join();
    return f;
}

}  // namespace tsubahaki::bench::load
