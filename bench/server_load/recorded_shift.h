#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay_format.h"

namespace tsubahaki::bench::load {

// The keys a player pressed in a real shift (a .rep file), by shift tick: what a client of the
// benchmark presses again in each run. The answers themselves depend on the seed (the game
// waits for a key at moments the seed decides), so each run is played again under its own.
struct ShiftKeys {
    std::vector<int> keyAtTick;  // 0 where no key was pressed
};

// Reads the file and checks that its answers play a whole shift; throws with the reason if not.
ShiftKeys readShiftKeys(const std::string& path);

// The game played with those keys under seed, nothing painted and no time passing: its answers.
std::vector<replay::Answer> playShift(const ShiftKeys& keys, std::uint32_t seed);

// A run's answers and when in the game each is due, so that a client sends them at its pace.
struct PacedShift {
    std::vector<replay::Answer> answers;
    // Per answer, ms after the shift's first answer: 0 before the shift, 10 ms a tick in it,
    // the shift's end (early when the manager was hit too often) for the ending's keys.
    std::vector<std::int64_t> dueMs;

    // How many answers are due by elapsedMs into the shift.
    std::size_t dueBy(std::int64_t elapsedMs) const;
};

// The shift under seed, paced; throws if the server would not take it as a finished run.
PacedShift pacedShift(const ShiftKeys& keys, std::uint32_t seed);

// Answers as the play protocol's binary frame holds them: replay records without the end record.
std::vector<std::uint8_t> answerFrame(const replay::Answer* first, std::size_t count);

}  // namespace tsubahaki::bench::load
