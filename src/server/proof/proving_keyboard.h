#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "keys/key_source.h"
#include "replay/replay_format.h"

namespace tsubahaki::server::proof {

// Thrown out of the game when the answers cannot answer its next question: they ran out, or
// the next one answers another question. verifyRun catches it; the game never sees it.
struct AnswersEnded {
    bool mismatched = false;
    std::string reason;
};

// Hands the game the answers in order and notes, for each, the shift tick at which the game
// asked it. The game asks keyPressed only in the shift, once a tick, and readKey right after a
// keyPressed that said 1; every other readKey is a key wait outside the shift.
class ProvingKeyboard final : public keys::KeySource {
public:
    explicit ProvingKeyboard(std::span<const replay::Answer> answers) : answers_(answers) {
        tickOfAnswer_.reserve(answers.size());
    }

    int keyPressed() override;
    int readKey() override;

    std::size_t given() const { return next_; }
    std::int32_t keyTests() const { return keyTests_; }
    std::vector<std::int32_t> takeTicks() { return std::move(tickOfAnswer_); }

private:
    int answer(replay::Question question, std::int32_t tick);

    std::span<const replay::Answer> answers_;
    std::size_t next_ = 0;
    std::int32_t keyTests_ = 0;  // keyPressed answers given: the shift's ticks so far
    bool keyAnnounced_ = false;  // the last answer was keyPressed 1
    std::vector<std::int32_t> tickOfAnswer_;
};

}  // namespace tsubahaki::server::proof
