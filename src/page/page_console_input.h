#pragma once

#include <deque>
#include <vector>

#include "keys/console_input.h"
#include "page/page.h"
#include "timing/wait_listener.h"

namespace tsubahaki::page {

// The console input device of a web page: the key events the page hands over, queued; a read on
// an empty queue waits on the page, with the picture shown first.
class PageConsoleInput final : public keys::ConsoleInput {
public:
    // Past this many events the queue takes no more, as a terminal's would.
    static constexpr std::size_t MOST_QUEUED = 4096;

    PageConsoleInput(Page& page, timing::WaitListener& listener) : page_(page), listener_(listener) {}

    // Queues the events of one key press while there is room.
    void push(const std::vector<keys::KeyEvent>& events);
    // Drops every key press queued so far: those of the shift never become the name.
    void discardQueued() { queue_.clear(); }

    bool peekEvents(const EventVisitor& visit) override;
    bool readEvent(keys::KeyEvent& event) override;
    // The page's keys never echo and need no Enter: there is no mode to switch.
    bool enterKeyReadMode() override {
        keyWaitAnnounced_ = false;
        return true;
    }
    bool restoreSavedMode() override { return true; }

private:
    Page& page_;
    timing::WaitListener& listener_;
    std::deque<keys::KeyEvent> queue_;
    bool keyWaitAnnounced_ = false;
};

}  // namespace tsubahaki::page
