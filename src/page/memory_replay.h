#pragma once

#include <cstdint>
#include <vector>

#include "replay/recording_keyboard.h"
#include "replay/replay_format.h"

namespace tsubahaki::page {

// A replay recorded in memory, byte for byte the file the terminal game's recording writes, for
// the page to hand out whenever it is asked.
class MemoryReplay final : public replay::AnswerSink {
public:
    explicit MemoryReplay(const replay::ReplayHeader& header) : header_(replay::encodeReplayHeader(header)) {}

    void record(replay::Answer answer) override { answers_.add(answer); }

    // The whole replay so far: the header, then every answer.
    std::vector<std::uint8_t> bytes() const;

private:
    std::vector<std::uint8_t> header_;
    replay::AnswerEncoder answers_;
};

}  // namespace tsubahaki::page
