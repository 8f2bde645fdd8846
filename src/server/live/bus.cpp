/*
 * Handlers run on the publishing thread from a copy of the list taken under the lock, so a handler
 * may itself subscribe or publish.
 */
#include "server/live/bus.h"

namespace tsubahaki::server::live {

void InProcessBus::publish(const BusEvent& event) {
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(mutex_);
        handlers = handlers_;
    }
    for (const auto& handler : handlers) handler(event);
}

void InProcessBus::subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
}

}  // namespace tsubahaki::server::live
