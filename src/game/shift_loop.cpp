#include "game/shift_loop.h"

#include "game/figures.h"

namespace tsubahaki::game {
namespace {

// Each car is drawn where it stood, then moves; past the bottom it restarts white at the top.
void moveCars(Platform& platform, game::Palette& palette, ShiftState& state) {
    for (int i = 0; i < CAR_COUNT; ++i) {
        auto& y = state.carY[static_cast<std::size_t>(i)];
        game::drawCar(platform.surface, palette, y, palette.carBrush(i));
        y += state.carSpeed;
        if (y >= CAR_WRAP_Y) {
            palette.restartCar(i);
            y = CAR_TOP_Y;
        }
    }
}

// Only the five lower-case codes act; every other code is read and dropped.
void applyKey(Platform& platform, ShiftState& state) {
    if (!platform.keyboard.keyPressed()) return;
    switch (platform.keyboard.readKey()) {
        case 'a': state.playerX -= MOVE_STEP; break;
        case 'd': state.playerX += MOVE_STEP; break;
        case 'w':
            state.playerY -= MOVE_STEP;
            state.managerY -= MOVE_STEP;
            break;
        case 's':
            state.playerY += MOVE_STEP;
            state.managerY += MOVE_STEP;
            break;
        case 't': state.spitX = state.playerX + SPIT_LAUNCH_DX; break;
        default: break;
    }
}

bool carInReach(std::int32_t carY, std::int32_t playerY) {
    return carY - CAR_REACH <= playerY && playerY <= carY + CAR_REACH;
}

// Inside the cars' band a car in reach takes the spit's colour, and the test goes on with the
// next car in the colour current at its turn; beyond the band the spit may reach the manager.
void advanceSpit(Platform& platform, game::Palette& palette, ShiftState& state) {
    if (state.spitX == SPIT_IDLE_X) return;
    state.spitX += SPIT_STEP;
    game::drawSpit(platform.surface, palette, state.spitX, state.playerY);
    if (state.spitX >= BAND_LEFT && state.spitX <= BAND_RIGHT) {
        for (int i = 0; i < CAR_COUNT; ++i) {
            if (!carInReach(state.carY[static_cast<std::size_t>(i)], state.playerY)) continue;
            palette.repaintCar(i);
            state.repaintCount += 1;
            state.spitX = SPIT_IDLE_X;
            palette.newSpitBrush(platform.random);
        }
    } else if (state.spitX >= state.managerX - MANAGER_REACH) {
        state.hitCount += 1;
        palette.newSpitBrush(platform.random);
        state.spitX = SPIT_IDLE_X;
    }
}

}  // namespace

void runShift(Platform& platform, game::Palette& palette, ShiftState& state) {
    while (state.hitCount < HIT_LIMIT && state.tick < SHIFT_TICKS) playTick(platform, palette, state);
}

void playTick(Platform& platform, game::Palette& palette, ShiftState& state) {
    draw::Surface& surface = platform.surface;
    game::drawField(surface, palette);
    game::drawRoad(surface, palette);
    if (state.tick % SPEED_PERIOD == 0) state.carSpeed = platform.random.randomNumber() % SPEED_CHOICES;
    moveCars(platform, palette, state);
    game::drawPlayer(surface, palette, state.playerX, state.playerY);
    game::drawRoadCovers(surface, palette);
    applyKey(platform, state);
    advanceSpit(platform, palette, state);
    game::drawManager(surface, palette, state.managerX, state.managerY);
    platform.clock.pauseMs(TICK_PAUSE_MS);
    state.tick += 1;
}

}  // namespace tsubahaki::game
