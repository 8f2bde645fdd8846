#include "game/internal/title_scene.h"

#include "game/figures.h"
#include "game/texts.h"

namespace tsubahaki::game {
namespace {

using game::TextId;

constexpr int MONOLOGUE_X = 300;
constexpr int MONOLOGUE_TOP = 300;
constexpr int MONOLOGUE_LINE_HEIGHT = 20;
constexpr TextId MONOLOGUE[] = {TextId::Monologue1, TextId::Monologue2, TextId::Monologue3,
                                TextId::Monologue4, TextId::Monologue5, TextId::Monologue6};

}  // namespace

void showTitle(Platform& platform, game::Palette& palette, const ShiftState& state) {
    draw::Surface& surface = platform.surface;
    game::drawField(surface, palette);
    game::drawPlayer(surface, palette, state.playerX, state.playerY);
    int y = MONOLOGUE_TOP;
    for (const TextId line : MONOLOGUE) {
        surface.textOutA(MONOLOGUE_X, y, game::text(line));
        y += MONOLOGUE_LINE_HEIGHT;
    }
    game::drawZeroRectangle(surface);
    platform.keyboard.readKey();

    surface.textOutA(state.managerX - 30, state.managerY + 30, game::text(TextId::ManagerLabel));
    game::drawManager(surface, palette, state.managerX, state.managerY);
    palette.newSpitBrush(platform.random);
}

}  // namespace tsubahaki::game
