/*
 * Collects a run's answers and its end under one lock and tells the watchers that there is more,
 * without saying what. A watcher then asks for what follows the position it has reached, so one
 * read can meet several notices.
 */
#include "server/live/watched_run.h"

namespace tsubahaki::server::live {

void WatchedRun::append(std::span<const replay::Answer> answers) {
    std::unique_lock lock(mutex_);
    // The first end stands: answers that come after it are dropped and wake nobody.
    if (end_) return;
    for (const auto& answer : answers) {
        answers_.push_back(answer);
        if (answer.question == replay::Question::KeyPressed) ++ticks_;
    }
    notifyAll(lock);
}

void WatchedRun::end(RunEnd end) {
    std::unique_lock lock(mutex_);
    if (end_) return;
    end_ = end;
    notifyAll(lock);
}

// The callbacks run outside the lock, so one that reads the run again cannot deadlock.
void WatchedRun::notifyAll(std::unique_lock<std::mutex>& lock) {
    std::vector<Notify> notify;
    // Copied under the lock, as watchers_ may change once it is released; a callback unsubscribed
    // after that still gets this call.
    for (const auto& [subscription, callback] : watchers_) notify.push_back(callback);
    lock.unlock();
    for (const auto& callback : notify) callback();
}

WatchedRun::Since WatchedRun::since(std::size_t position) const {
    std::lock_guard lock(mutex_);
    Since since;
    // A position at or past the last answer gives no answers, yet the end is still told.
    if (position < answers_.size())
        since.answers.assign(answers_.begin() + static_cast<std::ptrdiff_t>(position), answers_.end());
    since.end = end_;
    return since;
}

std::int32_t WatchedRun::tick() const {
    std::lock_guard lock(mutex_);
    return ticks_;
}

bool WatchedRun::over() const {
    std::lock_guard lock(mutex_);
    return end_.has_value();
}

int WatchedRun::subscribe(Notify notify) {
    std::lock_guard lock(mutex_);
    watchers_.emplace(nextSubscription_, std::move(notify));
    return nextSubscription_++;
}

void WatchedRun::unsubscribe(int subscription) {
    std::lock_guard lock(mutex_);
    watchers_.erase(subscription);
}

}  // namespace tsubahaki::server::live
