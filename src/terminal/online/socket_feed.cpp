/*
 * Receives a watched run on a thread of its own and hands its answers to whoever polls. The reader
 * decodes each binary message into `arrived_`, which take() empties, while a text message or a
 * closed link sets `end_` and stops the reader. Both fields are shared between the threads and
 * touched only under `mutex_`. The end is held back until the answers before it have been taken.
 */
#include "terminal/online/internal/socket_feed.h"

#include <span>

#include "replay/replay_format.h"
#include "server/protocol/messages.h"

namespace tsubahaki::terminal::online {
namespace protocol = server::protocol;

// The thread may run before the constructor returns, so the members it uses must be initialised
// before `reader_`.
SocketFeed::SocketFeed(std::unique_ptr<server::client::Socket> socket)
    : socket_(std::move(socket)), reader_([this] { readAll(); }) {}

SocketFeed::~SocketFeed() {
    // The interrupt comes first: the reader may be blocked in read(), and join() would wait for
    // it.
    socket_->interrupt();
    reader_.join();
}

std::vector<replay::Answer> SocketFeed::take() {
    const std::lock_guard lock(mutex_);
    std::vector<replay::Answer> taken;
    taken.swap(arrived_);
    return taken;
}

std::optional<replay::AnswersEnd> SocketFeed::ended() {
    const std::lock_guard lock(mutex_);
    // If three answers and the end have arrived, this stays empty until take() has fetched the
    // three, so a poller that stops at the end loses none.
    if (!arrived_.empty()) return std::nullopt;
    return end_;
}

void SocketFeed::readAll() {
    while (takeIn(socket_->read())) {
    }
}

bool SocketFeed::takeIn(const server::client::Socket::Message& message) {
    if (message.closed) {
        // The flag is false only for the server's own EndMessage; every other way of ending sets
        // it true.
        endWith({true, "the server closed the link before the run ended"});
        return false;
    }
    if (!message.text) return takeAnswers(message.data);
    protocol::MessageError refused;
    const std::optional<protocol::ServerMessage> parsed = protocol::parseServerMessage(message.data, refused);
    if (parsed && std::holds_alternative<protocol::EndMessage>(*parsed)) {
        const bool abandoned = std::get<protocol::EndMessage>(*parsed).outcome == protocol::RunEnd::Abandoned;
        endWith({false, abandoned ? "the player left the run before its end" : ""});
    } else if (parsed && std::holds_alternative<protocol::ErrorMessage>(*parsed)) {
        endWith({true, "the server refused: " + std::get<protocol::ErrorMessage>(*parsed).message});
    } else {
        endWith({true, "the server sent what the game does not understand"});
    }
    return false;
}

// The records are checked one by one as a replay's are: the server's bytes are not trusted to
// be well formed, nor to stop at what a replay may hold. A record no recorder writes ends the watch.
bool SocketFeed::takeAnswers(const std::string& data) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    // The count runs over the whole watch, not one message, and is checked before decoding;
    // exactly MAX_REPLAY_BYTES still passes.
    received_ += bytes.size();
    if (received_ > replay::MAX_REPLAY_BYTES) {
        endWith({true, "the server sent more answers than a run can hold"});
        return false;
    }
    // Answers gather here first, so a message with one bad record adds none of its answers, and
    // the lock is not held while decoding.
    std::vector<replay::Answer> answers;
    for (std::size_t at = 0; at < bytes.size();) {
        const replay::Record record = replay::decodeRecord(bytes, at);
        if (record.kind != replay::Record::Kind::Answers) {
            endWith({true, "the server sent answers no recorder writes"});
            return false;
        }
        // One record may stand for many answers: a repeat of 5 adds five copies, while `at` moves
        // on by the record's bytes.
        answers.insert(answers.end(), static_cast<std::size_t>(record.repeat), record.answer);
        at += record.size;
    }
    const std::lock_guard lock(mutex_);
    arrived_.insert(arrived_.end(), answers.begin(), answers.end());
    return true;
}

void SocketFeed::endWith(replay::AnswersEnd end) {
    const std::lock_guard lock(mutex_);
    if (!end_) end_ = std::move(end);
}

}  // namespace tsubahaki::terminal::online
