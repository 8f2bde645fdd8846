#include "game/figures.h"

namespace tsubahaki::game {
namespace {

constexpr draw::Colour FILL_BORDER = BLACK;
constexpr int CAR_CENTRE_X = 555;

void select(draw::Surface& surface, draw::Tool pen, draw::Tool brush) {
    surface.selectObject(pen);
    surface.selectObject(brush);
}

}  // namespace

void drawField(draw::Surface& surface, const Palette& palette) {
    select(surface, palette.blackPen(), palette.whiteBrush());
    surface.rectangle(100, 100, 800, 600);
}

void drawRoad(draw::Surface& surface, const Palette& palette) {
    select(surface, palette.blackPen(), palette.grayBrush());
    surface.rectangle(480, 100, 630, 600);
}

void drawRoadCovers(draw::Surface& surface, const Palette& palette) {
    select(surface, palette.blackPen(), palette.blackBrush());
    surface.rectangle(470, 100, 640, 160);
    surface.rectangle(470, 540, 640, 600);
}

void drawCar(draw::Surface& surface, const Palette& palette, int y, draw::Tool brush) {
    surface.selectObject(palette.blackPen());
    // Lower body 505..605 x y-3..y+25 with the cabin 530..580 rising to y-25, as one closed outline.
    surface.moveToEx(505, y + 25);
    surface.lineTo(505, y - 3);
    surface.lineTo(530, y - 3);
    surface.lineTo(530, y - 25);
    surface.lineTo(580, y - 25);
    surface.lineTo(580, y - 3);
    surface.lineTo(605, y - 3);
    surface.lineTo(605, y + 25);
    surface.lineTo(505, y + 25);
    surface.selectObject(palette.blackBrush());
    surface.ellipse(520, y + 15, 540, y + 35);
    surface.ellipse(590, y + 15, 570, y + 35);
    surface.selectObject(brush);
    // Midway between the wheels, clear of every black line: the fill takes body and cabin.
    surface.extFloodFill(CAR_CENTRE_X, y, FILL_BORDER);
}

void drawPlayer(draw::Surface& surface, const Palette& palette, int x, int y) {
    select(surface, palette.blackPen(), palette.whiteBrush());
    surface.ellipse(x - 30, y - 30, x + 30, y + 30);
    surface.selectObject(palette.blackBrush());
    surface.ellipse(x, y - 20, x + 15, y - 5);
    surface.selectObject(palette.redBrush());
    surface.ellipse(x + 25, y, x + 40, y - 10);
    surface.ellipse(x + 25, y + 10, x + 40, y);
}

void drawManager(draw::Surface& surface, const Palette& palette, int x, int y) {
    select(surface, palette.blackPen(), palette.whiteBrush());
    surface.ellipse(x - 30, y - 30, x + 30, y + 30);
    surface.selectObject(palette.spitBrush());
    surface.extFloodFill(x, y, FILL_BORDER);
    surface.selectObject(palette.blackBrush());
    surface.ellipse(x - 15, y - 20, x, y - 5);
    surface.selectObject(palette.grayBrush());
    surface.ellipse(x - 25, y, x - 40, y - 10);
    surface.ellipse(x - 25, y + 10, x - 40, y);
    surface.selectObject(palette.blackBrush());
    surface.rectangle(x - 15, y - 45, x + 15, y - 25);
}

void drawSpit(draw::Surface& surface, const Palette& palette, int x, int y) {
    select(surface, palette.blackPen(), palette.spitBrush());
    surface.ellipse(x - 10, y - 5, x + 10, y + 5);
}

void drawZeroRectangle(draw::Surface& surface) { surface.rectangle(0, 0, 0, 0); }

}  // namespace tsubahaki::game
