#pragma once

#include <deque>
#include <memory>

#include "replay/answer_source.h"
#include "terminal/program/online_link.h"
#include "timing/clock.h"

namespace tsubahaki::terminal::program {

// How often a watcher that has caught up with the run looks for its next answers: two ticks, as
// a followed replay looks at its file.
inline constexpr std::int32_t FEED_POLL_MS = 20;

// The answers of a run watched on a server, as its feed brings them: the game waits for one
// that has not come, sleeping on the clock (so a stop still ends it), until the feed ends.
class FedAnswers final : public replay::AnswerSource {
public:
    FedAnswers(std::unique_ptr<AnswerFeed> feed, timing::Clock& clock) : feed_(std::move(feed)), clock_(clock) {}

    std::optional<replay::Answer> next() override;
    bool waitForMore() override;
    std::size_t count() const override { return count_; }
    replay::AnswersEnd end() const override { return end_.value_or(replay::AnswersEnd{}); }

private:
    // Moves what the feed brought behind what is waiting; true when it brought any.
    bool takeFromFeed();

    std::unique_ptr<AnswerFeed> feed_;
    timing::Clock& clock_;
    std::deque<replay::Answer> waiting_;
    std::size_t count_ = 0;
    std::optional<replay::AnswersEnd> end_;
};

}  // namespace tsubahaki::terminal::program
