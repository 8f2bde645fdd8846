#pragma once

#include "replay/recording_keyboard.h"

namespace tsubahaki::terminal::program {

// Every answer to two sinks: a run recorded to a file while it is played with a server.
class TeeSink final : public replay::AnswerSink {
public:
    TeeSink(replay::AnswerSink& first, replay::AnswerSink& second) : first_(first), second_(second) {}
    void record(replay::Answer answer) override {
        first_.record(answer);
        second_.record(answer);
    }
    void finish() override {
        first_.finish();
        second_.finish();
    }

private:
    replay::AnswerSink& first_;
    replay::AnswerSink& second_;
};

}  // namespace tsubahaki::terminal::program
