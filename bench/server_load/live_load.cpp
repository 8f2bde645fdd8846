#include "live_load.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

#include "connections.h"
#include "delay_histogram.h"
#include "server/proof/run_proof.h"

namespace tsubahaki::bench::load {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One run as its player sent it: its answers and, after each batch, how many had gone and when.
struct SentRun {
    explicit SentRun(PacedShift played) : shift(std::move(played)) {}
    const PacedShift shift;
    std::mutex mutex;
    std::vector<std::pair<std::size_t, Clock::time_point>> batches;

    void note(std::size_t count, Clock::time_point at) {
        std::lock_guard lock(mutex);
        batches.emplace_back(count, at);
    }
    // The send times of the batches that brought the count from `from` up to `to`.
    std::vector<Clock::time_point> sentBetween(std::size_t from, std::size_t to) {
        std::vector<Clock::time_point> times;
        std::lock_guard lock(mutex);
        for (const auto& [count, at] : batches)
            if (count > from && count <= to) times.push_back(at);
        return times;
    }
};

// The runs being played now, for the watchers to choose from.
class PlayedNow {
public:
    std::shared_ptr<SentRun> add(const std::string& id, PacedShift shift) {
        auto run = std::make_shared<SentRun>(std::move(shift));
        std::lock_guard lock(mutex_);
        index_[id] = ids_.size();
        ids_.push_back(id);
        runs_[id] = run;
        return run;
    }
    void remove(const std::string& id) {
        std::lock_guard lock(mutex_);
        const auto at = index_.at(id);
        index_[ids_.back()] = at;
        std::swap(ids_[at], ids_.back());
        ids_.pop_back();
        index_.erase(id);
        runs_.erase(id);
    }
    std::optional<std::pair<std::string, std::shared_ptr<SentRun>>> pick(std::mt19937& random) {
        std::lock_guard lock(mutex_);
        if (ids_.empty()) return std::nullopt;
        const auto& id = ids_[std::uniform_int_distribution<std::size_t>(0, ids_.size() - 1)(random)];
        return std::pair{id, runs_.at(id)};
    }

private:
    std::mutex mutex_;
    std::vector<std::string> ids_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unordered_map<std::string, std::shared_ptr<SentRun>> runs_;
};

struct Tally {
    DelayHistogram delays;
    std::atomic<std::uint64_t> watches{0}, watchesWrong{0}, answersLost{0}, watchesCut{0};
    std::atomic<std::uint64_t> runsFinished{0}, runsLive{0}, playerFailures{0};
    std::mutex refusalsMutex;
    std::map<std::string, std::uint64_t> refusals;

