#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "replay/replay_format.h"

namespace tsubahaki::replay {

// How a source's answers came to an end, when there is more to say than that they ran out.
struct AnswersEnd {
    bool failed = false;  // the replay could not be read to its end: the run's status says so
    std::string note;     // one line for the viewer; empty when there is nothing to tell
};

// Where a replay's answers come from, one at a time: a file read whole, or one still being
// written, whose answers come while the game waits for them.
class AnswerSource {
public:
    virtual ~AnswerSource() = default;
    // The next answer there is now; nothing when there is none, yet or for good.
    virtual std::optional<Answer> next() = 0;
    // Waits a little for more answers, when more may still come; false when none will.
    virtual bool waitForMore() { return false; }
    // Answers handed out so far.
    virtual std::size_t count() const = 0;
    // Why none will come, once waitForMore has said so.
    virtual AnswersEnd end() const { return {}; }
};

// The answers of a replay read whole: nothing comes after its records.
class RecordedAnswers final : public AnswerSource {
public:
    explicit RecordedAnswers(std::span<const std::uint8_t> answers) : reader_(answers) {}
    std::optional<Answer> next() override { return reader_.next(); }
    std::size_t count() const override { return reader_.count(); }

private:
    AnswerReader reader_;
};

}  // namespace tsubahaki::replay
