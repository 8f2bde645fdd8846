#pragma once

#include <string>

#include "draw/raster_surface.h"
#include "game/figures.h"
#include "game/palette.h"
#include "game/random.h"

namespace tsubahaki::display::testing {

// A shift's pictures drawn with the game's own figures, without the game: cars roll down the
// road, the worker walks, a spit flies across a label, labels come and go (some wide
// characters, some drawn one or two wide as the terminal likes), a car changes colour now and then.
struct ShiftScene {
    ShiftScene() {
        random.seedRandom(7);
        palette.createPalette();
        palette.newSpitBrush(random);
    }
    ~ShiftScene() { palette.releasePalette(); }
    ShiftScene(const ShiftScene&) = delete;
    ShiftScene& operator=(const ShiftScene&) = delete;

    void draw(int tick) {
        game::drawField(raster, palette);
        game::drawRoad(raster, palette);
        if (tick % 13 == 5) palette.repaintCar(tick % 4);
        for (int car = 0; car < 4; ++car) {
            const int y = 125 + (car * 110 + tick * 3) % 440;
            game::drawCar(raster, palette, y, palette.carBrush(car));
        }
        const int playerX = 200 + (tick % 24) * 5;
        const int playerY = 340 + (tick / 24 % 3) * 5;
        if ((tick / 6) % 3 != 2) raster.textOutA(300, playerY - 8, "SCORE 12");  // the spit crosses it
        game::drawPlayer(raster, palette, playerX, playerY);
        game::drawRoadCovers(raster, palette);
        game::drawSpit(raster, palette, 245 + (tick % 30) * 14, playerY);
        game::drawManager(raster, palette, 750, playerY);
        if (tick % 11 < 5) raster.textOutA(620, 580, "\x8d\x48\x8f\xea \x81\x63\x83\xbf\x84\x9f");  // 工場 …α─
    }

    game::Random random;
    draw::RasterSurface raster;
    game::Palette palette{raster};
};

}  // namespace tsubahaki::display::testing
