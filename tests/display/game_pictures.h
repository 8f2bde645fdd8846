#pragma once

#include <string>
#include <vector>

#include "draw/raster_surface.h"
#include "game/figures.h"
#include "game/palette.h"
#include "game/texts.h"

namespace tsubahaki::display::testing {

// The pictures of the game that hold texts, drawn with the game's own figures and texts in the
// order the game draws them, with the worker's and the manager's places kept to check against.
struct GamePicture {
    enum class Scene { TitleAtKeyWait, TitleAfterKey, NormalEnding, CollapseEnding };

    GamePicture(Scene scene, int workerX, int workerY) : playerX(workerX), playerY(workerY), managerY(workerY) {
        palette.createPalette();
        switch (scene) {
            case Scene::TitleAtKeyWait: drawTitle(false); break;
            case Scene::TitleAfterKey: drawTitle(true); break;
            case Scene::NormalEnding: drawEnding(false); break;
            case Scene::CollapseEnding: drawEnding(true); break;
        }
        palette.releasePalette();
    }
    GamePicture(const GamePicture&) = delete;
    GamePicture& operator=(const GamePicture&) = delete;

    void drawTitle(bool afterKey) {
        using game::TextId;
        game::drawField(raster, palette);
        game::drawPlayer(raster, palette, playerX, playerY);
        const TextId lines[] = {TextId::Monologue1, TextId::Monologue2, TextId::Monologue3,
                                TextId::Monologue4, TextId::Monologue5, TextId::Monologue6};
        for (int i = 0; i < 6; ++i) say(300, 300 + 20 * i, lines[i]);
        workerShows = true;
        if (!afterKey) return;
        say(MANAGER_X - 30, managerY + 30, TextId::ManagerLabel);
        game::drawManager(raster, palette, MANAGER_X, managerY);
        managerShows = true;
    }

    // The last tick of a shift (cars, a spit in flight), then the ending's drawing and words.
    void drawEnding(bool collapse) {
        using game::TextId;
        game::drawField(raster, palette);
        game::drawRoad(raster, palette);
        for (int car = 0; car < 4; ++car) game::drawCar(raster, palette, 160 + car * 110, palette.carBrush(car));
        game::drawPlayer(raster, palette, playerX, playerY);
        game::drawRoadCovers(raster, palette);
        game::drawManager(raster, palette, MANAGER_X, managerY);
        managerShows = true;
        if (!collapse) {
            workerShows = true;
            say(playerX + 50, playerY, TextId::NormalShout1);
            say(playerX + 50, playerY + 20, TextId::NormalShout2);
            return;
        }
        for (int beamX = MANAGER_X - 40; playerX < beamX; beamX -= 15) {
            raster.selectObject(palette.blackPen());
            raster.selectObject(palette.spitBrush());
            raster.rectangle(beamX, managerY - 5, MANAGER_X - 47, managerY + 5);
        }
        raster.selectObject(palette.redBrush());
        raster.ellipse(playerX - 100, playerY - 100, playerX + 100, playerY + 100);  // the worker is gone
        say(playerX + 50, playerY, TextId::CollapseShout);
    }

    void say(int x, int y, game::TextId id) {
        raster.textOutA(x, y, game::text(id));
        texts.emplace_back(game::text(id));
    }

    // The boxes the figures' outlines take (right and bottom excluded), from the figures' shapes.
    draw::Box workerBox() const { return {playerX - 30, playerY - 30, playerX + 40, playerY + 30}; }
    draw::Box managerBox() const { return {MANAGER_X - 40, managerY - 45, MANAGER_X + 30, managerY + 30}; }

    static constexpr int MANAGER_X = 750;
    int playerX;
    int playerY;
    int managerY;
    bool workerShows = false;
    bool managerShows = false;
    std::vector<std::string> texts;  // code-page-932, in the order drawn
    draw::RasterSurface raster;
    game::Palette palette{raster};
};

}  // namespace tsubahaki::display::testing
