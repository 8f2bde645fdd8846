#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "replay/replay_format.h"
#include "server/live/run_info.h"

namespace tsubahaki::server::live {

// One run as its watchers see it: every answer so far and, once it is over, its end. The
// answers are kept whole, so a watcher who joins late gets the run from its first answer and
// plays the same game; nobody's picture is sent.
class WatchedRun {
public:
    // Called (from the thread that added answers or ended the run) when there is more to see.
    using Notify = std::function<void()>;

    explicit WatchedRun(RunInfo info) : info_(std::move(info)) {}
    const RunInfo& info() const { return info_; }

    void append(std::span<const replay::Answer> answers);
    void end(RunEnd end);

    struct Since {
        std::vector<replay::Answer> answers;  // from the position asked for on
        std::optional<RunEnd> end;
    };
    Since since(std::size_t position) const;
    // The shift ticks played so far: only the shift asks whether a key is pressed.
    std::int32_t tick() const;
    bool over() const;

    int subscribe(Notify notify);
    void unsubscribe(int subscription);

private:
    void notifyAll(std::unique_lock<std::mutex>& lock);

    const RunInfo info_;
    mutable std::mutex mutex_;
    std::vector<replay::Answer> answers_;
    std::int32_t ticks_ = 0;
    std::optional<RunEnd> end_;
    std::map<int, Notify> watchers_;
    int nextSubscription_ = 0;
};

}  // namespace tsubahaki::server::live
