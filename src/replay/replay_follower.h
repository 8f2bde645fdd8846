#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "replay/answer_source.h"
#include "replay/followed_file.h"
#include "replay/growing_answers.h"
#include "timing/clock.h"

namespace tsubahaki::replay {

// How long a followed replay may go without growing before the recording is taken for stopped,
// once no recorder holds its lock: longer than a whole shift (15 s), in which the file grows
// every tick. A recorder that is there holds the lock however long it waits (a player at a key
// wait or the name prompt, or suspended with Ctrl+Z), so only one that died without its end
// record (killed outright), or a file system that keeps no locks, ends a watcher this way.
inline constexpr std::int32_t FOLLOW_STALL_MS = 20000;
// How often a follower that has caught up with the recording looks at the file again: two
// ticks, so a watcher stays a fraction of a second behind the player (a poll rather than
// inotify, which network file systems do not feed), and waking 50 times a second costs a
// stat and a read of a few bytes each time.
inline constexpr std::int32_t FOLLOW_POLL_MS = 20;

// The answers of a replay that is still being written, as they come. It waits for an answer
// that is not there yet, sleeping between looks at the file, and says there will be none when
// the recorder ended the file, when it stopped growing for FOLLOW_STALL_MS with no recorder
// holding it, or when the file
// can no longer be followed (cut short, written over, replaced, removed, damaged).
class ReplayFollower final : public AnswerSource {
public:
    // clock: real time, for the sleeps between looks and the stall.
    ReplayFollower(FollowedFile file, timing::Clock& clock)
        : file_(std::move(file)),
          answers_(hasEndRecord(file_.header().format)),
          clock_(clock),
          lastGrowth_(clock.tickCount()) {}

    std::optional<Answer> next() override { return answers_.next(); }
    bool waitForMore() override;
    std::size_t count() const override { return answers_.count(); }
    AnswersEnd end() const override { return end_.value_or(AnswersEnd{}); }

private:
    // Reads the file again; nothing while it can be followed on, else why it cannot.
    std::optional<AnswersEnd> readAgain();
    // Nothing while the recording may still go on, else why it is over.
    std::optional<AnswersEnd> stillGoing(std::uint32_t now) const;
    AnswersEnd cannotFollow(const std::string& why) const {
        return {true, "cannot follow " + file_.path() + ": " + why};
    }

    FollowedFile file_;
    GrowingAnswers answers_;
    timing::Clock& clock_;
    std::uint32_t lastGrowth_;  // the clock's reading when the file last grew
    bool grew_ = false;         // the last read found more
    std::optional<AnswersEnd> end_;
};

}  // namespace tsubahaki::replay
