#include "replay/key_choice.h"

namespace tsubahaki::replay {
namespace {

std::optional<RecordingKeyboard> recordingFor(keys::KeySource& keyboard, AnswerSink* sink) {
    if (!sink) return std::nullopt;
    return std::optional<RecordingKeyboard>(std::in_place, keyboard, *sink);
}

std::optional<ReplayKeyboard> replayingFor(const std::optional<KeyChoice::Replay>& replay) {
    if (!replay) return std::nullopt;
    return std::optional<ReplayKeyboard>(std::in_place, replay->answers, replay->pace, replay->keyWaitMs,
                                         replay->listener);
}

keys::KeySource& chosen(std::optional<ReplayKeyboard>& replaying, std::optional<RecordingKeyboard>& recording,
                        keys::KeySource& keyboard) {
    if (replaying) return *replaying;
    if (recording) return *recording;
    return keyboard;
}

}  // namespace

KeyChoice::KeyChoice(keys::KeySource& keyboard, AnswerSink* recording, std::optional<Replay> replay,
                     timing::WaitListener& presenter)
    : recording_(recordingFor(keyboard, recording)),
      replaying_(replayingFor(replay)),
      keys_(chosen(replaying_, recording_, keyboard)),
      presenter_(presenter) {}

timing::WaitListener& KeyChoice::waits() {
    if (replaying_) return *replaying_;
    return presenter_;
}

void KeyChoice::finishRecording() {
    if (recording_) recording_->finish();
}

}  // namespace tsubahaki::replay
