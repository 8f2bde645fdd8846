#include <atomic>

#include "server/http/api_json.h"
#include "server/http/shared.h"
#include "server/proof/run_proof.h"

namespace tsubahaki::server::http {
namespace {

namespace msg = protocol;
constexpr auto BATCH_PERIOD = std::chrono::milliseconds(50);

std::vector<std::uint8_t> framed(std::span<const replay::Answer> answers) {
    replay::AnswerEncoder encoder;
    for (const auto& answer : answers) encoder.add(answer);
    return encoder.bytes();
}

asio::awaitable<void> sendText(WebSocket& socket, const std::string& text) {
    socket.text(true);
    co_await socket.async_write(asio::buffer(text), asio::use_awaitable);
}

asio::awaitable<void> sendBinary(WebSocket& socket, const std::vector<std::uint8_t>& bytes) {
    socket.binary(true);
    co_await socket.async_write(asio::buffer(bytes), asio::use_awaitable);
}

std::string endText(live::Outcome outcome, std::int32_t pay) {
    if (outcome == live::Outcome::Finished) return wire(msg::EndMessage{msg::RunEnd::Finished, pay});
    return wire(msg::EndMessage{msg::RunEnd::Abandoned, std::nullopt});
}

std::string runText(const std::string& id, std::uint32_t seed, bool daily, bool over) {
    return wire(msg::RunMessage{id, seed, daily, over});
}

std::string unknownRunText() { return wire(msg::ErrorMessage{"unknown-run", "no run of that id"}); }

// What the watcher's side of the socket did: a watcher has nothing to say, so its first message,
// or its leaving, ends the watch. Both coroutines run on the session's strand.
struct Hearing {
    bool over = false;
    std::optional<msg::ErrorMessage> refusal;  // what the watcher is told before the close
    std::vector<asio::steady_timer*> waits;    // woken when the hearing is over
    asio::steady_timer* done = nullptr;        // woken when the listener has returned
    bool listening = true;
};

asio::awaitable<void> listen(WebSocket& socket, std::shared_ptr<Hearing> hearing) {
    beast::flat_buffer buffer;
    const ReadMessage read = co_await readMessage(socket, buffer);
    if (!read.failure && !hearing->over) {
        hearing->refusal = read.tooLarge ? msg::ErrorMessage{"too-large", "a watcher sends nothing, least of all this much"}
                                         : msg::ErrorMessage{"bad-message", "a watcher sends nothing"};
    }
    hearing->over = true;
    hearing->listening = false;
    for (auto* wait : hearing->waits) wait->cancel();
    if (hearing->done) hearing->done->cancel();
}

// Waits the batch period, then until there is more to see; false when the watch is over.
asio::awaitable<bool> nextBatch(asio::steady_timer& pause, asio::steady_timer& wake,
                                std::atomic<bool>& pending, const Hearing& hearing) {
    pause.expires_after(BATCH_PERIOD);
    co_await pause.async_wait(asio::as_tuple(asio::use_awaitable));
    if (hearing.over) co_return false;
    if (pending.exchange(false)) co_return true;
    wake.expires_at(asio::steady_timer::time_point::max());
    co_await wake.async_wait(asio::as_tuple(asio::use_awaitable));
    pending.store(false);
    co_return !hearing.over;
}

// Sends the run's answers after the first `sent` (always a frame when first), counting them in;
// the run's end once every answer is sent. Its own frame, so the copy of the answers is gone
// before the watch waits again: a late joiner's copy is the whole run so far.
asio::awaitable<std::optional<live::RunEnd>> sendSince(WebSocket& socket, const live::WatchedRun& run,
                                                       std::size_t& sent, bool first) {
    const auto since = run.since(sent);
    if (first || !since.answers.empty()) co_await sendBinary(socket, framed(since.answers));
    sent += since.answers.size();
    if (since.end && run.since(sent).answers.empty()) co_return since.end;
    co_return std::nullopt;
}

// A run being played: all its answers so far in one frame, then what comes, at most every 50 ms.
asio::awaitable<void> followLive(WebSocket& socket, std::shared_ptr<live::WatchedRun> run,
                                 std::shared_ptr<Hearing> hearing) {
    const auto& info = run->info();
    const std::string opening = runText(info.id, info.seed, info.daily, false);
    co_await sendText(socket, opening);
    auto executor = co_await asio::this_coro::executor;
    auto wake = std::make_shared<asio::steady_timer>(executor);
    auto pending = std::make_shared<std::atomic<bool>>(false);
    const int subscription = run->subscribe([wake, pending, executor] {
        pending->store(true);
        asio::post(executor, [wake] { wake->cancel(); });
    });
    struct Leave {
        std::shared_ptr<live::WatchedRun> run;
        int subscription;
        ~Leave() { run->unsubscribe(subscription); }
    } leave{run, subscription};
    asio::steady_timer pause(executor);
    hearing->waits = {&pause, wake.get()};
    struct Unhear {
        Hearing& hearing;
        ~Unhear() { hearing.waits.clear(); }
    } unhear{*hearing};
    for (std::size_t sent = 0, first = 1;; first = 0) {
        const auto end = co_await sendSince(socket, *run, sent, first != 0);
        if (end) {
            const std::string text = endText(end->outcome, end->pay);
            co_await sendText(socket, text);
            break;
        }
        if (!co_await nextBatch(pause, *wake, *pending, *hearing)) break;
    }
}

// A run over: the store has what there is of it.
asio::awaitable<void> showStored(Server::Shared& shared, WebSocket& socket, const std::string& id) {
    const auto record = co_await onStore(shared, [&] { return shared.store.run(id); });
    if (!record || record->state == store::RunState::Open || record->state == store::RunState::Removed) {
        const std::string unknown = unknownRunText();
        co_await sendText(socket, unknown);
        co_return;
    }
    const std::string opening = runText(id, record->run.seed, record->run.daily, true);
    co_await sendText(socket, opening);
    std::string error;
    const auto decoded = proof::decodeAnswers(record->answers, error);
    // Named first: GCC 12 destroys a temporary of a conditional made inside the co_await twice.
    const auto answers = decoded ? decoded->answers : std::vector<replay::Answer>{};
    co_await sendBinary(socket, framed(answers));
    const bool finished = record->state == store::RunState::Finished;
    const std::string end = endText(finished ? live::Outcome::Finished : live::Outcome::Abandoned, record->pay);
    co_await sendText(socket, end);
}

asio::awaitable<void> closeWith(WebSocket& socket, Hearing& hearing) {
    if (hearing.refusal) {
        const auto code = hearing.refusal->code == "too-large" ? beast::websocket::close_code::too_big
                                                               : beast::websocket::close_code::policy_error;
        const std::string text = wire(*hearing.refusal);
        co_await sayAndClose(socket, text, code);
    } else {
        co_await socket.async_close(beast::websocket::close_code::normal, asio::as_tuple(asio::use_awaitable));
    }
}

}  // namespace

asio::awaitable<void> watchSession(Server::Shared& shared, WebSocket socket, std::string id) {
    auto executor = co_await asio::this_coro::executor;
    auto hearing = std::make_shared<Hearing>();
    asio::steady_timer done(executor);
    hearing->done = &done;
    asio::co_spawn(executor, listen(socket, hearing), asio::detached);
    bool storeFailed = false;
    try {
        if (auto run = shared.board.find(id)) co_await followLive(socket, std::move(run), hearing);
        else co_await showStored(shared, socket, id);
        co_await closeWith(socket, *hearing);
    } catch (const boost::system::system_error&) {
        // the watcher left
    } catch (const store::StoreError& failure) {
        shared.log(std::string("store failed: ") + failure.what());
        storeFailed = true;
    } catch (const std::exception& failure) {
        shared.log(std::string("watch session failed: ") + failure.what());
    }
    // A store that fails (its database away a moment) is the server's trouble, told as such.
    if (storeFailed) {
        co_await sayAndClose(socket, wire(msg::ErrorMessage{"unavailable", "the store failed; try again"}),
                             beast::websocket::close_code::try_again_later);
    }
    hearing->over = true;
    // The listener reads this socket and must be done before it goes: the close handshake ended
    // its read, or tearing the connection down does.
    if (hearing->listening) {
        boost::system::error_code ignored;
        beast::get_lowest_layer(socket).socket().close(ignored);
        done.expires_at(asio::steady_timer::time_point::max());
        co_await done.async_wait(asio::as_tuple(asio::use_awaitable));
    }
}

}  // namespace tsubahaki::server::http
