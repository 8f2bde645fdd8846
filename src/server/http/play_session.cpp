/*
 * Runs a player's WebSocket session, from starting or resuming a run to its result and name.
 * serve() reads frames in a loop: text frames are JSON messages handled by take(), binary frames
 * are answers fed to the run. Handlers return nothing on success or a Refusal, which serve()
 * passes to refuse() and which ends the session. The PlayedRun is shared with the rest of the
 * server, so its changing state is used under its mutex, and the lock is let go before each
 * co_await.
 */
#include "replay/replay_format.h"
#include "server/http/messages.h"
#include "server/http/secrets.h"
#include "server/http/shared.h"
#include "server/proof/run_proof.h"
#include "server/proof/sha256.h"

namespace tsubahaki::server::http {
namespace json = boost::json;
namespace {

using live::PlayedRun;
using live::Refusal;

std::vector<std::int32_t> paysOf(const std::vector<store::BoardEntry>& entries) {
    std::vector<std::int32_t> pays;
    for (const auto& e : entries) pays.push_back(e.pay);
    return pays;
}

// The answers as a replay keeps them, and the hash by which the same run twice is known.
std::vector<std::uint8_t> recordsOf(std::span<const replay::Answer> answers) {
    replay::AnswerEncoder encoder;
    for (const auto& answer : answers) encoder.add(answer);
    encoder.finish();
    return encoder.bytes();
}

// The seed's bytes go first, lowest first, so equal answers given on different seeds do not share
// a hash. An uploaded replay is hashed over the same layout, which must be changed in both places
// or not at all.
std::string answersHash(std::uint32_t seed, const std::vector<std::uint8_t>& records) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8),
                                    static_cast<std::uint8_t>(seed >> 16), static_cast<std::uint8_t>(seed >> 24)};
    bytes.insert(bytes.end(), records.begin(), records.end());
    return proof::sha256Hex(bytes);
}

// Made outside the coroutines, whose frames do not take a braced aggregate of string literals.
json::object resumedMessage(std::size_t count) { return {{"type", "resumed"}, {"answers", count}}; }

json::object rankedMessage(const json::value& place, json::array top) {
    return {{"type", "ranked"}, {"place", place}, {"top", std::move(top)}};
}

Refusal refused(std::string code, std::string message) { return Refusal{std::move(code), std::move(message)}; }

// Lives as long as one socket and handles at most one run: run_ is set by start or resume and is
// not cleared afterwards, so a second run needs a new connection.
class PlaySession {
public:
    PlaySession(Server::Shared& shared, WebSocket& socket, std::string address)
        : shared_(shared), socket_(socket), address_(std::move(address)) {}

    asio::awaitable<void> serve();

private:
    asio::awaitable<std::optional<Refusal>> take(std::string_view text);
    asio::awaitable<std::optional<Refusal>> start(const StartMessage& m);
    asio::awaitable<std::optional<Refusal>> resume(const ResumeMessage& m);
    asio::awaitable<std::optional<Refusal>> finish();
    asio::awaitable<std::optional<Refusal>> name(const NameMessage& m);
    std::optional<Refusal> answers(std::span<const std::uint8_t> bytes);
    asio::awaitable<void> send(const json::object& message) {
        socket_.text(true);
        // The serialized text is a temporary that lives until the whole co_await expression ends.
        // Taking the buffer in a statement of its own would leave it pointing at freed memory.
        co_await socket_.async_write(asio::buffer(json::serialize(message)), asio::use_awaitable);
    }
    asio::awaitable<void> refuse(const Refusal& refusal);
    // Needs run_ to be set; finish and name check that before they call it.
    store::Board boardOf() const { return run_->info.daily ? store::Board::Daily : store::Board::AllTime; }

    Server::Shared& shared_;
    WebSocket& socket_;
    std::string address_;
    std::shared_ptr<PlayedRun> run_;
    std::string day_;
};

asio::awaitable<void> PlaySession::serve() {
    beast::flat_buffer buffer;
    for (;;) {
        buffer.clear();
        // as_tuple returns a failure, a normal close included, as a value instead of throwing, so
        // the loop ends and the detach below still runs.
        auto [failure, size] = co_await socket_.async_read(buffer, asio::as_tuple(asio::use_awaitable));
        if (failure) break;
        const auto data = buffer.cdata();
        std::optional<Refusal> refused;
        if (socket_.got_text()) {
            refused = co_await take({static_cast<const char*>(data.data()), data.size()});
        } else {
            refused = answers({static_cast<const std::uint8_t*>(data.data()), data.size()});
        }
        if (refused) {
            co_await refuse(*refused);
            co_return;
        }
    }
    // A lost connection only detaches the run, which leaves it open to resume. A refusal returns
    // earlier and does not come here.
    if (run_) {
        std::lock_guard lock(run_->mutex);
        run_->detach(shared_.clock.steadyMs());
    }
}

