#include "replay/replay_keyboard.h"

namespace tsubahaki::replay {
namespace {

constexpr int NO_KEY = 0;
constexpr bool AT_A_KEY_WAIT = true;

}  // namespace

int ReplayKeyboard::keyPressed() {
    const int pressed = answer(Question::KeyPressed).value_or(NO_KEY);
    keyAnnounced_ = pressed != 0;
    return pressed;
}

int ReplayKeyboard::readKey() {
    const bool waits = !keyAnnounced_;
    keyAnnounced_ = false;
    if (waits) {
        // A key wait stands on a finished picture: show it, and end there when no key is left.
        timing::ForwardingWaitListener::aboutToWait(timing::Wait::Key);
        const auto code = answer(Question::ReadKey, AT_A_KEY_WAIT);
        if (!code) throw ranOut();
        pace_.sleepUntil(pace_.tickCount() + static_cast<std::uint32_t>(keyWaitMs_));
        return *code;
    }
    return answer(Question::ReadKey).value_or(keys::READ_FAILED);
}

void ReplayKeyboard::aboutToWait(timing::Wait wait) {
    if (ranOut_) throw ranOut();
    timing::ForwardingWaitListener::aboutToWait(wait);
}

std::optional<Answer> ReplayKeyboard::nextAnswer(bool atKeyWait) {
    for (;;) {
        if (auto next = answers_.next()) return next;
        if (!answers_.waitForMore()) return std::nullopt;
        if (atKeyWait) timing::ForwardingWaitListener::stillWaiting(timing::Wait::Key);
    }
}

std::optional<int> ReplayKeyboard::answer(Question question, bool atKeyWait) {
    const std::size_t given = answers_.count();
    const auto next = nextAnswer(atKeyWait);
    if (!next) {
        ranOut_ = true;
        return std::nullopt;
    }
    if (next->question != question) throw ReplayEnded(true, given);
    return next->value;
}

}  // namespace tsubahaki::replay
