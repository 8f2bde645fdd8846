#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/client/server_client.h"
#include "server/protocol/messages.h"
#include "terminal/program/online_link.h"

namespace tsubahaki::terminal::online {

// How often the answers played go to the server: well inside the 100 ms the server allows a
// batch, and few enough frames that a link's round trips do not pile up.
inline constexpr std::chrono::milliseconds BATCH_EVERY{50};

// A run started with the server on its play socket. The game's answers are queued as they are
// given and a thread of their own sends them in batches, so the game's tick never waits on the
// network; at the result the queue is emptied, then the rest is said on the game's own thread.
class StreamedRun final : public program::OnlineRun, private replay::AnswerSink {
public:
    StreamedRun(std::unique_ptr<server::client::Socket> socket, server::client::Endpoint server, std::string where,
                server::protocol::StartedMessage started, bool daily);
    ~StreamedRun() override;

    std::uint32_t seed() const override { return started_.seed; }
    replay::AnswerSink& answers() override { return *this; }
    std::optional<Result> finish(std::string& error) override;
    std::optional<std::vector<program::WorldEntry>> name(const std::string& utf8, std::string& error) override;
    std::optional<std::vector<program::WorldEntry>> board(std::string& error) override;
    std::string where() const override { return where_; }

private:
    void record(replay::Answer answer) override;
    void sendAsPlayed();
    void sendBatch(const std::vector<replay::Answer>& batch);
    // Sends what is queued and ends the sending thread; once only.
    void stopSending();
    // The message the run waits for; nothing, with the reason, when another comes or none.
    template <typename Wanted>
    std::optional<Wanted> awaitMessage(std::string& error);

    std::unique_ptr<server::client::Socket> socket_;
    server::client::Endpoint server_;
    std::string where_;
    server::protocol::StartedMessage started_;
    bool daily_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<replay::Answer> queued_;  // under mutex_
    bool stopping_ = false;               // under mutex_
    bool over_ = false;                   // the result was asked for: answers after it stay here
    std::string sendFailure_;             // the sending thread's alone until it is joined
    std::thread sender_;
};

}  // namespace tsubahaki::terminal::online
