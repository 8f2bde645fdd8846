#include "replay/replay_format.h"
#include "server/http/api_json.h"
#include "server/http/secrets.h"
#include "server/http/shared.h"
#include "server/proof/run_proof.h"
#include "server/proof/sha256.h"

namespace tsubahaki::server::http {
namespace {

using live::PlayedRun;
using live::Refusal;
using run_life::RunLife;
namespace msg = protocol;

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

std::string answersHash(std::uint32_t seed, const std::vector<std::uint8_t>& records) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8),
                                    static_cast<std::uint8_t>(seed >> 16), static_cast<std::uint8_t>(seed >> 24)};
    bytes.insert(bytes.end(), records.begin(), records.end());
    return proof::sha256Hex(bytes);
}

Refusal refused(std::string code, std::string message) { return Refusal{std::move(code), std::move(message)}; }

class PlaySession {
public:
    PlaySession(Server::Shared& shared, WebSocket& socket, std::string address)
        : shared_(shared), socket_(socket), address_(std::move(address)) {}

    asio::awaitable<void> serve();

private:
    asio::awaitable<std::optional<Refusal>> take(std::string_view text);
    asio::awaitable<std::optional<Refusal>> start(const msg::StartMessage& m);
    asio::awaitable<std::optional<Refusal>> resume(const msg::ResumeMessage& m);
    asio::awaitable<std::optional<Refusal>> finish();
    asio::awaitable<std::optional<Refusal>> name(const msg::NameMessage& m);
    std::optional<Refusal> answers(std::span<const std::uint8_t> bytes);
    asio::awaitable<void> send(const std::string& text) {
        socket_.text(true);
        co_await socket_.async_write(asio::buffer(text), asio::use_awaitable);
    }
    asio::awaitable<void> refuse(const Refusal& refusal);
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
        const ReadMessage read = co_await readMessage(socket_, buffer);
        if (read.failure) break;
        const auto data = buffer.cdata();
        std::optional<Refusal> refused;
        if (read.tooLarge) {
            refused = Refusal{"too-large", "a message is at most " + std::to_string(msg::MAX_MESSAGE_BYTES) + " bytes"};
        } else if (socket_.got_text()) {
            refused = co_await take({static_cast<const char*>(data.data()), data.size()});
        } else {
            refused = answers({static_cast<const std::uint8_t*>(data.data()), data.size()});
        }
        if (refused) {
            co_await refuse(*refused);
            co_return;
        }
    }
    if (run_) {
        std::lock_guard lock(run_->mutex);
        run_->life.dropped(shared_.clock.steadyMs());
    }
}

asio::awaitable<void> PlaySession::refuse(const Refusal& refusal) {
    shared_.log("refused " + refusal.code + (run_ ? " in run " + run_->info.id : "") + ": " + refusal.message);
    if (run_ && refusal.code != "bad-name") co_await abandonRun(shared_, run_);
    const auto code = refusal.code == "too-large" ? beast::websocket::close_code::too_big
                                                  : beast::websocket::close_code::policy_error;
    const std::string text = wire(msg::ErrorMessage{refusal.code, refusal.message});
    co_await sayAndClose(socket_, text, code);
}

std::optional<Refusal> PlaySession::answers(std::span<const std::uint8_t> bytes) {
    if (!run_) return Refusal{"bad-message", "answers come after the run's start"};
    std::string error;
    const auto decoded = proof::decodeAnswers(bytes, error);
    if (!decoded) return Refusal{"bad-message", error};
    if (decoded->finished) return Refusal{"bad-message", "a live run's answers carry no end record"};
    std::lock_guard lock(run_->mutex);
    if (auto refused = run_->feed(decoded->answers, shared_.clock.steadyMs())) return refused;
    live::BusEvent event{live::BusEvent::Kind::Answers, {}, decoded->answers, {}};
    event.run.id = run_->info.id;
    shared_.bus.publish(event);
    return std::nullopt;
}

asio::awaitable<std::optional<Refusal>> PlaySession::take(std::string_view text) {
    msg::MessageError error;
    const auto message = msg::parseClientMessage(text, error, msg::UnknownFields::Refused);
    if (!message) co_return refused(error.code, error.message);
    // A store that fails (its database away a moment) is the server's trouble, told as such.
    try {
        if (const auto* m = std::get_if<msg::StartMessage>(&*message)) co_return co_await start(*m);
        if (const auto* m = std::get_if<msg::ResumeMessage>(&*message)) co_return co_await resume(*m);
        if (const auto* m = std::get_if<msg::NameMessage>(&*message)) co_return co_await name(*m);
        co_return co_await finish();
    } catch (const store::StoreError& failure) {
        shared_.log(std::string("store failed: ") + failure.what());
    }
    co_return refused("unavailable", "the store failed; try again");
}

