#pragma once

#include <memory>
#include <string>

#include "io/output_file.h"
#include "replay/recording_keyboard.h"
#include "replay/replay_format.h"

namespace tsubahaki::replay {

// A replay file being written: the header at once, then each answer as soon as it is given, so
// the file is complete up to the last answer whenever the program is stopped. A replay already
// at the path is replaced whole by the new one's header, never emptied first. The file's
// exclusive flock is held as long as the recorder is there, suspended or not, and dropped by the
// kernel however the program ends: a follower tells a recorder that is waiting from one gone.
class ReplayRecorder final : public AnswerSink {
public:
    // Writes the header to a new file and puts it at target (a path whose links are followed).
    // Nothing, with the reason in error, when the file cannot be written.
    static std::unique_ptr<ReplayRecorder> create(const std::string& target, const ReplayHeader& header,
                                                  std::string& error);
    // The same, but the new file takes target's place only at start(): a run refused for another
    // of its files before it starts leaves whatever target held as it was, and no new file.
    static std::unique_ptr<ReplayRecorder> prepare(const std::string& target, const ReplayHeader& header,
                                                   std::string& error);
    // Puts the prepared file at target (once; again changes nothing). False, with the reason in
    // error, when it cannot be put there: then nothing was recorded and target is as it was.
    bool start(std::string& error);

    void record(Answer answer) override;
    // Closes the replay with the end record, so that whoever follows it knows the run is over.
    // Once only; an answer after it is not kept, as the file must end there.
    void finish() override;

    // True once a write has failed: the file holds the answers up to there only.
    bool failed() const { return failed_; }
    // The system's reason for that failure (a full disk, a file-size limit), for the player.
    const std::string& failure() const { return file_.failure(); }

private:
    // Writes what changed since the last write, in one write.
    void writeChanges();

    ReplayRecorder(io::OutputFile file, std::size_t headerSize) : file_(std::move(file)), headerSize_(headerSize) {}

    io::OutputFile file_;
    std::size_t headerSize_;
    AnswerEncoder encoder_;
    bool failed_ = false;
    bool finished_ = false;
};

}  // namespace tsubahaki::replay
