/*
 * Plays recorded answers back to the game, one for each question it asks. Both questions go
 * through answer(), which throws AnswersEnded unless the next answer exists, fits the question and
 * is one a keyboard can give. keyPressed leaves behind what readKey needs to tell a read in the
 * shift from a key wait.
 */
#include "server/proof/proving_keyboard.h"

namespace tsubahaki::server::proof {
namespace {

constexpr std::int32_t OUTSIDE_THE_SHIFT = -1;

const char* questionName(replay::Question question) {
    return question == replay::Question::KeyPressed ? "keyPressed" : "readKey";
}

std::string mismatch(std::size_t index, replay::Answer given, replay::Question asked) {
    return "answer " + std::to_string(index + 1) + " answers " + questionName(given.question) +
           " where the game asked " + questionName(asked);
}

}  // namespace

int ProvingKeyboard::keyPressed() {
    const int pressed = answer(replay::Question::KeyPressed, keyTests_);
    ++keyTests_;
    keyAnnounced_ = pressed != 0;
    return pressed;
}

int ProvingKeyboard::readKey() {
    // keyPressed has already counted its tick: when the first test says 1, keyTests_ is 1 and the
    // read is noted at tick 0.
    const std::int32_t tick = keyAnnounced_ ? keyTests_ - 1 : OUTSIDE_THE_SHIFT;
    keyAnnounced_ = false;
    return answer(replay::Question::ReadKey, tick);
}

int ProvingKeyboard::answer(replay::Question question, std::int32_t tick) {
    if (next_ == answers_.size()) throw AnswersEnded{false, "the answers end before the game's result"};
    const replay::Answer given = answers_[next_];
    if (given.question != question) throw AnswersEnded{true, mismatch(next_, given, question)};
    // An answer no keyboard gives (keyPressed 2, a code past a byte) was made, not recorded.
    if (replay::recordable(given) != given) {
        throw AnswersEnded{true, "answer " + std::to_string(next_ + 1) + " is no answer a keyboard gives"};
    }
    tickOfAnswer_.push_back(tick);
    ++next_;
    return given.value;
}

}  // namespace tsubahaki::server::proof
