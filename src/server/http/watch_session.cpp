/*
 * Shows one run to one watcher, from the live board if it is there and otherwise from the store.
 * Both ways send the same sequence: a run message, binary frames of answers, an end message and a
 * normal close. A write that fails throws out of the helpers to watchSession, which ends the
 * session quietly. Live updates arrive through a subscription whose callback only sets a flag and
 * wakes the coroutine; the answers themselves are read by the coroutine.
 */
#include <atomic>

#include "server/http/messages.h"
#include "server/http/shared.h"
#include "server/proof/run_proof.h"

namespace tsubahaki::server::http {
namespace json = boost::json;
namespace {

constexpr auto BATCH_PERIOD = std::chrono::milliseconds(50);

// A new encoder for every frame, so no encoder state carries over from one batch to the next.
std::vector<std::uint8_t> framed(std::span<const replay::Answer> answers) {
    replay::AnswerEncoder encoder;
    for (const auto& answer : answers) encoder.add(answer);
    return encoder.bytes();
}

asio::awaitable<void> sendText(WebSocket& socket, const json::object& message) {
    socket.text(true);
    // The serialised text is a temporary of the whole co_await expression, so it lives until the
    // write has finished.
    co_await socket.async_write(asio::buffer(json::serialize(message)), asio::use_awaitable);
}

asio::awaitable<void> sendBinary(WebSocket& socket, const std::vector<std::uint8_t>& bytes) {
    socket.binary(true);
    co_await socket.async_write(asio::buffer(bytes), asio::use_awaitable);
}

json::object runMessage(const std::string& id, std::uint32_t seed, bool daily, bool over) {
    return {{"type", "run"}, {"id", id}, {"seed", seed}, {"daily", daily}, {"over", over}};
}

json::object unknownRun() { return {{"type", "error"}, {"code", "unknown-run"}, {"message", "no run of that id"}}; }

json::object endMessage(const live::RunEnd& end) {
    // Any outcome other than Finished is told as abandoned.
    return {{"type", "end"}, {"outcome", end.outcome == live::Outcome::Finished ? "finished" : "abandoned"},
            {"pay", end.pay}};
}

// A run being played: all its answers so far in one frame, then what comes, at most every 50 ms.
asio::awaitable<void> followLive(WebSocket& socket, std::shared_ptr<live::WatchedRun> run) {
    const auto& info = run->info();
    co_await sendText(socket, runMessage(info.id, info.seed, info.daily, false));
    auto executor = co_await asio::this_coro::executor;
    auto wake = std::make_shared<asio::steady_timer>(executor);
    // The flag and the timer are shared with the callback because a posted wake may still run
    // after this coroutine has ended.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    // Subscribed before the first read, so an answer that comes in between is not missed.
    const int subscription = run->subscribe([wake, pending, executor] {
        pending->store(true);
        // The cancel is posted, not called, because the timer is not thread-safe and belongs to
        // this executor.
        asio::post(executor, [wake] { wake->cancel(); });
    });
    // Unsubscribes on every way out, a failed write's exception included.
    struct Leave {
        std::shared_ptr<live::WatchedRun> run;
        int subscription;
        ~Leave() { run->unsubscribe(subscription); }
    } leave{run, subscription};
    asio::steady_timer pause(executor);
    for (std::size_t sent = 0, first = 1;; first = 0) {
        const auto since = run->since(sent);
        // The first frame goes out even when empty, so a watcher always gets one before any end.
        if (first || !since.answers.empty()) co_await sendBinary(socket, framed(since.answers));
        sent += since.answers.size();
        // Reads once more past what was sent, so the end is not told ahead of answers still to be
        // delivered.
        if (since.end && run->since(sent).answers.empty()) {
            co_await sendText(socket, endMessage(*since.end));
            break;
        }
        pause.expires_after(BATCH_PERIOD);
        co_await pause.async_wait(asio::as_tuple(asio::use_awaitable));
        // News during the pause has already used up its wake, so the flag sends the loop back
        // instead of into a wait. News after this test posts a cancel that can run only once the
        // coroutine is suspended below, so it is not lost.
        if (pending->exchange(false)) continue;
        wake->expires_at(asio::steady_timer::time_point::max());
        co_await wake->async_wait(asio::as_tuple(asio::use_awaitable));
        // Cleared before the next read, which picks up whatever set it.
        pending->store(false);
    }
    co_await socket.async_close(beast::websocket::close_code::normal, asio::as_tuple(asio::use_awaitable));
}

// A run over: the store has what there is of it.
asio::awaitable<void> showStored(Server::Shared& shared, WebSocket& socket, const std::string& id) {
    const auto record = co_await onStore(shared, [&] { return shared.store.run(id); });
    // Open and removed runs get the same answer as an id that does not exist.
    if (!record || record->state == store::RunState::Open || record->state == store::RunState::Removed) {
        co_await sendText(socket, unknownRun());
        co_await socket.async_close(beast::websocket::close_code::policy_error, asio::as_tuple(asio::use_awaitable));
        co_return;
    }
    co_await sendText(socket, runMessage(id, record->run.seed, record->run.daily, true));
    std::string error;
    const auto decoded = proof::decodeAnswers(record->answers, error);
    // Answers that cannot be decoded are shown as an empty frame, and the end still follows.
    co_await sendBinary(socket, framed(decoded ? decoded->answers : std::vector<replay::Answer>{}));
    const bool finished = record->state == store::RunState::Finished;
    const live::RunEnd end{finished ? live::Outcome::Finished : live::Outcome::Abandoned, record->pay};
    co_await sendText(socket, endMessage(end));
    co_await socket.async_close(beast::websocket::close_code::normal, asio::as_tuple(asio::use_awaitable));
}

}  // namespace

// Takes the socket and id by value so they live in the coroutine's own frame for the whole
// session.
asio::awaitable<void> watchSession(Server::Shared& shared, WebSocket socket, std::string id) {
    try {
        if (auto run = shared.board.find(id)) co_await followLive(socket, std::move(run));
        else co_await showStored(shared, socket, id);
    } catch (const boost::system::system_error&) {
        // the watcher left
    } catch (const std::exception& failure) {
        shared.log(std::string("watch session failed: ") + failure.what());
    }
}

}  // namespace tsubahaki::server::http
