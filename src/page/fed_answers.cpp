#include "page/fed_answers.h"

#include <vector>

namespace tsubahaki::page {

// A batch is whole records, as the server frames them: a record cut off, or a byte no recorder
// writes, means the batch is not this game's, and the run ends there as a damaged replay would.
bool FedAnswers::feed(std::span<const std::uint8_t> records) {
    if (ended_) return false;
    std::vector<replay::Answer> batch;
    for (std::size_t position = 0; position < records.size();) {
        const replay::Record record = replay::decodeRecord(records, position);
        if (record.kind != replay::Record::Kind::Answers) {
            damaged_ = true;
            endFeed("the answers sent are damaged");
            return false;
        }
        batch.insert(batch.end(), static_cast<std::size_t>(record.repeat), record.answer);
        position += record.size;
    }
    waiting_.insert(waiting_.end(), batch.begin(), batch.end());
    if (waiting_.size() > BEHIND_LIMIT) catchingUp_ = true;
    return true;
}

void FedAnswers::endFeed(std::string note) {
    if (ended_) return;
    ended_ = true;
    note_ = std::move(note);
    if (!waiting_.empty()) catchingUp_ = true;
}

std::optional<replay::Answer> FedAnswers::next() {
    if (waiting_.empty()) return std::nullopt;
    const replay::Answer answer = waiting_.front();
    waiting_.pop_front();
    ++count_;
    return answer;
}

bool FedAnswers::waitForMore() {
    catchingUp_ = false;
    if (!waiting_.empty()) return true;
    if (ended_) return false;
    wait_();
    return !waiting_.empty() || !ended_;
}

}  // namespace tsubahaki::page
