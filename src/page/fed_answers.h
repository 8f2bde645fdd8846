#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>

#include "replay/answer_source.h"
#include "replay/replay_format.h"

namespace tsubahaki::page {

// The answers of a run watched as it is played, handed to the page by the server in batches of
// whole records. A question with no answer yet waits on the page for the next batch. Until the
// first such wait the watcher is catching up: every answer so far was there already, so the run
// is played through them at once and shown once it has caught up. A watcher that falls behind
// later (a tab in the background, whose timers the browser slows to one a second, or a stalled
// one) catches up the same way, and so does one whose feed has ended: what is left is played out
// at once rather than at the pace it could not keep.
class FedAnswers final : public replay::AnswerSource {
public:
    // Waits on the page until a batch or the end arrives (both are fed meanwhile).
    using PageWait = std::function<void()>;
    explicit FedAnswers(PageWait wait) : wait_(std::move(wait)) {}

    // More answers than this waiting (half a second of the shift) and the watcher is behind.
    static constexpr std::size_t BEHIND_LIMIT = 50;

    // A batch of answer records; false (and no answer taken from it) when it holds no whole records.
    bool feed(std::span<const std::uint8_t> records);
    // No answer follows; note says why, for the watcher.
    void endFeed(std::string note);

    std::optional<replay::Answer> next() override;
    bool waitForMore() override;
    std::size_t count() const override { return count_; }
    replay::AnswersEnd end() const override { return {damaged_, note_}; }

    bool catchingUp() const { return catchingUp_; }

private:
    PageWait wait_;
    std::deque<replay::Answer> waiting_;
    std::size_t count_ = 0;
    bool ended_ = false;
    bool damaged_ = false;
    bool catchingUp_ = true;
    std::string note_;
};

}  // namespace tsubahaki::page
