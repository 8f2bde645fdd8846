#pragma once

#include "game/palette.h"
#include "game/platform.h"
#include "game/shift_state.h"

namespace tsubahaki::game {

inline constexpr std::int32_t MOVE_STEP = 5;
inline constexpr std::int32_t SPIT_LAUNCH_DX = 45;
inline constexpr std::int32_t SPIT_STEP = 4;
inline constexpr std::int32_t SPEED_PERIOD = 50;
inline constexpr std::int32_t SPEED_CHOICES = 5;
inline constexpr std::int32_t CAR_WRAP_Y = 565;
inline constexpr std::int32_t BAND_LEFT = 530;
inline constexpr std::int32_t BAND_RIGHT = 580;
inline constexpr std::int32_t CAR_REACH = 25;
inline constexpr std::int32_t MANAGER_REACH = 25;
inline constexpr std::int32_t TICK_PAUSE_MS = 9;

// The shift: ticks until SHIFT_TICKS have been played or the manager has been hit HIT_LIMIT times.
void runShift(Platform& platform, game::Palette& palette, ShiftState& state);

// One tick: the whole picture drawn anew, at most one key, the spit's flight, then the pause.
void playTick(Platform& platform, game::Palette& palette, ShiftState& state);

}  // namespace tsubahaki::game
