#pragma once

#include <cstdint>

#include "game/palette.h"
#include "game/platform.h"
#include "game/shift_state.h"

namespace tsubahaki::game {

inline constexpr std::int32_t PAY_PER_REPAINT = 1000;

// The pay for a full shift: repaints x 1000, divided by the hits plus one, remainder dropped.
std::int32_t payFor(const ShiftState& state);

// After the third hit: a beam in the spit colour from the manager to the worker, a red burst,
// the worker's cry, a key, and the manager's three lines. Yields the repaint count.
std::int32_t playCollapseEnding(Platform& platform, game::Palette& palette, const ShiftState& state);

// After a full shift: the worker's two lines, a key, the manager's verdict and the pay. Yields the pay.
std::int32_t playNormalEnding(Platform& platform, const ShiftState& state);

}  // namespace tsubahaki::game
