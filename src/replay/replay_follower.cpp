#include "replay/replay_follower.h"

#include <vector>

namespace tsubahaki::replay {

bool ReplayFollower::waitForMore() {
    if (!end_) end_ = readAgain();
    if (end_) return false;
    const std::uint32_t now = clock_.tickCount();
    if (grew_) {
        lastGrowth_ = now;
        return true;
    }
    end_ = stillGoing(now);
    if (end_) return false;
    clock_.sleepUntil(now + FOLLOW_POLL_MS);
    return true;
}

std::optional<AnswersEnd> ReplayFollower::readAgain() {
    if (answers_.finished()) return AnswersEnd{};
    if (const auto at = answers_.damagedAt()) {
        return cannotFollow("the replay is damaged at byte " + std::to_string(file_.headerSize() + *at));
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!file_.readAnswers(answers_.rereadFrom(), bytes, error)) return cannotFollow(error);
    const GrowingAnswers::Taken taken = answers_.take(bytes);
    if (taken == GrowingAnswers::Taken::Rewritten) return cannotFollow(WRITTEN_OVER);
    grew_ = taken == GrowingAnswers::Taken::More;
    return std::nullopt;
}

// A file that stopped growing is looked at from outside: another file at its path means another
// recording took its place, so this one is over.
std::optional<AnswersEnd> ReplayFollower::stillGoing(std::uint32_t now) const {
    switch (file_.place()) {
        case FollowedFile::Place::Replaced: return cannotFollow("it was replaced by another file");
        case FollowedFile::Place::Removed: return cannotFollow("it was removed");
        case FollowedFile::Place::Same: break;
    }
    if (static_cast<std::int32_t>(now - lastGrowth_) < FOLLOW_STALL_MS) return std::nullopt;
    // Asked only once the file has been still that long: a recorder still there is waited for.
    if (file_.recorderHolds()) return std::nullopt;
    const std::string seconds = std::to_string(FOLLOW_STALL_MS / 1000);
    return AnswersEnd{false, "the replay in " + file_.path() + " has not grown for " + seconds +
                                 " seconds: its recording has stopped"};
}

}  // namespace tsubahaki::replay
