#include "terminal/program/fed_answers.h"

namespace tsubahaki::terminal::program {

std::optional<replay::Answer> FedAnswers::next() {
    if (waiting_.empty()) takeFromFeed();
    if (waiting_.empty()) return std::nullopt;
    const replay::Answer answer = waiting_.front();
    waiting_.pop_front();
    ++count_;
    return answer;
}

bool FedAnswers::waitForMore() {
    if (!waiting_.empty() || takeFromFeed()) return true;
    if (end_) return false;
    // Asked after the take: an end the feed saw comes after every answer it brought.
    end_ = feed_->ended();
    if (end_) return takeFromFeed();
    clock_.sleepUntil(clock_.tickCount() + FEED_POLL_MS);
    return true;
}

bool FedAnswers::takeFromFeed() {
    const std::vector<replay::Answer> taken = feed_->take();
    waiting_.insert(waiting_.end(), taken.begin(), taken.end());
    return !taken.empty();
}

}  // namespace tsubahaki::terminal::program
