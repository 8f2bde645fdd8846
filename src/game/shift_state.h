#pragma once

#include <array>
#include <cstdint>

namespace tsubahaki::game {

inline constexpr std::int32_t CAR_COUNT = 4;
inline constexpr std::int32_t CAR_TOP_Y = 125;
inline constexpr std::int32_t CAR_SPACING = 110;
inline constexpr std::int32_t SPIT_IDLE_X = 247;
inline constexpr std::int32_t HIT_LIMIT = 3;
inline constexpr std::int32_t SHIFT_TICKS = 1500;

// Positions (the centres of the figures, in device pixels) and counters of one shift.
struct ShiftState {
    std::int32_t playerX = 200;
    std::int32_t playerY = 350;
    std::int32_t managerX = 750;
    std::int32_t managerY = 350;
    std::int32_t spitX = SPIT_IDLE_X;  // SPIT_IDLE_X: no spit in flight
    std::array<std::int32_t, CAR_COUNT> carY = {CAR_TOP_Y, CAR_TOP_Y + CAR_SPACING, CAR_TOP_Y + 2 * CAR_SPACING,
                                                CAR_TOP_Y + 3 * CAR_SPACING};
    std::int32_t carSpeed = 2;
    std::int32_t repaintCount = 0;
    std::int32_t hitCount = 0;
    std::int32_t tick = 0;

    friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

}  // namespace tsubahaki::game
