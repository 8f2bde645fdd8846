#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "keys/key_source.h"
#include "replay/answer_source.h"
#include "replay/replay_format.h"
#include "timing/clock.h"
#include "timing/forwarding_wait_listener.h"

namespace tsubahaki::replay {

// How long a replay lingers at each key wait at its normal pace, on the terminal and on the page
// alike, so the title's lines and the ending can be seen; the recorded run's own waits are not kept.
inline constexpr std::int32_t REPLAY_KEY_WAIT_MS = 2000;

// Thrown out of the game when a replay has no answer for the game's next question. The program
// catches it, shows the last picture and ends: the game itself never sees it.
class ReplayEnded : public std::exception {
public:
    // mismatched: the next record answers another question, so the file does not belong to
    // this game; otherwise the records simply ran out, as in a recording that was stopped, and
    // end says whatever more the source knows of why.
    ReplayEnded(bool mismatched, std::size_t answersGiven, AnswersEnd end = {})
        : mismatched_(mismatched), answersGiven_(answersGiven), end_(std::move(end)) {}

    bool mismatched() const { return mismatched_; }
    std::size_t answersGiven() const { return answersGiven_; }
    const AnswersEnd& end() const { return end_; }
    const char* what() const noexcept override { return "the replay has no further answer"; }
    // What a mismatched replay is told by, after "the replay": the answers it gave first.
    std::string misfit() const {
        return "does not fit this game after " + std::to_string(answersGiven_) + " answers";
    }

private:
    bool mismatched_;
    std::size_t answersGiven_;
    AnswersEnd end_;
};

// Answers the game's questions from a replay, never touching the console. A key wait shows the
// picture as a real one does, and lingers on it a while so a viewer can see it. A read that a
// key test has just announced is no wait: the key was there already.
//
// It also stands in front of the platform's wait listener, so that a replay that runs out in
// the middle of a tick ends at the tick's pause, before that picture is shown: the game is never
// left half-drawn. The question that found no answer gets "no key" meanwhile.
//
// A replay still being written may have no answer yet: the question waits for it, as the game
// waited for the player. At a key wait the picture is shown again meanwhile (a resized window
// gets it afresh); inside a tick nothing is shown, as the picture is not finished.
class ReplayKeyboard final : public keys::KeySource, public timing::ForwardingWaitListener {
public:
    ReplayKeyboard(AnswerSource& answers, timing::Clock& pace, std::int32_t keyWaitMs, timing::WaitListener& listener)
        : ForwardingWaitListener(listener), answers_(answers), pace_(pace), keyWaitMs_(keyWaitMs) {}

    int keyPressed() override;
    int readKey() override;
    // Ends the replay here when it ran out; every wait goes on to the listener behind it.
    void aboutToWait(timing::Wait wait) override;

private:
    // The recorded answer; nothing when the records ran out (ranOut_ is then set).
    std::optional<int> answer(Question question, bool atKeyWait = false);
    // The next answer, waited for while more may come.
    std::optional<Answer> nextAnswer(bool atKeyWait);
    ReplayEnded ranOut() const { return ReplayEnded(false, answers_.count(), answers_.end()); }

    AnswerSource& answers_;
    timing::Clock& pace_;
    std::int32_t keyWaitMs_;
    bool keyAnnounced_ = false;  // the last answer was keyPressed 1
    bool ranOut_ = false;
};

}  // namespace tsubahaki::replay
