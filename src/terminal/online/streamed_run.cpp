/*
 * Sends a run's answers to the server while it is played, then asks for its result and ranking.
 * record() only queues; the sender thread takes the queue at intervals and writes it to the
 * socket. finish() joins that thread before using the socket itself, so name() belongs after
 * finish(). board() goes by a separate HTTP request and needs neither the socket nor the thread.
 */
#include "terminal/online/internal/streamed_run.h"

#include "terminal/online/internal/server_reply.h"

namespace tsubahaki::terminal::online {
namespace protocol = server::protocol;

StreamedRun::StreamedRun(std::unique_ptr<server::client::Socket> socket, server::client::Endpoint server,
                         std::string where, protocol::StartedMessage started, bool daily)
    : socket_(std::move(socket)),
      server_(std::move(server)),
      where_(std::move(where)),
      started_(std::move(started)),
      daily_(daily),
      sender_([this] { sendAsPlayed(); }) {}

StreamedRun::~StreamedRun() {
    // The sender must be done before the socket closes; answers still queued are sent on the way
    // out.
    stopSending();
    socket_->close();
}

void StreamedRun::record(replay::Answer answer) {
    const std::lock_guard lock(mutex_);
    // Once `over_` is set answers are dropped, so nothing joins the queue after the sender's last
    // batch.
    if (!over_) queued_.push_back(answer);
}

void StreamedRun::sendAsPlayed() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The predicate looks at `stopping_` alone: a new answer does not wake the sender, which
        // lets answers gather into one batch for each BATCH_EVERY.
        wake_.wait_for(lock, BATCH_EVERY, [this] { return stopping_; });
        std::vector<replay::Answer> batch;
        batch.swap(queued_);
        // Read under the same lock as the swap: if stopping is seen here, the batch just taken
        // holds the last answers, and the loop may return after sending it.
        const bool last = stopping_;
        // Sending happens unlocked, so a slow network does not hold up record() and with it the
        // game.
        lock.unlock();
        // After a failed send later batches are discarded, which keeps the first failure's text.
        // `sendFailure_` needs no lock, as finish() reads it only after the join.
        if (!batch.empty() && sendFailure_.empty()) sendBatch(batch);
        lock.lock();
        if (last) return;
    }
}

// The batch as records of a replay's answers, encoded afresh: a run of "no key" split between
// two batches is two records, which say the same.
void StreamedRun::sendBatch(const std::vector<replay::Answer>& batch) {
    replay::AnswerEncoder encoder;
    for (const replay::Answer& answer : batch) encoder.add(answer);
    try {
        socket_->sendBinary(encoder.bytes());
    } catch (const std::exception& failure) {
        sendFailure_ = failureOf(failure);
    }
}

void StreamedRun::stopSending() {
    {
        const std::lock_guard lock(mutex_);
        over_ = true;
        stopping_ = true;
    }
    wake_.notify_all();
    // finish() and then the destructor both come here; the second call finds nothing to join.
    if (sender_.joinable()) sender_.join();
}

template <typename Wanted>
std::optional<Wanted> StreamedRun::awaitMessage(std::string& error) {
    std::optional<protocol::ServerMessage> message = readMessage(*socket_, error);
    if (!message) return std::nullopt;
    if (auto* wanted = std::get_if<Wanted>(&*message)) return std::move(*wanted);
    // A valid message of another type than the one awaited counts as a failure and is not kept for
    // later.
    error = "the server answered out of turn";
    return std::nullopt;
}

// A send that failed means the server closed the socket, usually with its reason first: that
// reason is read and told, else the link's.
std::optional<program::OnlineRun::Result> StreamedRun::finish(std::string& error) {
    // Joining first puts the finish message after the last batch of answers on the socket.
    stopSending();
    try {
        if (sendFailure_.empty()) socket_->sendText(protocol::serialise(protocol::ClientMessage{protocol::FinishMessage{}}));
    } catch (const std::exception& failure) {
        sendFailure_ = failureOf(failure);
    }
    const std::optional<protocol::ResultMessage> result = awaitMessage<protocol::ResultMessage>(error);
    if (!result) {
        // The send failure is added only when the server gave no reason of its own, as in "the
        // server closed the link (Broken pipe)".
        if (!sendFailure_.empty() && error == "the server closed the link") error += " (" + sendFailure_ + ")";
        return std::nullopt;
    }
    return Result{result->pay, result->place, result->reason.value_or("")};
}

std::optional<std::vector<program::WorldEntry>> StreamedRun::name(const std::string& utf8, std::string& error) {
    try {
        socket_->sendText(protocol::serialise(protocol::ClientMessage{protocol::NameMessage{utf8}}));
    } catch (const std::exception& failure) {
        error = failureOf(failure);
        return std::nullopt;
    }
    const std::optional<protocol::RankedMessage> ranked = awaitMessage<protocol::RankedMessage>(error);
    if (!ranked) return std::nullopt;
    return worldEntries(ranked->top);
}

std::optional<std::vector<program::WorldEntry>> StreamedRun::board(std::string& error) {
    const std::string target = daily_ ? "/api/boards/daily" : "/api/boards/alltime?limit=5";
    try {
        const std::optional<boost::json::object> reply = replyObject(server::client::request(server_, "GET", target), error);
        const boost::json::value* runs = reply ? reply->if_contains("runs") : nullptr;
        // Without a reply, `error` already holds replyObject's reason and must not be overwritten.
        if (reply && (!runs || !runs->is_array())) error = "the server's board is not the game's API";
        if (!runs || !runs->is_array()) return std::nullopt;
        return worldEntries(runs->as_array());
    } catch (const std::exception& failure) {
        error = failureOf(failure);
        return std::nullopt;
    }
}

}  // namespace tsubahaki::terminal::online