// Closes the socket after any refusal, and abandons the run if the session has one. A bad name is
// the exception: it comes only after finish() has stored the result. The run is abandoned before
// the write, so this happens even when the client is already gone.
asio::awaitable<void> PlaySession::refuse(const Refusal& refusal) {
    shared_.log("refused " + refusal.code + (run_ ? " in run " + run_->info.id : "") + ": " + refusal.message);
    if (run_ && refusal.code != "bad-name") co_await abandonRun(shared_, run_);
    socket_.text(true);
    auto [failure, size] = co_await socket_.async_write(asio::buffer(errorMessage(refusal.code, refusal.message)),
                                                        asio::as_tuple(asio::use_awaitable));
    if (failure) co_return;
    co_await socket_.async_close(beast::websocket::close_code::policy_error, asio::as_tuple(asio::use_awaitable));
}

std::optional<Refusal> PlaySession::answers(std::span<const std::uint8_t> bytes) {
    if (!run_) return Refusal{"bad-message", "answers come after the run's start"};
    std::string error;
    const auto decoded = proof::decodeAnswers(bytes, error);
    if (!decoded) return Refusal{"bad-message", error};
    // The player ends a run with a finish message, which is where the result is judged, so an end
    // record among live answers is refused.
    if (decoded->finished) return Refusal{"bad-message", "a live run's answers carry no end record"};
    // The lock covers both the feed and the publish, so the answers go out on the bus while the
    // run is still in the state they led to. Answers that feed refuses are not published.
    std::lock_guard lock(run_->mutex);
    if (auto refused = run_->feed(decoded->answers, shared_.clock.steadyMs())) return refused;
    live::BusEvent event{live::BusEvent::Kind::Answers, {}, decoded->answers, {}};
    event.run.id = run_->info.id;
    shared_.bus.publish(event);
    return std::nullopt;
}

asio::awaitable<std::optional<Refusal>> PlaySession::take(std::string_view text) {
    std::string error;
    const auto message = parseClientMessage(text, error);
    if (!message) co_return refused("bad-message", error);
    if (const auto* m = std::get_if<StartMessage>(&*message)) co_return co_await start(*m);
    if (const auto* m = std::get_if<ResumeMessage>(&*message)) co_return co_await resume(*m);
    if (const auto* m = std::get_if<NameMessage>(&*message)) co_return co_await name(*m);
    // Only FinishMessage is left of the variant here. A new message type needs its own test above,
    // or it would be taken for a finish.
    co_return co_await finish();
}

// Stores the run first and only then creates and registers the PlayedRun, so a store failure
// leaves no live run behind.
asio::awaitable<std::optional<Refusal>> PlaySession::start(const StartMessage& m) {
    if (run_) co_return refused("bad-message", "a run is already started on this socket");
    if (!shared_.starts.allow(address_, shared_.clock.steadyMs()))
        co_return refused("rate-limited", "too many runs started from this address");
    if (shared_.played.size() >= shared_.options.mostLiveRuns)
        co_return refused("rate-limited", "the server has as many live runs as it takes");
    const auto now = shared_.clock.unixMs();
    store::NewRun run{randomText(16), "", randomSeed(), m.daily, m.daily ? todayUtc(now) : "", m.listed, false,
                      m.version.empty() ? shared_.options.gameVersion : m.version, now};
    // The token itself goes only to the client, in the started message; the run and the store get
    // its hash, which resume compares.
    const std::string token = randomText(32);
    run.tokenHash = tokenHash(token);
    day_ = run.day;
    const auto top = co_await onStore(shared_, [&] {
        // For a daily run the random seed is only an offer: dailySeed's answer replaces it. This
        // must come before addRun, the PlayedRun and the started message, which all have to carry
        // the same seed.
        if (run.daily) run.seed = shared_.store.dailySeed(run.day, run.seed);
        shared_.store.addRun(run);
        return shared_.store.board(run.daily ? store::Board::Daily : store::Board::AllTime, run.day, 5);
    });
    run_ = std::make_shared<PlayedRun>(live::RunInfo{run.id, run.seed, run.daily, run.listed, now}, run.tokenHash,
                                       shared_.clock.steadyMs());
    shared_.played.add(run_);
    shared_.bus.publish({live::BusEvent::Kind::Started, run_->info, {}, {}});
    shared_.log("run " + run.id + " started" + (run.daily ? " (daily " + run.day + ")" : ""));
    json::object started{{"type", "started"}, {"id", run.id}, {"token", token}, {"seed", run.seed}, {"top", boardJson(top)}};
    if (run.daily) started["day"] = run.day;
    co_await send(started);
    co_return std::nullopt;
}

asio::awaitable<std::optional<Refusal>> PlaySession::resume(const ResumeMessage& m) {
    if (run_) co_return refused("bad-message", "a run is already played on this socket");
    auto run = shared_.played.find(m.id);
    if (!run) co_return refused("unknown-run", "no run of that id is being played");
    std::size_t count = 0;
    {
        // The checks and attach() share one lock, so two sockets cannot both find the run detached
        // and take it. A run that awaits its name cannot be resumed, as its state is no longer
        // Playing.
        std::lock_guard lock(run->mutex);
        if (!sameSecret(tokenHash(m.token), run->tokenHash)) co_return refused("bad-token", "the token is not the run's");
        if (run->state != PlayedRun::State::Playing || run->attached()) co_return refused("run-over", "the run cannot be resumed");
        run->attach();
        count = run->answers().size();
    }
    // Set only after the token and state have passed. refuse() abandons whatever run_ holds, so
    // setting it sooner would let a wrong token end another player's run.
    run_ = run;
    // The count tells the client how many answers the server already holds, so it can see which
    // ones did not arrive.
    co_await send(resumedMessage(count));
    co_return std::nullopt;
}

