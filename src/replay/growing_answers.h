#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "replay/replay_format.h"

namespace tsubahaki::replay {

// The answers of a replay still being written, taken as the file grows. The recorder writes
// each answer as it is given, so the bytes seen so far end in one of three ways: after a whole
// record; in a record cut in the middle of its write (a key code not there yet), which is
// waited for; or in a run of "no key" that the recorder counts up in place, a byte that may
// still grow, so the file is read again from that byte on.
class GrowingAnswers {
public:
    // endRecord: the replay's format closes its answers with the end record; without, that byte
    // is damage, as it is to a reader of the whole file.
    explicit GrowingAnswers(bool endRecord = true) : endRecord_(endRecord) {}

    enum class Taken {
        Nothing,    // the bytes are the ones taken before
        More,       // the file grew, or its last run counted on
        Rewritten,  // a byte taken before is another now, or gone: these are not the same answers
    };

    // Where the next read is to start, counted in answer bytes: the last byte again, then on.
    std::size_t rereadFrom() const { return bytes_.empty() ? 0 : bytes_.size() - 1; }
    // Takes the bytes read from rereadFrom() to the end of the file.
    Taken take(std::span<const std::uint8_t> read);

    // The next answer there is; nothing when the bytes so far hold no further one.
    std::optional<Answer> next();
    // Answers handed out so far.
    std::size_t count() const { return count_; }
    // The recorder's end record was reached: no answer will follow.
    bool finished() const { return finished_; }
    // Where a record that no recorder writes starts (counted in answer bytes), once reached.
    std::optional<std::size_t> damagedAt() const { return damagedAt_; }
    // Answer bytes taken so far.
    std::size_t size() const { return bytes_.size(); }

private:
    // Steps over the record at position_ when it is used up and cannot grow; false when there
    // is nothing to step to yet, or the answers have ended.
    bool stepOver(const Record& record);
    // Moves lastRecordStart_ on to the record that holds the last byte.
    void findLastRecord();

    bool endRecord_;
    std::vector<std::uint8_t> bytes_;
    std::size_t lastRecordStart_ = 0;  // where the record holding the last byte starts
    std::size_t position_ = 0;         // where the record being handed out starts
    int givenOfRecord_ = 0;     // how many of its answers were handed out
    std::size_t count_ = 0;
    bool finished_ = false;
    std::optional<std::size_t> damagedAt_;
};

}  // namespace tsubahaki::replay
