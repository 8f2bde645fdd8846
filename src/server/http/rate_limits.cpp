/*
 * Counts events per address in fixed windows under one mutex, and sweeps out passed windows only
 * once the table is full.
 */
#include "server/http/rate_limits.h"

#include <iterator>

namespace tsubahaki::server::http {
namespace {
constexpr std::size_t MOST_ADDRESSES = 100000;
}

bool RateLimit::allow(const std::string& address, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (windows_.size() >= MOST_ADDRESSES) {
        for (auto it = windows_.begin(); it != windows_.end();)
            it = nowMs - it->second.startMs >= windowMs_ ? windows_.erase(it) : std::next(it);
        // Still full of current windows: even an address already in the table is refused.
        if (windows_.size() >= MOST_ADDRESSES) return false;
    }
    auto& window = windows_[address];
    if (nowMs - window.startMs >= windowMs_) window = {nowMs, 0};
    // Refused events are counted too, until the window passes.
    return ++window.count <= limit_;
}

}  // namespace tsubahaki::server::http