    void refused(const json::object& message) {
        std::lock_guard lock(refusalsMutex);
        ++refusals[message.contains("code") ? std::string(message.at("code").as_string()) : "?"];
    }
};

struct Run {
    const ShiftKeys& keys;
    std::uint16_t port;
    Clock::time_point deadline;
    PlayedNow playedNow;
    Tally tally;
};

asio::awaitable<void> pause(milliseconds time) {
    asio::steady_timer timer(co_await asio::this_coro::executor, time);
    co_await timer.async_wait(asio::use_awaitable);
}

// The shift's answers at the game's pace: every batch period, those whose tick has come.
asio::awaitable<void> streamShift(WebSocket& socket, SentRun& sent, milliseconds period) {
    const auto& answers = sent.shift.answers;
    const auto begin = Clock::now();
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (std::size_t gone = 0; gone < answers.size();) {
        const auto now = Clock::now();
        const auto due = sent.shift.dueBy(std::chrono::duration_cast<milliseconds>(now - begin).count());
        if (due > gone) {
            const auto frame = answerFrame(answers.data() + gone, due - gone);
            sent.note(due, Clock::now());
            socket.binary(true);
            co_await socket.async_write(asio::buffer(frame), asio::use_awaitable);
            gone = due;
        }
        timer.expires_at(now + period);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

asio::awaitable<void> closeQuietly(WebSocket& socket) {
    co_await socket.async_close(beast::websocket::close_code::normal, asio::as_tuple(asio::use_awaitable));
}

// The end of a run as a client plays it: the result, and a name when it places.
asio::awaitable<void> finishRun(Run& run, WebSocket& socket) {
    co_await sendText(socket, R"({"type":"finish"})");
    const auto result = co_await readJson(socket);
    if (result.at("type") != "result") co_return run.tally.refused(result);
    ++run.tally.runsFinished;
    if (result.at("live").as_bool()) ++run.tally.runsLive;
    if (result.at("place").is_null()) co_return;
    co_await sendText(socket, R"({"type":"name","name":"load"})");
    const auto ranked = co_await readJson(socket);
    if (ranked.at("type") != "ranked") run.tally.refused(ranked);
}

asio::awaitable<void> playOneRun(Run& run, asio::ip::address_v4 source, milliseconds period) {
    auto socket = co_await openWebSocket(source, run.port, "/api/play");
    co_await sendText(socket, R"({"type":"start","daily":false,"listed":true,"version":"load"})");
    const auto started = co_await readJson(socket);
    if (started.at("type") != "started") {
        run.tally.refused(started);
        co_await pause(milliseconds(1000));
        co_return;
    }
    const std::string id(started.at("id").as_string());
    const auto seed = static_cast<std::uint32_t>(started.at("seed").to_number<std::int64_t>());
    auto sent = run.playedNow.add(id, pacedShift(run.keys, seed));
    try {
        co_await streamShift(socket, *sent, period);
    } catch (...) {
        run.playedNow.remove(id);
        throw;
    }
    run.playedNow.remove(id);
    co_await finishRun(run, socket);
    co_await closeQuietly(socket);
}

asio::awaitable<void> player(Run& run, int index, milliseconds startIn) {
    co_await pause(startIn);
    const milliseconds period(50 + (index * 37) % 51);  // a client's batching, 50 to 100 ms
    while (Clock::now() < run.deadline) {
        bool failed = false;
        try {
            co_await playOneRun(run, sourceAddress(1, index), period);
        } catch (const std::exception&) {
            failed = true;
        }
        if (!failed) continue;
        ++run.tally.playerFailures;
        co_await pause(milliseconds(1000));
    }
}

// What a watcher has had of a run: answers checked against the player's, in order.
struct Watched {
    std::size_t count = 0;
    std::size_t matching = 0;
};

void take(Run& run, SentRun& sent, Watched& watched, std::span<const std::uint8_t> frame, bool first) {
    const auto at = Clock::now();
    std::string error;
    const auto decoded = server::proof::decodeAnswers(frame, error);
    if (!decoded) throw std::runtime_error("a frame of no answers: " + error);
    const auto& expected = sent.shift.answers;
    for (const auto& answer : decoded->answers) {
        if (watched.count + 1 <= expected.size() && expected[watched.count] == answer) ++watched.matching;
        ++watched.count;
    }
    if (first) return;  // what was sent before the watcher came is no measure of the delay
    for (const auto sentAt : sent.sentBetween(watched.count - decoded->answers.size(), watched.count))
        run.tally.delays.add(std::chrono::duration_cast<std::chrono::microseconds>(at - sentAt).count());
}

void judgeEnd(Run& run, const SentRun& sent, const Watched& watched, const json::object& end) {
    if (end.at("type") != "end") return run.tally.refused(end);
    if (end.at("outcome") != "finished") return run.tally.refused({{"code", "watched run abandoned"}});
    ++run.tally.watches;
    const auto expected = sent.shift.answers.size();
    if (watched.count == expected && watched.matching == expected) return;
    ++run.tally.watchesWrong;
    run.tally.answersLost += expected - std::min(watched.matching, expected);
}

asio::awaitable<void> watchOneRun(Run& run, asio::ip::address_v4 source, const std::string& id, SentRun& sent) {
    auto socket = co_await openWebSocket(source, run.port, "/api/watch/" + id);
    const auto hello = co_await readJson(socket);
    if (hello.at("type") != "run") co_return run.tally.refused(hello);
    Watched watched;
    beast::flat_buffer buffer;
    for (bool first = true;; first = false) {
        buffer.clear();
        co_await socket.async_read(buffer, asio::use_awaitable);
        const auto data = buffer.cdata();
        if (socket.got_text()) {
            judgeEnd(run, sent, watched, json::parse(beast::buffers_to_string(data)).as_object());
            break;
        }
        take(run, sent, watched, {static_cast<const std::uint8_t*>(data.data()), data.size()}, first);
    }
    co_await socket.async_read(buffer, asio::as_tuple(asio::use_awaitable));  // the server's close
}

asio::awaitable<void> watcher(Run& run, int index, milliseconds startIn) {
    co_await pause(startIn);
    std::mt19937 random(static_cast<unsigned>(index));
    while (Clock::now() < run.deadline) {
        const auto picked = run.playedNow.pick(random);
        if (!picked) {
            co_await pause(milliseconds(100));
            continue;
        }
        bool cut = false;
        try {
            co_await watchOneRun(run, sourceAddress(2, index), picked->first, *picked->second);
        } catch (const std::exception&) {
            cut = true;
        }
        if (!cut) continue;
        ++run.tally.watchesCut;
        co_await pause(milliseconds(1000));
    }
}

double processCpuSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

milliseconds share(int seconds, double fraction) { return milliseconds(static_cast<long>(seconds * 1000 * fraction)); }

void spawnEach(asio::io_context& io, int count, milliseconds over, auto spawnOne) {
    for (int i = 0; i < count; ++i) asio::co_spawn(asio::make_strand(io), spawnOne(i, over * i / count), asio::detached);
}

// The timeline: players come over the first 8 % of the time, watchers from 12 % until 20 %; the
// CPU is counted from 25 % to the end (the memory a watcher takes is measured on runs held still,
// where nothing else grows). After the end no run or watch starts, those going on finish.
void measure(Run& run, const LiveLoad& load, const ServerUnderTest& server, asio::io_context& io, LiveFigures& f) {
    const auto begin = Clock::now();
    spawnEach(io, load.players, share(load.seconds, 0.08), [&](int i, milliseconds in) { return player(run, i, in); });
    std::this_thread::sleep_until(begin + share(load.seconds, 0.12));
    spawnEach(io, load.watchers, share(load.seconds, 0.08), [&](int i, milliseconds in) { return watcher(run, i, in); });
    std::this_thread::sleep_until(begin + share(load.seconds, 0.25));
    const auto cpuFrom = Clock::now();
    const double serverFrom = cpuSeconds(server.pid()), clientFrom = processCpuSeconds();
    std::this_thread::sleep_until(run.deadline);
    const double elapsed = std::chrono::duration<double>(Clock::now() - cpuFrom).count();
    f.serverCores = (cpuSeconds(server.pid()) - serverFrom) / elapsed;
    f.clientCores = (processCpuSeconds() - clientFrom) / elapsed;
    f.loadAfter = loadAverage();
}

}  // namespace

LiveFigures driveLiveLoad(const LiveLoad& load, const ShiftKeys& keys, const ServerUnderTest& server) {
    LiveFigures f;
    f.loadBefore = loadAverage();
    Run run{keys, server.port(), Clock::now() + std::chrono::seconds(load.seconds), {}, {}};
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < load.threads; ++i) threads.emplace_back([&io] { io.run(); });
    measure(run, load, server, io, f);
    work.reset();
    for (auto& thread : threads) thread.join();
    auto& t = run.tally;
    f.p50Ms = t.delays.quantileMs(0.50), f.p99Ms = t.delays.quantileMs(0.99), f.mostMs = t.delays.mostMs();
    f.delays = t.delays.count();
    f.watches = t.watches, f.watchesWrong = t.watchesWrong, f.answersLost = t.answersLost, f.watchesCut = t.watchesCut;
    f.runsFinished = t.runsFinished, f.runsLive = t.runsLive, f.playerFailures = t.playerFailures;
    f.refusals = t.refusals;
    return f;
}

}  // namespace tsubahaki::bench::load
