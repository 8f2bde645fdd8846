// The cost of drawing: one tick's figures on the raster (field, road, four cars with their flood
// fills, the worker, the road covers, a spit and the manager).

#include <benchmark/benchmark.h>

#include "bench_platform.h"
#include "draw/figures.h"

namespace {

using namespace tsubahaki;

void BM_DrawOneTick(benchmark::State& state) {
    bench::BenchGame game;
    draw::RasterSurface& raster = game.raster;
    const draw::Palette& palette = game.palette;
    game.palette.repaintCar(1);
    for (auto _ : state) {
        draw::drawField(raster, palette);
        draw::drawRoad(raster, palette);
        for (int i = 0; i < 4; ++i) draw::drawCar(raster, palette, 125 + 110 * i, palette.carBrush(i));
        draw::drawPlayer(raster, palette, 200, 350);
        draw::drawRoadCovers(raster, palette);
        draw::drawSpit(raster, palette, 400, 350);
        draw::drawManager(raster, palette, 750, 350);
        benchmark::DoNotOptimize(raster.bitmap().pixels().data());
    }
}
BENCHMARK(BM_DrawOneTick)->Unit(benchmark::kMicrosecond);

}  // namespace
