#pragma once

#include "draw/surface.h"
#include "game/palette.h"

namespace tsubahaki::game {

// The pieces of the game's picture. Each selects its own tools from the palette before it
// draws and leaves the black pen selected, so figures can follow one another in any order.

// The white play field with its black border, 100..800 x 100..600.
void drawField(draw::Surface& surface, const Palette& palette);
// The gray road, x 480..630, across the field's whole height.
void drawRoad(draw::Surface& surface, const Palette& palette);
// Black covers over both ends of the road: cars come out from under one and vanish under the other.
void drawRoadCovers(draw::Surface& surface, const Palette& palette);
// A car at lane value y: body, cabin, two black wheels, filled with brush.
void drawCar(draw::Surface& surface, const Palette& palette, int y, draw::Tool brush);
// The worker, facing right: head, eye and red lips.
void drawPlayer(draw::Surface& surface, const Palette& palette, int x, int y);
// The manager, facing left: a face in the spit colour, eye, gray lips, black hat.
void drawManager(draw::Surface& surface, const Palette& palette, int x, int y);
// The spit, 20 x 10, in the spit colour.
void drawSpit(draw::Surface& surface, const Palette& palette, int x, int y);
// An empty rectangle, drawn before each key wait that follows a picture; it changes nothing.
void drawZeroRectangle(draw::Surface& surface);

}  // namespace tsubahaki::game
