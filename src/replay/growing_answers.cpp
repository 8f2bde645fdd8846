#include "replay/growing_answers.h"

namespace tsubahaki::replay {
namespace {

// The only change the recorder makes to a byte it wrote: a run of "no key" at the end, counted
// on. Every other byte stays as it was first written.
bool countedOn(const Record& before, std::uint8_t now) {
    if (!before.growingRun) return false;
    const Record after = decodeRecord(std::span(&now, 1), 0);
    return after.kind == Record::Kind::Answers && after.answer == before.answer && after.repeat > before.repeat;
}

}  // namespace

GrowingAnswers::Taken GrowingAnswers::take(std::span<const std::uint8_t> read) {
    if (bytes_.empty()) {
        bytes_.assign(read.begin(), read.end());
        findLastRecord();
        return read.empty() ? Taken::Nothing : Taken::More;
    }
    if (read.empty()) return Taken::Rewritten;  // the last byte is gone: the file was cut
    const std::uint8_t before = bytes_.back();
    if (read.front() != before) {
        // A run is one byte, so the last record is that byte's own when it is a run.
        if (!countedOn(decodeRecord(bytes_, lastRecordStart_), read.front())) return Taken::Rewritten;
        bytes_.back() = read.front();
    }
    bytes_.insert(bytes_.end(), read.begin() + 1, read.end());
    findLastRecord();
    return read.front() != before || read.size() > 1 ? Taken::More : Taken::Nothing;
}

void GrowingAnswers::findLastRecord() {
    while (lastRecordStart_ < bytes_.size()) {
        const Record record = decodeRecord(bytes_, lastRecordStart_);
        if (record.kind == Record::Kind::CutShort || lastRecordStart_ + record.size >= bytes_.size()) return;
        lastRecordStart_ += record.size;
    }
}

std::optional<Answer> GrowingAnswers::next() {
    while (!finished_ && !damagedAt_ && position_ < bytes_.size()) {
        const Record record = decodeRecord(bytes_, position_);
        if (record.kind == Record::Kind::Answers && givenOfRecord_ < record.repeat) {
            ++givenOfRecord_;
            ++count_;
            return record.answer;
        }
        if (!stepOver(record)) break;
    }
    return std::nullopt;
}

bool GrowingAnswers::stepOver(const Record& record) {
    switch (record.kind) {
        case Record::Kind::CutShort: return false;  // the rest of it is on its way
        case Record::Kind::Unknown: damagedAt_ = position_; return false;
        case Record::Kind::End:
            if (!endRecord_) damagedAt_ = position_;
            else if (position_ + 1 < bytes_.size()) damagedAt_ = position_ + 1;
            else finished_ = true;
            return false;
        case Record::Kind::Answers:
            // The last run may still be counted on: it is left only for a record after it.
            if (record.growingRun && position_ + 1 == bytes_.size()) return false;
            position_ += record.size;
            givenOfRecord_ = 0;
            return true;
    }
    return false;
}

}  // namespace tsubahaki::replay
