#include "game/internal/endings.h"

#include "game/figures.h"
#include "game/shift_loop.h"
#include "game/texts.h"

namespace tsubahaki::game {
namespace {

using game::text;
using game::TextId;

constexpr std::int32_t BEAM_START_DX = 40;   // the beam starts at managerX - 40
constexpr std::int32_t BEAM_RIGHT_DX = 47;   // its right end stays at managerX - 47
constexpr std::int32_t BEAM_HALF_HEIGHT = 5;
constexpr std::int32_t BEAM_STEP = 15;
constexpr std::int32_t BURST_STEP = 5;
constexpr std::int32_t BURST_RADIUS = 100;
constexpr std::int32_t WORDS_DX = 50;
constexpr std::int32_t SECOND_LINE_DY = 20;

void drawBeam(Platform& platform, game::Palette& palette, const ShiftState& state) {
    for (std::int32_t beamX = state.managerX - BEAM_START_DX; state.playerX < beamX; beamX -= BEAM_STEP) {
        platform.surface.selectObject(palette.blackPen());
        platform.surface.selectObject(palette.spitBrush());
        platform.surface.rectangle(beamX, state.managerY - BEAM_HALF_HEIGHT, state.managerX - BEAM_RIGHT_DX,
                                   state.managerY + BEAM_HALF_HEIGHT);
        platform.clock.pauseMs(TICK_PAUSE_MS);
    }
}

// Growing red circles around the worker, drawn with whatever pen the last figure left: black.
void drawBurst(Platform& platform, game::Palette& palette, const ShiftState& state) {
    platform.surface.selectObject(palette.redBrush());
    for (std::int32_t r = 0; r <= BURST_RADIUS; r += BURST_STEP) {
        platform.surface.ellipse(state.playerX - r, state.playerY - r, state.playerX + r, state.playerY + r);
        platform.clock.pauseMs(TICK_PAUSE_MS);
    }
}

void drawWords(Platform& platform, const ShiftState& state, TextId line, std::int32_t dy) {
    platform.surface.textOutA(state.playerX + WORDS_DX, state.playerY + dy, text(line));
}

}  // namespace

std::int32_t payFor(const ShiftState& state) { return state.repaintCount * PAY_PER_REPAINT / (state.hitCount + 1); }

std::int32_t playCollapseEnding(Platform& platform, game::Palette& palette, const ShiftState& state) {
    drawBeam(platform, palette, state);
    drawBurst(platform, palette, state);
    drawWords(platform, state, TextId::CollapseShout, 0);
    game::drawZeroRectangle(platform.surface);
    platform.keyboard.readKey();

    std::ostream& out = platform.out;
    out << text(TextId::CollapseLine1);
    out << text(TextId::CollapseLine2Head) << state.repaintCount << text(TextId::CollapseLine2Tail);
    out << text(TextId::CollapseLine3);
    return state.repaintCount;
}

std::int32_t playNormalEnding(Platform& platform, const ShiftState& state) {
    drawWords(platform, state, TextId::NormalShout1, 0);
    drawWords(platform, state, TextId::NormalShout2, SECOND_LINE_DY);
    game::drawZeroRectangle(platform.surface);
    platform.keyboard.readKey();

    std::ostream& out = platform.out;
    out << text(TextId::NormalLineHead) << state.repaintCount << text(TextId::NormalRepaintsTail);
    out << state.hitCount << text(TextId::NormalHitsTail);
    const std::int32_t pay = payFor(state);
    out << text(TextId::PayHead) << pay << text(TextId::PayTail);
    return pay;
}

}  // namespace tsubahaki::game
