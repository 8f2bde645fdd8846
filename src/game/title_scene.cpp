#include "game/title_scene.h"

#include "console/texts.h"
#include "draw/figures.h"

namespace tsubahaki::game {
namespace {

using console::TextId;

constexpr int MONOLOGUE_X = 300;
constexpr int MONOLOGUE_TOP = 300;
constexpr int MONOLOGUE_LINE_HEIGHT = 20;
constexpr TextId MONOLOGUE[] = {TextId::Monologue1, TextId::Monologue2, TextId::Monologue3,
                                TextId::Monologue4, TextId::Monologue5, TextId::Monologue6};

}  // namespace

void showTitle(Platform& platform, draw::Palette& palette, const ShiftState& state) {
    draw::Surface& surface = platform.surface;
    draw::drawField(surface, palette);
    draw::drawPlayer(surface, palette, state.playerX, state.playerY);
    int y = MONOLOGUE_TOP;
    for (const TextId line : MONOLOGUE) {
        surface.textOutA(MONOLOGUE_X, y, console::text(line));
        y += MONOLOGUE_LINE_HEIGHT;
    }
    draw::drawZeroRectangle(surface);
    platform.keyboard.readKey();

    surface.textOutA(state.managerX - 30, state.managerY + 30, console::text(TextId::ManagerLabel));
    draw::drawManager(surface, palette, state.managerX, state.managerY);
    palette.newSpitBrush(platform.random);
}

}  // namespace tsubahaki::game
