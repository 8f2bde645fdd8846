// One tick of the game's picture drawn on the raster: field, road, four cars with their flood
// fills, the worker, the road covers, a spit and the manager.

#include <benchmark/benchmark.h>

#include <array>

#include "draw/raster_surface.h"

namespace {

using tsubahaki::draw::Colour;
using tsubahaki::draw::RasterSurface;
using tsubahaki::draw::rgb;
using tsubahaki::draw::Tool;

constexpr Colour BLACK = rgb(0, 0, 0);
constexpr std::array<int, 4> CAR_LANES = {125, 235, 345, 455};

struct TickTools {
    Tool blackPen;
    Tool whiteBrush;
    Tool grayBrush;
    Tool blackBrush;
    Tool redBrush;
    Tool spitBrush;
    std::array<Tool, 4> carBrushes;
};

TickTools createTools(RasterSurface& surface) {
    TickTools tools{surface.createPen(BLACK),
                    surface.createSolidBrush(rgb(255, 255, 255)),
                    surface.createSolidBrush(rgb(180, 180, 180)),
                    surface.createSolidBrush(BLACK),
                    surface.createSolidBrush(rgb(255, 0, 0)),
                    surface.createSolidBrush(rgb(255, 255, 180)),
                    {}};
    tools.carBrushes = {tools.whiteBrush, tools.spitBrush, surface.createSolidBrush(rgb(40, 200, 90)),
                        tools.whiteBrush};
    surface.selectObject(tools.blackPen);
    return tools;
}

void drawCar(RasterSurface& surface, const TickTools& tools, int y, Tool brush) {
    surface.moveToEx(505, y + 25);
    surface.lineTo(505, y - 3);
    surface.lineTo(530, y - 3);
    surface.lineTo(530, y - 25);
    surface.lineTo(580, y - 25);
    surface.lineTo(580, y - 3);
    surface.lineTo(605, y - 3);
    surface.lineTo(605, y + 25);
    surface.lineTo(505, y + 25);
    surface.selectObject(tools.blackBrush);
    surface.ellipse(520, y + 15, 540, y + 35);
    surface.ellipse(570, y + 15, 590, y + 35);
    surface.selectObject(brush);
    surface.extFloodFill(555, y, BLACK);
}

void drawPlayer(RasterSurface& surface, const TickTools& tools, int x, int y) {
    surface.selectObject(tools.whiteBrush);
    surface.ellipse(x - 30, y - 30, x + 30, y + 30);
    surface.selectObject(tools.blackBrush);
    surface.ellipse(x, y - 20, x + 15, y - 5);
    surface.selectObject(tools.redBrush);
    surface.ellipse(x + 25, y - 10, x + 40, y);
    surface.ellipse(x + 25, y, x + 40, y + 10);
}

void drawManager(RasterSurface& surface, const TickTools& tools, int x, int y) {
    surface.selectObject(tools.whiteBrush);
    surface.ellipse(x - 30, y - 30, x + 30, y + 30);
    surface.selectObject(tools.spitBrush);
    surface.extFloodFill(x, y, BLACK);
    surface.selectObject(tools.blackBrush);
    surface.ellipse(x - 15, y - 20, x, y - 5);
    surface.selectObject(tools.grayBrush);
    surface.ellipse(x - 40, y - 10, x - 25, y);
    surface.ellipse(x - 40, y, x - 25, y + 10);
    surface.selectObject(tools.blackBrush);
    surface.rectangle(x - 15, y - 45, x + 15, y - 25);
}

void drawTick(RasterSurface& surface, const TickTools& tools) {
    surface.selectObject(tools.whiteBrush);
    surface.rectangle(100, 100, 800, 600);
    surface.selectObject(tools.grayBrush);
    surface.rectangle(480, 100, 630, 600);
    for (std::size_t car = 0; car < CAR_LANES.size(); ++car) drawCar(surface, tools, CAR_LANES[car], tools.carBrushes[car]);
    drawPlayer(surface, tools, 200, 350);
    surface.selectObject(tools.blackBrush);
    surface.rectangle(470, 100, 640, 160);
    surface.rectangle(470, 540, 640, 600);
    surface.selectObject(tools.spitBrush);
    surface.ellipse(300 - 10, 350 - 5, 300 + 10, 350 + 5);
    drawManager(surface, tools, 750, 350);
}

void BM_DrawTick(benchmark::State& state) {
    RasterSurface surface;
    const TickTools tools = createTools(surface);
    for (auto _ : state) {
        drawTick(surface, tools);
        benchmark::DoNotOptimize(surface.bitmap().pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTick)->Unit(benchmark::kMicrosecond);

}  // namespace
