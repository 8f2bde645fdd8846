#include "replay/replay_recorder.h"

namespace tsubahaki::replay {

std::unique_ptr<ReplayRecorder> ReplayRecorder::create(const std::string& target, const ReplayHeader& header,
                                                       std::string& error) {
    std::unique_ptr<ReplayRecorder> recorder = prepare(target, header, error);
    if (!recorder || !recorder->start(error)) return nullptr;
    return recorder;
}

std::unique_ptr<ReplayRecorder> ReplayRecorder::prepare(const std::string& target, const ReplayHeader& header,
                                                        std::string& error) {
    std::optional<io::OutputFile> file = io::OutputFile::create(target, error);
    if (!file) return nullptr;
    const std::vector<std::uint8_t> bytes = encodeReplayHeader(header);
    // Held before the file takes the target's place, so a follower always finds the lock of a
    // recorder that is there. Where the file system keeps no locks the recording goes on as well:
    // its followers then give it up once it has stopped growing for their stall limit.
    static_cast<void>(file->holdWriterLock());
    if (!file->writeAt(bytes, 0)) {
        error = file->failure();
        return nullptr;
    }
    return std::unique_ptr<ReplayRecorder>(new ReplayRecorder(std::move(*file), bytes.size()));
}

// A header alone is a whole replay of a run stopped at once: the file takes the target's place
// now and grows an answer at a time, so a run killed outright keeps its replay.
bool ReplayRecorder::start(std::string& error) {
    if (file_.commit()) return true;
    error = file_.failure();
    return false;
}

// One write per answer: the run of "no key" being counted is rewritten in place.
void ReplayRecorder::record(Answer answer) {
    if (finished_) return;
    encoder_.add(answer);
    writeChanges();
}

void ReplayRecorder::finish() {
    if (finished_) return;
    finished_ = true;
    encoder_.finish();
    writeChanges();
}

void ReplayRecorder::writeChanges() {
    if (failed_) return;
    const std::span<const std::uint8_t> bytes = encoder_.bytes();
    const std::size_t from = encoder_.firstUnwrittenByte();
    failed_ = !file_.writeAt(bytes.subspan(from), headerSize_ + from);
    encoder_.markWritten();
}

}  // namespace tsubahaki::replay
