#include "page/page_clock.h"

#include <algorithm>

namespace tsubahaki::page {

std::int64_t TurnClock::turnNs() {
    const std::int64_t pageTurn = page_.turnBegan().ns;
    if (pageTurn != pageTurnNs_) {
        pageTurnNs_ = pageTurn;
        turnNs_ = pageTurn;
    }
    return turnNs_;
}

timing::MonotonicInstant TurnClock::instantOf(std::uint32_t tick) {
    const std::int64_t nowMs = turnNs() / NS_PER_MS;
    const auto ahead = static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(nowMs));
    return {(nowMs + ahead) * NS_PER_MS};
}

void TurnClock::sleepUntil(std::uint32_t tick) {
    if (static_cast<std::int32_t>(tick - tickCount()) <= 0) return;
    const timing::MonotonicInstant due = instantOf(tick);
    page_.sleepUntil(due);
    pageTurnNs_ = page_.turnBegan().ns;
    const bool inTime = pageTurnNs_ - due.ns < CATCH_UP_LIMIT_NS;
    turnNs_ = inTime ? std::max(due.ns, turnNs_) : pageTurnNs_;
}

}  // namespace tsubahaki::page