asio::awaitable<std::optional<Refusal>> PlaySession::start(const msg::StartMessage& m) {
    if (run_) co_return refused("bad-message", "a run is already started on this socket");
    if (!shared_.starts.allow(address_, shared_.clock.steadyMs()))
        co_return refused("rate-limited", "too many runs started from this address");
    if (shared_.played.size() >= shared_.options.mostLiveRuns)
        co_return refused("rate-limited", "the server has as many live runs as it takes");
    const auto now = shared_.clock.unixMs();
    store::NewRun run{randomText(16), "", randomSeed(), m.daily, m.daily ? todayUtc(now) : "", m.listed, false,
                      m.version.empty() ? shared_.options.gameVersion : m.version, now};
    const std::string token = randomText(32);
    run.tokenHash = tokenHash(token);
    day_ = run.day;
    const auto top = co_await onStore(shared_, [&] {
        if (run.daily) run.seed = shared_.store.dailySeed(run.day, run.seed);
        shared_.store.addRun(run);
        return shared_.store.board(run.daily ? store::Board::Daily : store::Board::AllTime, run.day, 5);
    });
    run_ = std::make_shared<PlayedRun>(live::RunInfo{run.id, run.seed, run.daily, run.listed, now}, run.tokenHash,
                                       shared_.clock.steadyMs());
    shared_.played.add(run_);
    shared_.bus.publish({live::BusEvent::Kind::Started, run_->info, {}, {}});
    shared_.log("run " + run.id + " started" + (run.daily ? " (daily " + run.day + ")" : ""));
    msg::StartedMessage started{run.id, token, run.seed, boardPlaces(top), std::nullopt};
    if (run.daily) started.day = run.day;
    const std::string text = wire(started);
    co_await send(text);
    co_return std::nullopt;
}

asio::awaitable<std::optional<Refusal>> PlaySession::resume(const msg::ResumeMessage& m) {
    if (run_) co_return refused("bad-message", "a run is already played on this socket");
    auto run = shared_.played.find(m.id);
    if (!run) co_return refused("unknown-run", "no run of that id is being played");
    std::int64_t count = 0;
    {
        std::lock_guard lock(run->mutex);
        const bool tokenIsTheRuns = sameSecret(tokenHash(m.token), run->tokenHash);
        // Refused before the run is this socket's, so the refusal leaves the run alone.
        if (auto refusal = run->life.resumed(tokenIsTheRuns, shared_.clock.steadyMs())) co_return refusal;
        count = static_cast<std::int64_t>(run->answers().size());
    }
    run_ = run;
    shared_.log("run " + run_->info.id + " resumed");
    const std::string text = wire(msg::ResumedMessage{count});
    co_await send(text);
    co_return std::nullopt;
}

asio::awaitable<std::optional<Refusal>> PlaySession::finish() {
    if (!run_) co_return refused("bad-message", "no run is started");
    std::vector<replay::Answer> answers;
    proof::PaceVerdict pace;
    std::int32_t judgedTicks = 0;
    {
        std::lock_guard lock(run_->mutex);
        if (auto refusal = run_->life.mayFinish()) co_return refusal;
        answers = run_->answers();
        pace = run_->judge().verdict();
        judgedTicks = run_->judge().tick();
    }
    const auto verdict = proof::verifyRun(run_->info.seed, answers);
    if (verdict.outcome != proof::Outcome::Finished) co_return refused("bad-replay", "the server's verdict: " + verdict.reason);
    if (verdict.shiftTicks != judgedTicks) co_return refused("bad-replay", "the shift's ticks do not agree");
    const auto records = recordsOf(answers);
    store::FinishedRun result{run_->info.id, verdict.pay, pace.live, pace.reason, records,
                              answersHash(run_->info.seed, records), shared_.clock.unixMs()};
    const auto board = boardOf();
    const auto [stored, place] = co_await onStore(shared_, [&] {
        const auto top = paysOf(shared_.store.board(board, day_, 5));
        const auto placed = result.live ? proof::placeOnBoard(top, result.pay) : std::nullopt;
        return std::pair{shared_.store.finishRun(result), placed};
    });
    if (!stored) co_return refused("duplicate", "these answers were stored for a run already");
    {
        std::lock_guard lock(run_->mutex);
        run_->life.finished(place.has_value(), shared_.clock.steadyMs());
        run_->pay = verdict.pay;
        run_->place = place;
    }
    if (!place) shared_.played.remove(run_->info.id);
    shared_.bus.publish({live::BusEvent::Kind::Ended, {run_->info.id}, {}, {live::Outcome::Finished, verdict.pay}});
    shared_.log("run " + run_->info.id + " finished: pay " + std::to_string(verdict.pay) + (pace.live ? "" : ", not live"));
    msg::ResultMessage message{verdict.pay, pace.live, place, std::nullopt};
    if (!pace.live) message.reason = pace.reason;
    const std::string text = wire(message);
    co_await send(text);
    co_return std::nullopt;
}

asio::awaitable<std::optional<Refusal>> PlaySession::name(const msg::NameMessage& m) {
    if (!run_) co_return refused("bad-message", "no run is started");
    {
        std::lock_guard lock(run_->mutex);
        if (auto refusal = run_->life.mayName()) co_return refusal;
    }
    std::string error;
    const auto name = proof::validName(m.name, error);
    if (!name) co_return refused("bad-name", error);
    const auto id = run_->info.id;
    const auto board = boardOf();
    const auto top = co_await onStore(shared_, [&] {
        shared_.store.nameRun(id, *name);
        return shared_.store.board(board, day_, 5);
    });
    {
        std::lock_guard lock(run_->mutex);
        run_->life.named();
    }
    shared_.played.remove(id);
    int place = run_->place.value_or(0);
    for (const auto& e : top)
        if (e.id == id) place = e.place;
    const std::string text = wire(msg::RankedMessage{place, boardPlaces(top)});
    co_await send(text);
    co_return std::nullopt;
}

}  // namespace

asio::awaitable<void> playSession(Server::Shared& shared, WebSocket socket, std::string address) {
    PlaySession session(shared, socket, std::move(address));
    try {
        co_await session.serve();
    } catch (const std::exception& failure) {
        shared.log(std::string("play session failed: ") + failure.what());
    }
}

}  // namespace tsubahaki::server::http
