#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "replay/replay_format.h"
#include "server/live/run_info.h"

namespace tsubahaki::server::live {

// What flows of a live run between the instance that plays it and those that watch it.
struct BusEvent {
    enum class Kind { Started, Answers, Ended };
    Kind kind = Kind::Answers;
    RunInfo run;  // Started: the whole; otherwise the id only
    std::vector<replay::Answer> answers;
    RunEnd end;
};

// Carries every live run's events to every instance's watchers: within the process here, over
// a message broker when instances share one. Events of one run arrive in the order published.
class Bus {
public:
    using Handler = std::function<void(const BusEvent&)>;
    virtual ~Bus() = default;
    virtual void publish(const BusEvent& event) = 0;
    virtual void subscribe(Handler handler) = 0;
};

class InProcessBus final : public Bus {
public:
    void publish(const BusEvent& event) override;
    void subscribe(Handler handler) override;

private:
    std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace tsubahaki::server::live