// Judges the run twice over: verifyRun works out the pay from the seed and answers, and the pace
// judge, fed while the run was played, says whether it counts as live. A run that is not live is
// still stored, but gets no place and so takes no name.
asio::awaitable<std::optional<Refusal>> PlaySession::finish() {
    if (!run_) co_return refused("bad-message", "no run is started");
    std::vector<replay::Answer> answers;
    proof::PaceVerdict pace;
    std::int32_t judgedTicks = 0;
    {
        // Copies what the verdict needs, so that the lock is not held through verifyRun and the
        // store's work.
        std::lock_guard lock(run_->mutex);
        if (run_->state != PlayedRun::State::Playing) co_return refused("run-over", "the run is over");
        answers = run_->answers();
        pace = run_->judge().verdict();
        judgedTicks = run_->judge().tick();
    }
    const auto verdict = proof::verifyRun(run_->info.seed, answers);
    if (verdict.outcome != proof::Outcome::Finished) co_return refused("bad-replay", "the server's verdict: " + verdict.reason);
    // The verification and the live judge must have counted the same number of ticks; otherwise
    // the pace verdict would belong to a different course of play.
    if (verdict.shiftTicks != judgedTicks) co_return refused("bad-replay", "the shift's ticks do not agree");
    const auto records = recordsOf(answers);
    store::FinishedRun result{run_->info.id, verdict.pay, pace.live, pace.reason, records,
                              answersHash(run_->info.seed, records), shared_.clock.unixMs()};
    const auto board = boardOf();
    const auto [stored, place] = co_await onStore(shared_, [&] {
        // The top five is read before finishRun stores this result, so that the run is not
        // measured against its own pay.
        const auto top = paysOf(shared_.store.board(board, day_, 5));
        const auto placed = result.live ? proof::placeOnBoard(top, result.pay) : std::nullopt;
        return std::pair{shared_.store.finishRun(result), placed};
    });
    if (!stored) co_return refused("duplicate", "these answers were stored for a run already");
    {
        std::lock_guard lock(run_->mutex);
        // With a place the run stays registered, waiting for its name, and name() removes it
        // later. Without one it is over and is removed just below.
        run_->state = place ? PlayedRun::State::AwaitingName : PlayedRun::State::Over;
        run_->pay = verdict.pay;
        run_->place = place;
    }
    if (!place) shared_.played.remove(run_->info.id);
    shared_.bus.publish({live::BusEvent::Kind::Ended, {run_->info.id}, {}, {live::Outcome::Finished, verdict.pay}});
    shared_.log("run " + run_->info.id + " finished: pay " + std::to_string(verdict.pay) + (pace.live ? "" : ", not live"));
    json::object message{{"type", "result"}, {"pay", verdict.pay}, {"live", pace.live}, {"place", nullptr}};
    if (place) message["place"] = *place;
    if (!pace.live) message["reason"] = pace.reason;
    co_await send(message);
    co_return std::nullopt;
}

// Takes one name per run: the state moves to Over, so a second name message is refused.
asio::awaitable<std::optional<Refusal>> PlaySession::name(const NameMessage& m) {
    if (!run_) co_return refused("bad-message", "no run is started");
    {
        std::lock_guard lock(run_->mutex);
        if (run_->state != PlayedRun::State::AwaitingName) co_return refused("run-over", "the run takes no name");
    }
    std::string error;
    const auto name = proof::validName(m.name, error);
    if (!name) co_return refused("bad-name", error);
    const auto id = run_->info.id;
    const auto board = boardOf();
    const auto top = co_await onStore(shared_, [&] {
        // Naming comes before the board is read, in the same store job, so the list sent back
        // shows the new name.
        shared_.store.nameRun(id, *name);
        return shared_.store.board(board, day_, 5);
    });
    {
        std::lock_guard lock(run_->mutex);
        run_->state = PlayedRun::State::Over;
    }
    shared_.played.remove(id);
    // The place is looked up again, since other runs may have been stored after the result was
    // sent; it is null if this run is no longer in the top five.
    json::value place = nullptr;
    for (const auto& e : top)
        if (e.id == id) place = e.place;
    co_await send(rankedMessage(place, boardJson(top)));
    co_return std::nullopt;
}

}  // namespace

// The session keeps a reference to socket, which lives in this coroutine's frame until serve() is
// done. Exceptions, from a failed send or the store for example, are logged and end this session
// only.
asio::awaitable<void> playSession(Server::Shared& shared, WebSocket socket, std::string address) {
    PlaySession session(shared, socket, std::move(address));
    try {
        co_await session.serve();
    } catch (const std::exception& failure) {
        shared.log(std::string("play session failed: ") + failure.what());
    }
}

}  // namespace tsubahaki::server::http
