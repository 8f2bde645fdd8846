#pragma once

#include "keys/key_source.h"
#include "replay/replay_format.h"

namespace tsubahaki::replay {

// Where a recording keeps the keyboard's answers.
class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    virtual void record(Answer answer) = 0;
    // The run is over: no answer follows.
    virtual void finish() {}
};

// Asks the keyboard behind it and hands every answer both to the game and to the sink, in the
// order the game asked. Answers are made recordable first, so a replay gives the game the very
// same ones.
class RecordingKeyboard final : public keys::KeySource {
public:
    RecordingKeyboard(keys::KeySource& keys, AnswerSink& sink) : keys_(keys), sink_(sink) {}

    int keyPressed() override { return pass({Question::KeyPressed, keys_.keyPressed()}); }
    int readKey() override { return pass({Question::ReadKey, keys_.readKey()}); }
    // The run is over: the sink hears that no answer follows.
    void finish() { sink_.finish(); }

private:
    int pass(Answer answer) {
        const Answer kept = recordable(answer);
        sink_.record(kept);
        return kept.value;
    }

    keys::KeySource& keys_;
    AnswerSink& sink_;
};

}  // namespace tsubahaki::replay
