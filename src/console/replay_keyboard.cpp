#include "console/replay_keyboard.h"

namespace tsubahaki::console {

int ReplayKeyboard::keyPressed() {
    const int pressed = answer(Question::KeyPressed);
    keyAnnounced_ = pressed != 0;
    return pressed;
}

int ReplayKeyboard::readKey() {
    if (!keyAnnounced_) {
        if (listener_) listener_->aboutToWait(Wait::Key);
        pace_.sleepUntil(pace_.tickCount() + static_cast<std::uint32_t>(keyWaitMs_));
    }
    keyAnnounced_ = false;
    return answer(Question::ReadKey);
}

int ReplayKeyboard::answer(Question question) {
    const std::size_t given = answers_.count();
    const auto next = answers_.next();
    if (!next) throw ReplayEnded(false, given);
    if (next->question != question) throw ReplayEnded(true, given);
    return next->value;
}

}  // namespace tsubahaki::console
