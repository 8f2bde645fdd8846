#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/client/server_client.h"
#include "terminal/program/online_link.h"

namespace tsubahaki::terminal::online {

// A watch socket's answers, read by a thread of its own as the server sends them: frames of a
// replay's answer records, then the run's end.
class SocketFeed final : public program::AnswerFeed {
public:
    explicit SocketFeed(std::unique_ptr<server::client::Socket> socket);
    ~SocketFeed() override;
    SocketFeed(const SocketFeed&) = delete;
    SocketFeed& operator=(const SocketFeed&) = delete;

    std::vector<replay::Answer> take() override;
    std::optional<replay::AnswersEnd> ended() override;

private:
    void readAll();
    // One message taken in; false once it ended the run.
    bool takeIn(const server::client::Socket::Message& message);
    bool takeAnswers(const std::string& bytes);
    void endWith(replay::AnswersEnd end);

    std::unique_ptr<server::client::Socket> socket_;
    std::mutex mutex_;
    std::vector<replay::Answer> arrived_;    // under mutex_
    std::optional<replay::AnswersEnd> end_;  // under mutex_
    std::size_t received_ = 0;               // answer bytes so far, the reader's own
    std::thread reader_;
};

}  // namespace tsubahaki::terminal::online
