#include "support/fake_console.h"

#include <cctype>

namespace tsubahaki::testing {

using namespace keys;
using namespace timing;

bool FakeConsoleInput::peekEvents(const EventVisitor& visit) {
    lastPeekShown_ = 0;
    if (failPeek) return false;
    for (const KeyEvent& event : queue_) {
        ++lastPeekShown_;
        if (visit(event)) break;
    }
    return true;
}

bool FakeConsoleInput::readEvent(KeyEvent& event) {
    ++reads_;
    if (onRead) onRead();
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

bool FakeConsoleInput::enterKeyReadMode() {
    if (failEnterMode) return false;
    inKeyReadMode_ = true;
    return true;
}

bool FakeConsoleInput::restoreSavedMode() {
    inKeyReadMode_ = false;
    return !failRestoreMode;
}

KeyEvent charKey(char c) {
    const auto upper = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(c)));
    const std::uint32_t shift = std::isupper(static_cast<unsigned char>(c)) ? SHIFT_PRESSED : 0;
    return KeyEvent{upper, static_cast<std::uint8_t>(c), shift, true};
}

KeyEvent specialKey(std::uint16_t virtualKey, std::uint32_t modifiers) {
    return KeyEvent{virtualKey, 0, modifiers, true};
}

KeyEvent ctrlLetter(char upper) {
    return KeyEvent{static_cast<std::uint16_t>(upper), static_cast<std::uint8_t>(upper - 'A' + 1), LEFT_CTRL_PRESSED,
                    true};
}

KeyEvent keyUp(KeyEvent down) {
    down.keyDown = false;
    return down;
}

std::uint32_t FakeClock::tickCount() {
    ++readings_;
    if (!scripted_.empty()) {
        now_ = scripted_.front();
        scripted_.pop_front();
    }
    return now_;
}

void FakeClock::sleepUntil(std::uint32_t tick) {
    sleepTargets_.push_back(tick);
    const auto ms = static_cast<std::int32_t>(tick - now_);
    if (ms <= 0) return;
    slept_ += ms;
    if (scripted_.empty()) now_ = tick;
}

}  // namespace tsubahaki::testing
