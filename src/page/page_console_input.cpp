#include "page/page_console_input.h"

namespace tsubahaki::page {

void PageConsoleInput::push(const std::vector<keys::KeyEvent>& events) {
    for (const keys::KeyEvent& event : events) {
        if (queue_.size() >= MOST_QUEUED) return;
        queue_.push_back(event);
    }
}

bool PageConsoleInput::peekEvents(const EventVisitor& visit) {
    for (const keys::KeyEvent& event : queue_) {
        if (visit(event)) break;
    }
    return true;
}

// A key read is one wait however many events it reads that make no key: the listener hears of
// it once as a new wait.
bool PageConsoleInput::readEvent(keys::KeyEvent& event) {
    while (queue_.empty()) {
        if (keyWaitAnnounced_) {
            listener_.stillWaiting(timing::Wait::Key);
        } else {
            listener_.aboutToWait(timing::Wait::Key);
            keyWaitAnnounced_ = true;
        }
        page_.waitForKey();
    }
    event = queue_.front();
    queue_.pop_front();
    return true;
}

}  // namespace tsubahaki::page
